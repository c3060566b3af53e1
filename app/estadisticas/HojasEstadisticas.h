#pragma once

class VentanaEditor;
class SesionGuion;

// The sheets of an editor window that measure its script: statistics and narrative
// structures.
namespace HojasEstadisticas {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasEstadisticas
