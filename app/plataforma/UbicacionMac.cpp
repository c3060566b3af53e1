#include "UbicacionMac.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QGeoPositionInfoSource>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace UbicacionMac {

namespace {

constexpr qint64 antiguedadMaxima = 120;

QGeoPositionInfoSource *fuenteDelSistema(QObject *padre)
{
    return QGeoPositionInfoSource::createSource(
        u"geoclue2"_s, {{u"desktopId"_s, QGuiApplication::desktopFileName()}}, padre);
}

// A fix at most two minutes old with a known, non-negative accuracy.
bool aceptable(const QGeoPositionInfo &posicion)
{
    if (!posicion.isValid() || !posicion.coordinate().isValid())
        return false;
    if (posicion.timestamp().secsTo(QDateTime::currentDateTimeUtc()) > antiguedadMaxima)
        return false;
    return posicion.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
        && posicion.attribute(QGeoPositionInfo::HorizontalAccuracy) >= 0;
}

QCoro::Task<std::optional<Ubicacion>> conPositioning(std::chrono::milliseconds tope,
                                                     Fabrica fabrica)
{
    QObject dueno;
    QGeoPositionInfoSource *fuente = fabrica ? fabrica(&dueno) : fuenteDelSistema(&dueno);
    if (!fuente)
        co_return std::nullopt;
    // One timer ends the wait: at the limit, or on the next turn once a fix or a refusal has
    // arrived, so every fix of the same delivery is seen first.
    QTimer fin;
    fin.setSingleShot(true);
    std::optional<QGeoPositionInfo> elegida;
    QObject::connect(fuente, &QGeoPositionInfoSource::positionUpdated, &fin,
                     [&](const QGeoPositionInfo &posicion) {
                         if (!aceptable(posicion))
                             return;
                         if (!elegida || posicion.timestamp() >= elegida->timestamp())
                             elegida = posicion;
                         fin.start(0);
                     });
    QObject::connect(fuente, &QGeoPositionInfoSource::errorOccurred, &fin,
                     [&](QGeoPositionInfoSource::Error error) {
                         // A missed update is momentary: the limit still decides.
                         if (error != QGeoPositionInfoSource::UpdateTimeoutError
                             && error != QGeoPositionInfoSource::NoError)
                             fin.start(0);
                     });
    fin.start(tope);
    fuente->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    fuente->requestUpdate(static_cast<int>(tope.count()));
    // Awaited as a timer, not through its `timeout` signal: QCoro's signal awaiter takes every
    // argument of the signal, and the private tag of `timeout` is never passed by Qt (a null
    // reference each time it fires).
    co_await fin;
    fuente->stopUpdates();
    if (!elegida)
        co_return std::nullopt;
    co_return Ubicacion {elegida->coordinate().latitude(), elegida->coordinate().longitude(),
                         elegida->attribute(QGeoPositionInfo::HorizontalAccuracy)};
}

} // namespace

QCoro::Task<std::optional<Ubicacion>> actual(std::chrono::milliseconds tope, Fabrica fabrica)
{
    co_return co_await conPositioning(tope, std::move(fabrica));
}

} // namespace UbicacionMac
