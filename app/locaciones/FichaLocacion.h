#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CampoLocacion;
class QScrollArea;
class QTabBar;
class SesionGuion;
class VistaDiagramaSolar;

// The key of the tab a location sheet shows. The locations window owns one and hands it to every
// sheet it builds, so the tab the user left survives the change to another record.
class PestanaFicha : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString clave READ clave WRITE setClave NOTIFY claveCambiada)

public:
    explicit PestanaFicha(QObject *parent = nullptr);

    // "info" until someone sets another key; any text is kept, a sheet shows the info tab for a
    // key that names none of its tabs.
    QString clave() const { return m_clave; }
    void setClave(const QString &clave);

Q_SIGNALS:
    void claveCambiada(const QString &clave);

private:
    QString m_clave;
};

// The sheet of one location record: a bar of five tabs over the chosen one. "Info", "Servicios"
// and "Reporte de scouting" are forms the sheet builds; "Fotos" and "Disponibilidad y Costos"
// host their own views, whose replies and notices pass through unchanged.
//
// The sheet keeps no copy of the record that it edits. Every change goes to the service through
// the session's location request; the record the service answers goes to the window through
// `cambiada`, and the window gives it back with `setFicha`. A record without an integer "id"
// names no record on the service: the sheet sends nothing for it and tells the user so.
//
// A read-only record is the window's business: it disables the whole sheet.
class FichaLocacion : public QWidget
{
    Q_OBJECT

public:
    // `tipos`: suggested kinds of place for "Tipo de locación". `biblioteca`: the user's library
    // locations the record can be associated with, each read for "id" and "nombre". `pestana`:
    // the window's tab key, read when the sheet is built and written when the user picks a tab;
    // without one the sheet keeps its own.
    FichaLocacion(const QJsonObject &ficha, SesionGuion *sesion, const QStringList &tipos,
                  const QList<QJsonObject> &biblioteca, PestanaFicha *pestana,
                  QWidget *parent = nullptr);
    ~FichaLocacion() override;

    // The record as the service last answered it: every field takes its value over, except one
    // the user is typing in.
    void setFicha(const QJsonObject &ficha);
    const QJsonObject &ficha() const { return m_ficha; }

    // The tab keys in the bar's order: "info", "fotos", "servicios", "scouting", "costos".
    static const QStringList &pestanas();
    // The tab a key shows: the key itself when it names a tab, else "info".
    static QString pestanaDe(const QString &clave);
    // The tab shown now.
    QString pestanaMostrada() const { return m_mostrada; }

Q_SIGNALS:
    // The record the service answered after a change.
    void cambiada(const QJsonObject &ficha);
    // The record is gone from the service.
    void borrada();
    // A text for the window's notice.
    void avisar(const std::optional<QString> &aviso);

private:
    friend class tst_FichaLocacion;

    void mostrarPestana(const QString &clave);
    QWidget *construir(const QString &pestana);
    QWidget *construirInfo();
    QWidget *construirServicios();
    QWidget *construirScouting();
    QWidget *construirFotos();
    QWidget *construirCostos();
    QWidget *diagramaSolar();
    // One multi-line field of the services or scouting group: the key's text in the record's
    // group object, saved under the group's sub-path.
    CampoLocacion *campo(const QString &clave, const QString &titulo, const QString &grupo,
                         const QString &ruta, int filas, const QString &ayuda = {});
    CampoLocacion *campoInfo(const QString &clave, const QString &titulo,
                             const QString &prompt = {});
    // Every field and picker shows the record again (a field the user is typing in keeps its
    // text).
    void mostrarFicha();
    // Runs now and on every new record.
    void alCambiar(std::function<void()> refrescar);
    void preguntarBorrar();

    // The record's id as its sub-paths write it, followed by `resto`; none, after telling the
    // user, when the record has no integer id.
    std::optional<QString> subruta(const QString &resto);
    QCoro::Task<> guardar(QJsonObject cambios);
    QCoro::Task<> guardarGrupo(QString ruta, QJsonObject cambios);
    QCoro::Task<> asociar(qint64 bibliotecaId);
    QCoro::Task<> borrar();

    QJsonObject m_ficha;
    QPointer<SesionGuion> m_sesion;
    QStringList m_tipos;
    QList<QJsonObject> m_biblioteca;
    QPointer<PestanaFicha> m_pestana;
    QString m_mostrada;

    QTabBar *m_barra = nullptr;
    QScrollArea *m_desplazable = nullptr;
    // Each tab is built the first time it is shown and kept while the sheet lives.
    QHash<QString, QWidget *> m_paginas;
    QList<std::function<void()>> m_refrescos;

    // The scouting tab's sun diagram, built again when the record's position changes.
    VistaDiagramaSolar *m_diagrama = nullptr;
    std::optional<double> m_latitudDiagrama;
    std::optional<double> m_longitudDiagrama;
};
