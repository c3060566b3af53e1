#pragma once

#include "comun/Error.h"

#include <QNetworkReply>

// A transfer that ended without an HTTP reply: no connection, host not found, a failed TLS
// handshake, the time-out or a cancellation. It is kept apart from `ErrorAPI` because the callers
// treat it differently (an offline copy can stand in for the service). The description never
// names the address, which may carry a signed URL.
class ErrorRed : public Error
{
public:
    explicit ErrorRed(QNetworkReply::NetworkError codigo);

    QNetworkReply::NetworkError codigo() const noexcept { return m_codigo; }

private:
    QNetworkReply::NetworkError m_codigo;
};
