/*
 * Builds the two kinds of service error through their factories and compares them by kind first,
 * then, for HTTP errors, by status and message.
 */
#include "ErrorAPI.h"

#include <QCoreApplication>

ErrorAPI::ErrorAPI(Caso caso, int estado, QString mensaje, QString descripcion)
    : Error(std::move(descripcion))
    , m_caso(caso)
    , m_estado(estado)
    , m_mensaje(std::move(mensaje))
{ }

ErrorAPI ErrorAPI::http(int estado, const QString &mensaje)
{
    // The bare message stays available beside the shown text: `http(404, "No existe")` describes
    // itself as "Error 404: No existe".
    return ErrorAPI(Caso::http, estado, mensaje,
                    QStringLiteral("Error ") + QString::number(estado) + QStringLiteral(": ")
                        + mensaje);
}

ErrorAPI ErrorAPI::noAutenticado()
{
    return ErrorAPI(Caso::noAutenticado, 0, {},
                    QCoreApplication::translate(
                        "ErrorAPI", "La sesión ya no es válida. Vuelve a iniciar sesión."));
}

bool ErrorAPI::operator==(const ErrorAPI &otro) const
{
    if (m_caso != otro.m_caso)
        return false;
    return m_caso == Caso::noAutenticado
        || (m_estado == otro.m_estado && m_mensaje == otro.m_mensaje);
}
