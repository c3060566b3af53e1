#pragma once

class VentanaEditor;
class SesionGuion;

// The production boards of an editor window: the general stripboard, the calendar's
// stripboard and the day out of days.
namespace HojasTiras {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasTiras
