/*
 * Starts the relay script, then registers its port with the running service through a hook. From
 * then on each operation is a request to that service, which m_servicio points to without owning,
 * so the service must outlive its use here. A null m_servicio marks the relay as stopped, and the
 * operations then throw.
 */
#include "RelevoPrueba.h"

#include "ServicioPrueba.h"

#include <QJsonDocument>

RelevoPrueba::~RelevoPrueba()
{
    detener();
}

bool RelevoPrueba::iniciar(ServicioPrueba &servicio, const QString &secreto)
{
    detener();
    const std::optional<QJsonObject> anuncio = m_programa.iniciar(
        QStringLiteral(DRAVELIN_RAIZ "/tests/servicio/relevo/servidor.js"),
        {QStringLiteral("--llave"), servicio.llave(), QStringLiteral("--secreto"), secreto});
    if (!anuncio) {
        m_error = m_programa.error();
        return false;
    }
    m_error.clear();
    m_puerto = anuncio->value(u"puerto").toInt();
    // toInt gives 0 when the port is missing or is not a number, so both cases end here.
    if (m_puerto <= 0) {
        m_error = QStringLiteral("anuncio ilegible");
        detener();
        return false;
    }

    m_servicio = &servicio;
    try {
        servicio.gancho("POST", QStringLiteral("tiempo-real"),
                        QJsonObject {{QStringLiteral("puerto"), m_puerto}});
    } catch (const ServicioPrueba::Fallo &fallo) {
        // The message survives the stop, because detener leaves m_error alone.
        m_error = QString::fromUtf8(fallo.what());
        detener();
        return false;
    }
    return true;
}

void RelevoPrueba::detener()
{
    // The port and the service are cleared before the program stops, so a later hook call throws
    // here instead of sending a request.
    m_puerto = 0;
    m_servicio = nullptr;
    m_programa.detener();
}

void RelevoPrueba::reiniciar()
{
    if (!m_servicio)
        throw ServicioPrueba::Fallo("el relevo de prueba no está en marcha");
    m_servicio->gancho("POST", QStringLiteral("relevo/reiniciar"));
}

QJsonObject RelevoPrueba::ajustar(const QJsonObject &cambios)
{
    if (!m_servicio)
        throw ServicioPrueba::Fallo("el relevo de prueba no está en marcha");
    return m_servicio->gancho("POST", QStringLiteral("relevo"), cambios).toObject();
}

QJsonObject RelevoPrueba::estado()
{
    if (!m_servicio)
        throw ServicioPrueba::Fallo("el relevo de prueba no está en marcha");
    return m_servicio->gancho("GET", QStringLiteral("relevo")).toObject();
}

int RelevoPrueba::publicar(const QString &canal, const QString &evento, const QJsonObject &datos,
                           const QString &excluirSocket)
{
    if (!m_servicio)
        throw ServicioPrueba::Fallo("el relevo de prueba no está en marcha");
    QJsonObject cuerpo {{QStringLiteral("canal"), canal},
                        {QStringLiteral("evento"), evento},
                        {QStringLiteral("datos"), datos}};
    // The key is sent only when there is a socket to leave out.
    if (!excluirSocket.isEmpty())
        cuerpo.insert(QStringLiteral("excluirSocket"), excluirSocket);
    // An answer without a numeric count reads as 0 sockets.
    return m_servicio->gancho("POST", QStringLiteral("publicar"), cuerpo)
        .toObject()
        .value(u"entregados")
        .toInt();
}
