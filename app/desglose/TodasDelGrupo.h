#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class CajaCategoria;
class VentanaEditor;
class QScrollArea;
class SesionGuion;

// The "Todas" tab of a scene group's breakdown sheet: the elements of every scene of the group,
// one box per category, where adding or removing an element applies to every scene at once, each
// as one edit of the script.
class TodasDelGrupo : public QWidget
{
    Q_OBJECT

public:
    // One element of the group: its key, the name it shows and the scenes that hold it, in
    // member order.
    struct Fila
    {
        QString clave;
        QString nombre;
        QStringList escenas;
        bool operator==(const Fila &) const = default;
    };

    TodasDelGrupo(QStringList miembros, SesionGuion &sesion, VentanaEditor &control,
                  QHash<QString, QString> numeros, QWidget *padre = nullptr);

    void ponerMiembros(const QStringList &miembros, const QHash<QString, QString> &numeros);
    void refrescar();

    // An element entry's identity across the scenes: its "catalogoId", else "texto:" and its
    // "texto".
    static QString clave(const QJsonObject &entrada);
    // The category's elements across the scenes' headings, in order of first appearance.
    static QList<Fila> caja(const QString &categoria, const QList<Renglon> &escenas,
                            const QList<QJsonObject> &catalogo);
    // Takes the entries of that key and category out of the member scenes; a list left empty
    // loses its key. False when no member held one.
    static bool quitar(const QString &clave, const QString &categoria, const QStringList &miembros,
                       QList<Renglon> &renglones);
    // Adds the name to every member scene in order: the first creates the catalogue item when
    // the category has none of that name, the rest reference it. False when nothing changed.
    static bool agregar(const QString &categoria, const QString &nombre,
                        const QStringList &miembros, QList<Renglon> &renglones,
                        QList<QJsonObject> &catalogo);

private:
    void construir();
    QColor color(const QString &categoria) const;

    QStringList m_miembros;
    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QHash<QString, QString> m_numeros;
    QScrollArea *m_desplazable = nullptr;
    QHash<QString, CajaCategoria *> m_cajas;
};
