#pragma once

class VentanaEditor;
class SesionGuion;

// The scene-group sheets of an editor window: the groups, and choosing a group's scenes.
namespace HojasEscenas {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasEscenas
