/*
 * Asks the service for its real-time details and has a channel signed for one socket; both methods
 * use raw requests to judge the status themselves, the first answering a refusal with an empty
 * result, the second with an error.
 */
#include "ClienteAPI.h"

#include "servicio/DecodificacionEstricta.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool exito(int estado)
{
    return estado >= 200 && estado <= 299;
}

} // namespace

QCoro::Task<std::optional<ClienteAPI::TiempoReal>> ClienteAPI::tiempoReal() const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta
        = co_await cliente.peticionCruda(QStringLiteral("GET"), QStringLiteral("tiempo-real"));
    // Any other status is a service without a relay just now, not a failure.
    if (!exito(respuesta.estado))
        co_return std::nullopt;
    co_return DecodificacionEstricta::decodificar<TiempoReal>(respuesta.cuerpo);
}

QCoro::Task<ClienteAPI::FirmaCanal> ClienteAPI::firmarCanal(QString socket, QString canal) const
{
    const ClienteAPI cliente = *this;
    const QJsonObject cuerpo {{QStringLiteral("socket_id"), socket},
                              {QStringLiteral("channel_name"), canal}};
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("POST"), QStringLiteral("broadcasting/auth"),
        QJsonDocument(cuerpo).toJson(QJsonDocument::Compact));
    const QJsonValue json = DecodificacionEstricta::json(respuesta.cuerpo);
    // On a reply that is not an object, `toObject` gives an empty one, so `auth` is undefined and
    // the check below rejects it.
    const QJsonValue auth = json.toObject().value(u"auth");
    if (!exito(respuesta.estado) || !json.isObject() || !auth.isString())
        throw error(respuesta.estado, respuesta.cuerpo);
    const QJsonValue datos = json.toObject().value(u"channel_data");
    // Only `auth` is required: "channel_data" that is missing or not text becomes an empty
    // optional, not a failure.
    co_return FirmaCanal {auth.toString(),
                          datos.isString() ? std::optional(datos.toString()) : std::nullopt};
}
