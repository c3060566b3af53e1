#pragma once

#include "comun/Error.h"

// The failure of a script: an exception raised inside the collaboration core, or a session
// operation that cannot reach the core. The user reads "JavaScript: " and the message.
class ErrorJS : public Error
{
public:
    explicit ErrorJS(QString mensaje)
        : Error(QStringLiteral("JavaScript: ") + mensaje)
        , m_mensaje(std::move(mensaje))
    { }

    const QString &mensaje() const noexcept { return m_mensaje; }

private:
    QString m_mensaje;
};
