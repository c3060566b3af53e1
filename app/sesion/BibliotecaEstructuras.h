#pragma once

#include "sesion/PuntoEstructura.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class ClienteAPI;

// The narrative structures a script can be measured against: the service's templates and the
// user's own. One per session, created with it. A load replaces `plantillas`, `orden`,
// `biblioteca` and `cargada`, in that order, each with its own signal.
//
// Loads may overlap; the reply of a load is dropped when the library was replaced after that
// load began (by a later load, a save or a delete), so a slow answer never brings back an older
// list.
class BibliotecaEstructuras : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool cargada READ cargada NOTIFY cargadaCambiada)

public:
    explicit BibliotecaEstructuras(QObject *padre = nullptr);

    bool cargada() const { return m_cargada; }
    // Template key to template record; the keys in the order the service listed them; the
    // user's own structures in the service's order.
    const QJsonObject &plantillas() const { return m_plantillas; }
    const QStringList &orden() const { return m_orden; }
    const QList<QJsonObject> &biblioteca() const { return m_biblioteca; }

    // Loads the templates and the user's structures and marks the library loaded; never throws:
    // a failure changes and reports nothing.
    QCoro::Task<> cargar(ClienteAPI cliente);

    // Saves a custom structure (a new one without `id`) with the lanes given: "puntos" repeats the
    // first lane's points. The library becomes the service's list after the change. The saved
    // structure's id when the reply gives one; throws what the service client throws.
    QCoro::Task<std::optional<QString>> guardar(ClienteAPI cliente, std::optional<QString> id,
                                                QString nombre, QList<CarrilEstructura> carriles);
    // Deletes the custom structure `id`, then the library becomes the service's list. An empty
    // id names no structure: it throws without asking the service, which would take the request
    // for one on the whole collection.
    QCoro::Task<> eliminar(ClienteAPI cliente, QString id);

    // The lanes of the structure a script configuration chooses ("estructura_narrativa", or
    // "personalizada" with "estructura_narrativa_personalizada_id"); none when nothing is chosen
    // or the library does not know it.
    QList<CarrilEstructura> carriles(const QJsonObject &datos) const;
    // The points of all the lanes of a structure record; 0 for none.
    static qsizetype totalPuntos(const std::optional<QJsonObject> &registro);
    // Replaces the user's structures with what the service now holds: after a change made here,
    // or one the service answered to another part of the application; a load begun before it
    // never brings the older list back.
    void ponerBiblioteca(const QList<QJsonObject> &biblioteca);

Q_SIGNALS:
    void plantillasCambiadas();
    void ordenCambiado();
    void bibliotecaCambiada();
    void cargadaCambiada();

private:
    friend class tst_BarraDuracion;
    friend class tst_BibliotecaEstructuras;
    friend class tst_PuntoEstructura;

    bool m_cargada = false;
    QJsonObject m_plantillas;
    QStringList m_orden;
    QList<QJsonObject> m_biblioteca;
    // How many loads were asked for.
    int m_intentos = 0;
    // Every load and every replacement takes the next number; the number of the state the
    // library holds is `m_vigente`.
    quint64 m_turno = 0;
    quint64 m_vigente = 0;
};
