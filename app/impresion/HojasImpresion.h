#pragma once

class VentanaEditor;
class SesionGuion;

// The printing sheet of an editor window that is not the print dialog: the sides.
namespace HojasImpresion {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasImpresion
