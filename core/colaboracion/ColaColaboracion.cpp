/*
 * Tracks which local updates still have to be sent and how far the service's log has been taken
 * in. A send remembers its base and its handle, and recibir later settles that send against the
 * remembered base. Fetched updates enter through absorber, which may move the same base in the
 * meantime, so the base is advanced with a maximum. When a compaction leaves a gap the base is
 * held back, and the next absorber reports it.
 */
#include "ColaColaboracion.h"

#include <QJsonValue>

#include <algorithm>

ColaColaboracion::ColaColaboracion(QStringList porEnviar, std::optional<qint64> base,
                                   std::optional<QString> generacion)
    : m_porEnviar(std::move(porEnviar))
    , m_base(base)
    , m_generacion(std::move(generacion))
{ }

void ColaColaboracion::retomar(QStringList porEnviar, std::optional<qint64> base,
                               std::optional<QString> generacion)
{
    m_porEnviar = std::move(porEnviar);
    m_base = base;
    m_generacion = std::move(generacion);
}

void ColaColaboracion::adoptar(const EstadoColaboracion &estado)
{
    m_base = estado.actualizaciones.isEmpty() ? estado.compactadoHasta
                                              : std::optional(estado.actualizaciones.last().id);
    m_generacion = estado.generacion;
}

bool ColaColaboracion::faltanCompactadas(std::optional<qint64> base,
                                         std::optional<qint64> borradoHasta)
{
    // Strictly less: a base of 7 with a log compacted up to 7 lacks nothing, while one compacted
    // up to 9 leaves a gap.
    return borradoHasta && base.value_or(0) < *borradoHasta;
}

QCoro::Task<ResultadoEnvio> ColaColaboracion::enviarPrimera(const ClienteAPI &api,
                                                            const QString &codigo,
                                                            const std::optional<QString> &socket)
{
    // Kept apart because absorber can move m_base before the reply arrives, and the reply answers
    // the base that was sent.
    m_baseAlEnviar = m_base;
    m_envio = std::make_shared<ClienteAPI::Cancelacion>();
    // The client copies what it sends before its first suspension: nothing here is read later.
    return api.cancelablePor(m_envio).enviar(codigo, m_porEnviar.first(), m_base, m_generacion,
                                             socket);
}

ColaColaboracion::Entrega ColaColaboracion::recibir(const ResultadoEnvio &resultado,
                                                    const Fusion &alAceptar)
{
    m_envio.reset();
    if (resultado.caso == ResultadoEnvio::Caso::sinSembrar)
        return Entrega::sinSembrar;
    if (resultado.caso == ResultadoEnvio::Caso::regenerado)
        return Entrega::regenerado;

    const ResultadoEnvio::Enviado &enviado = *resultado.enviado;
    // The head must still be the update that was sent: encolar may have appended meanwhile, but
    // the queue must not have been emptied or replaced. It goes before the merge, so an accepted
    // update is not sent again if alAceptar throws.
    m_porEnviar.removeFirst();
    alAceptar(enviado.faltantes);
    Entrega entrega = Entrega::aceptada;
    if (faltanCompactadas(m_baseAlEnviar, enviado.borradoHasta))
        entrega = Entrega::trasCompactacion;
    else
        m_base = std::max(m_base.value_or(0), enviado.id);
    if (enviado.generacion)
        m_generacion = enviado.generacion;
    return entrega;
}

void ColaColaboracion::cancelarEnvio()
{
    if (m_envio)
        m_envio->cancelar();
}

bool ColaColaboracion::absorber(const Pendientes &pendientes, const Fusion &fusionar)
{
    if (faltanCompactadas(m_base, pendientes.borradoHasta))
        return false;
    QList<ActualizacionRemota> nuevas;
    // With base 5 and ids 4 to 7, only 6 and 7 are merged, and the base becomes 7.
    for (const ActualizacionRemota &remota : pendientes.actualizaciones) {
        if (remota.id > m_base.value_or(0))
            nuevas.append(remota);
    }
    // Merging comes before the base moves: if it throws, the old base still lets these updates
    // through next time.
    fusionar(nuevas);
    if (!pendientes.actualizaciones.isEmpty())
        m_base = std::max(m_base.value_or(0), pendientes.actualizaciones.last().id);
    return true;
}

bool ColaColaboracion::esRechazo(int estadoHttp)
{
    return estadoHttp == 422 || esSinAcceso(estadoHttp);
}

bool ColaColaboracion::esSinAcceso(int estadoHttp)
{
    return estadoHttp == 403 || estadoHttp == 404 || estadoHttp == 410;
}

bool ColaColaboracion::soloPdfPorMarca(const QJsonObject &configuracion, const QString &rol)
{
    const QJsonValue marca = configuracion.value(QStringLiteral("marca_forense"));
    return marca.isBool() && marca.toBool() && rol != u"propietario";
}
