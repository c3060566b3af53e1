#pragma once

#include <QByteArray>
#include <QNetworkRequest>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// How the service client puts one request on the wire and tells a transfer that failed from a
// reply of the service. Every request of `ClienteAPI` goes out and comes back through here.
namespace TransporteHttp {

// Sends the request. Qt's HTTP layer sends a request again by itself when the connection closes
// before any reply; for a method that is not idempotent ("POST", "PATCH") that could create a
// second script, so such a request goes with a body Qt cannot rewind: a connection that closes
// early then fails the request instead of repeating it.
QNetworkReply *enviar(QNetworkAccessManager &sesion, QNetworkRequest peticion,
                      const QByteArray &metodo, const std::optional<QByteArray> &cuerpo);

// The HTTP status of a finished reply, 0 when it was not an HTTP reply. Throws `ErrorRed` when the
// transfer itself failed: no reply at all, or a reply cut off after its status (fewer bytes than
// announced before the connection closed), which is no answer either.
int estado(QNetworkReply &respuesta);

} // namespace TransporteHttp
