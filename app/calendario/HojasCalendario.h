#pragma once

class VentanaEditor;
class SesionGuion;

// The shooting calendar sheet of an editor window.
namespace HojasCalendario {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasCalendario
