#pragma once

class AnfitrionHojas;
class VentanaEditor;
class SesionGuion;

// The sheets of an editor window that measure its script: statistics and narrative
// structures.
namespace HojasEstadisticas {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control);

} // namespace HojasEstadisticas
