#include "SesionGuion.h"

#include "servicio/ClienteAPI.h"

#include <QLoggingCategory>
#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(registroDisponibilidad, "dravelin.disponibilidad")

} // namespace

QCoro::Task<> SesionGuion::refrescarDisponibilidad()
{
    if (esLocal())
        co_return;
    QPointer<SesionGuion> yo(this);
    // Refreshes overlap freely; each is numbered as it starts, so a slow reply of an older
    // document never replaces what a later one already brought.
    const quint64 numero = ++m_refrescosIniciados;
    const ClienteAPI api = cliente();
    try {
        const QJsonObject json = co_await api.disponibilidad(m_codigo);
        if (!yo || numero < m_refrescoAdoptado)
            co_return;
        m_refrescoAdoptado = numero;
        asignar(m_disponibilidad, Disponibilidad::desdeJson(json),
                &SesionGuion::disponibilidadCambiada);
    } catch (const std::exception &fallo) {
        // The availability shown stays as it was; the next refresh tries again.
        qCInfo(registroDisponibilidad) << "disponibilidad:" << fallo.what();
    }
}
