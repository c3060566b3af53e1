#pragma once

#include "servicio/ClienteAPI.h"
#include "servicio/RegistrosServicio.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The collaboration queue of one cloud script: the core updates the service has not accepted yet,
// oldest first, the id of the last service update the document holds (`base`) and the shared
// document's generation. The script session and the sync engine each keep their script's queue
// in one, so both read the service by the same rules: how an accepted update moves the base, when
// a compaction leaves a gap that only a whole reload closes, which refusals are final, and how
// work the service will not take is kept on this computer.
//
// Sending is one step in two halves, so that nothing of the queue is touched while a request is
// on its way (its owner may be gone by then): `enviarPrimera` puts the oldest update on the wire,
// and the owner, once it has checked it is still there, hands the reply to `recibir`.
class ColaColaboracion
{
public:
    // What became of one update sent.
    enum class Entrega {
        aceptada, // taken off the queue, the base advanced
        trasCompactacion, // taken off the queue, but the service compacted its log beyond the
                          // base, which stays so that the next fetch finds the gap
        sinSembrar, // the service holds no shared document (409); the queue is unchanged
        regenerado, // the service rebuilt the shared document (410); the queue is unchanged
    };
    // Merges the updates of other writers that a reply brought.
    using Fusion = std::function<void(const QList<ActualizacionRemota> &)>;

    ColaColaboracion() = default;
    ColaColaboracion(QStringList porEnviar, std::optional<qint64> base,
                     std::optional<QString> generacion);

    const QStringList &porEnviar() const { return m_porEnviar; }
    bool vacia() const { return m_porEnviar.isEmpty(); }
    std::optional<qint64> base() const { return m_base; }
    const std::optional<QString> &generacion() const { return m_generacion; }

    void encolar(const QString &actualizacion) { m_porEnviar.append(actualizacion); }
    void encolar(const QStringList &actualizaciones) { m_porEnviar.append(actualizaciones); }
    void vaciar() { m_porEnviar.clear(); }
    // The queue, base and generation of a document opened from elsewhere (an offline copy).
    void retomar(QStringList porEnviar, std::optional<qint64> base,
                 std::optional<QString> generacion);
    // The base and generation of a document opened from the service's state: the base is the id
    // of its last update, or where its log was compacted when it lists none. The queue stays.
    void adoptar(const EstadoColaboracion &estado);

    // Whether a document that holds the service's updates up to `base` lacks some that the
    // service compacted away (up to `borradoHasta`), so that it must be loaded again whole. A
    // missing base counts as 0: a document without one holds no service update, and any
    // compaction is a gap for it.
    static bool faltanCompactadas(std::optional<qint64> base, std::optional<qint64> borradoHasta);

    // Sends the oldest queued update with this queue's base and generation; the queue must not
    // be empty. The request is held by this queue until `recibir`, so `cancelarEnvio` can end it.
    QCoro::Task<ResultadoEnvio> enviarPrimera(const ClienteAPI &api, const QString &codigo,
                                              const std::optional<QString> &socket);
    // Takes the reply to `enviarPrimera` in. An accepted update leaves the queue, `alAceptar`
    // merges what the reply brought (its failure is thrown, and the base then stays), the base
    // advances unless the service compacted beyond the base the update was sent with, and a
    // generation the reply carries replaces the old one.
    Entrega recibir(const ResultadoEnvio &resultado, const Fusion &alAceptar);
    // Ends the request `enviarPrimera` put on the wire, when it is still on its way: the send
    // then fails as a transfer cut short, and the update stays queued.
    void cancelarEnvio();

    // Takes in the service's updates past the base: `fusionar` merges them, in order, and the
    // base moves to the last one. False, merging nothing, when the service compacted its log
    // beyond the base.
    bool absorber(const Pendientes &pendientes, const Fusion &fusionar);

    // The service refused the queued work for good: 422 refuses the updates themselves, and the
    // statuses of `esSinAcceso` refuse this user the script.
    static bool esRechazo(int estadoHttp);
    // Access withdrawn, or the script gone: 403, 404 and 410.
    static bool esSinAcceso(int estadoHttp);
    // Whoever may take the script out only as the service's watermarked PDF, by the script's
    // settings and the user's role, has nothing to rescue.
    static bool soloPdfPorMarca(const QJsonObject &configuracion, const QString &rol);

private:
    QStringList m_porEnviar;
    std::optional<qint64> m_base;
    std::optional<QString> m_generacion;
    // The base the update on its way was sent with, and the handle of its request.
    std::optional<qint64> m_baseAlEnviar;
    std::shared_ptr<ClienteAPI::Cancelacion> m_envio;
};
