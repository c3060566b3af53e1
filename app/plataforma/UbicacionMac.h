#pragma once

#include "servicio/RegistrosGuion.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

// The machine's current position, looked up once within a time limit through Qt Positioning, for
// the forensic PDF download. The lookup never fails: no positioning backend, a refusal, an error
// or no fix within the limit all give none, and the download goes on without it. It waits on the
// event loop, never blocking the GUI thread.
namespace UbicacionMac {

// Latitude and longitude in degrees and the horizontal accuracy in metres, or none.
QCoro::Task<std::optional<Ubicacion>> actual(std::chrono::milliseconds tope);

// Replaces the lookup for the whole process, for tests that need a position that does or does
// not answer in time; an empty function puts Qt Positioning back.
using Busqueda = std::function<QCoro::Task<std::optional<Ubicacion>>(std::chrono::milliseconds)>;
void reemplazar(Busqueda busqueda);

} // namespace UbicacionMac
