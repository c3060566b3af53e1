#pragma once

class AnfitrionHojas;
class VentanaEditor;
class SesionGuion;

// The breakdown sheets of an editor window: adding and editing an element, a scene's
// breakdown sheet, the project's elements and its locations.
namespace HojasDesglose {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control);

} // namespace HojasDesglose
