#pragma once

class VentanaEditor;
class SesionGuion;

// The settings sheets of an editor window: the script's settings, headers and footers, the
// watermark and the project details.
namespace HojasAjustes {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasAjustes
