/*
 * Turns Qt's network error code into a sentence for the user and keeps the code itself for callers
 * to test.
 */
#include "ErrorRed.h"

#include <QCoreApplication>

namespace {

// Works from the code alone, since Qt's own error text can contain the address.
QString descripcionDe(QNetworkReply::NetworkError codigo)
{
    switch (codigo) {
    case QNetworkReply::HostNotFoundError:
        return QCoreApplication::translate("ErrorRed", "No se encontró el servidor.");
    case QNetworkReply::ConnectionRefusedError:
        return QCoreApplication::translate("ErrorRed", "El servidor rechazó la conexión.");
    // A request that may not be sent twice fails with the second when its connection closed.
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return QCoreApplication::translate("ErrorRed",
                                           "El servidor cerró la conexión antes de responder.");
    // The transfer time-out aborts the reply, which Qt reports as a cancellation.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QCoreApplication::translate("ErrorRed", "El servidor no respondió a tiempo.");
    case QNetworkReply::SslHandshakeFailedError:
    // A redirect from HTTPS to plain HTTP gives this code, so it shares the text of a failed
    // handshake.
    case QNetworkReply::InsecureRedirectError:
        return QCoreApplication::translate(
            "ErrorRed", "No se pudo establecer una conexión segura con el servidor.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QCoreApplication::translate("ErrorRed", "No hay conexión a la red.");
    // Codes without a case of their own get this general text, so the description is never empty.
    default:
        return QCoreApplication::translate("ErrorRed", "No se pudo conectar con el servidor.");
    }
}

} // namespace

ErrorRed::ErrorRed(QNetworkReply::NetworkError codigo)
    : Error(descripcionDe(codigo))
    , m_codigo(codigo)
{ }
