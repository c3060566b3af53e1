#include "UbicacionMac.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace UbicacionMac {

namespace {

Busqueda &reemplazo()
{
    static Busqueda busqueda;
    return busqueda;
}

// A fix at most two minutes old with a known (non-negative) accuracy.
bool aceptable(const QGeoPositionInfo &posicion)
{
    if (!posicion.isValid() || !posicion.coordinate().isValid())
        return false;
    if (posicion.timestamp().secsTo(QDateTime::currentDateTimeUtc()) > 120)
        return false;
    if (!posicion.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        return true;
    return posicion.attribute(QGeoPositionInfo::HorizontalAccuracy) >= 0;
}

QCoro::Task<std::optional<Ubicacion>> conPositioning(std::chrono::milliseconds tope)
{
    std::unique_ptr<QGeoPositionInfoSource> fuente(
        QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!fuente)
        co_return std::nullopt;
    // One timer ends the wait: at the limit, or at once when a fix or a refusal arrives.
    QTimer fin;
    fin.setSingleShot(true);
    std::optional<Ubicacion> resultado;
    QObject::connect(fuente.get(), &QGeoPositionInfoSource::positionUpdated, &fin,
                     [&](const QGeoPositionInfo &posicion) {
                         if (!aceptable(posicion))
                             return;
                         const double precision
                             = posicion.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                             ? posicion.attribute(QGeoPositionInfo::HorizontalAccuracy)
                             : 0;
                         resultado = Ubicacion {posicion.coordinate().latitude(),
                                                posicion.coordinate().longitude(), precision};
                         fin.start(0);
                     });
    QObject::connect(fuente.get(), &QGeoPositionInfoSource::errorOccurred, &fin,
                     [&](QGeoPositionInfoSource::Error error) {
                         // A missed update is transient: the limit still decides.
                         if (error != QGeoPositionInfoSource::UpdateTimeoutError)
                             fin.start(0);
                     });
    fin.start(tope);
    fuente->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    fuente->requestUpdate(static_cast<int>(tope.count()));
    co_await qCoro(&fin, &QTimer::timeout);
    fuente->stopUpdates();
    co_return resultado;
}

} // namespace

QCoro::Task<std::optional<Ubicacion>> actual(std::chrono::milliseconds tope)
{
    if (reemplazo())
        co_return co_await reemplazo()(tope);
    co_return co_await conPositioning(tope);
}

void reemplazar(Busqueda busqueda)
{
    reemplazo() = std::move(busqueda);
}

} // namespace UbicacionMac
