#pragma once

class VentanaEditor;
class SesionGuion;

// The breakdown sheets of an editor window: adding and editing an element, a scene's
// breakdown sheet and the project's elements.
namespace HojasDesglose {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasDesglose
