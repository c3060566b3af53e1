#pragma once

#include "HojaBreakdownEscena.h"
#include "TodasDelGrupo.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTabBar>

#include <optional>

class VentanaEditor;

class QVBoxLayout;
class SesionGuion;

// The breakdown sheet window of a scene, opened as a sheet of the editor window. A scene in a
// scene group of two or more gets the whole group: a "Todas" tab over every scene's elements and
// one tab per scene with that scene's sheet; any other scene gets its own sheet alone. The mode
// follows the lines and the configuration while the window is open.
class VistaHojaBreakdown : public QDialog
{
    Q_OBJECT

public:
    VistaHojaBreakdown(QString escenaId, SesionGuion &sesion, VentanaEditor &control,
                       QWidget *padre = nullptr);

    const QString &escenaId() const { return m_escenaId; }
    bool enGrupo() const { return m_grupo.has_value(); }
    // The scene sheet on show, alone or in its tab.
    HojaBreakdownEscena *hoja() const { return m_hoja; }
    TodasDelGrupo *todas() const { return m_todas; }
    QTabBar *pestanas() const { return m_pestanas; }

    // Scene id to its number, from the controller's rows; the first row of an id wins.
    static QHash<QString, QString> numeros(const QList<FilaEscena> &filas);

private:
    struct Grupo
    {
        QString id;
        QString nombre;
        QStringList miembros;
        bool operator==(const Grupo &) const = default;
    };

    void decidirModo();
    void vaciar();
    void mostrarSola();
    void mostrarGrupo();
    void mostrarPestana(int indice);

    QString m_escenaId;
    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QVBoxLayout *m_pila;
    bool m_construido = false;
    std::optional<Grupo> m_grupo;
    QPointer<HojaBreakdownEscena> m_hoja;
    QPointer<TodasDelGrupo> m_todas;
    QPointer<QTabBar> m_pestanas;
    QPointer<QLabel> m_nombreGrupo;
    QPointer<QWidget> m_marcoPestana;
};
