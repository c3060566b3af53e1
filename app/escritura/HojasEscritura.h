#pragma once

class VentanaEditor;
class SesionGuion;

// The writing sheets of an editor window: starting a writing sprint and the card of an
// ended one, checking the spelling, its settings and the personal dictionary.
namespace HojasEscritura {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasEscritura
