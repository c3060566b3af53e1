#pragma once

#include "servicio/RegistrosGuion.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QGeoPositionInfoSource;
class QObject;

// The machine's current position, looked up once within a time limit through Qt Positioning's
// GeoClue source (which asks the user itself, under the application's desktop entry), for the
// forensic PDF download. The lookup never fails: no source, a refusal, a closed source or no
// acceptable fix within the limit all give none, and the download goes on without it. It waits
// on the event loop, never blocking the GUI thread.
//
// An acceptable fix is at most 120 s old and carries a horizontal accuracy of zero or more (the
// service needs the precision); of the fixes one delivery brings, the newest acceptable one wins.
// A momentary failure (a missed update) keeps the lookup waiting; at the limit the updates stop.
namespace UbicacionMac {

// Where the position source comes from: a test's own, or GeoClue's when empty. The source
// returned is owned by `padre`; none means no positioning on this machine.
using Fabrica = std::function<QGeoPositionInfoSource *(QObject *padre)>;

// Latitude and longitude in degrees and the horizontal accuracy in metres, or none. The
// application asks through `Escritorio::ubicacion`, which a test answers itself.
QCoro::Task<std::optional<Ubicacion>> actual(std::chrono::milliseconds tope, Fabrica fabrica = {});

} // namespace UbicacionMac
