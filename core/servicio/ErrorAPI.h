#pragma once

#include "comun/Error.h"

// An error answered by the service: either an HTTP status with its message, or the loss of the
// session (the token is no longer accepted).
class ErrorAPI : public Error
{
public:
    enum class Caso { http, noAutenticado };

    static ErrorAPI http(int estado, const QString &mensaje);
    static ErrorAPI noAutenticado();

    Caso caso() const noexcept { return m_caso; }
    // The HTTP status of an `http` error; 0 stands for a reply that was not an HTTP reply, and
    // is also what a `noAutenticado` error answers.
    int estado() const noexcept { return m_estado; }
    const QString &mensaje() const noexcept { return m_mensaje; }

    bool operator==(const ErrorAPI &otro) const;

private:
    ErrorAPI(Caso caso, int estado, QString mensaje, QString descripcion);

    Caso m_caso;
    int m_estado;
    QString m_mensaje;
};
