#pragma once

class VentanaEditor;
class SesionGuion;

// The assistant's sheets on a cloud script's editor window: the breakdown start sheet while the
// script's assistant holds a kind in `desglosarAbierto`, the review sheet while
// `sugerenciasAbiertas` is true, the translation sheet while `traducirAbierto` is true and the
// translator's notes while `notasTraduccion` holds some. Closing a sheet clears its own field
// (the notes sheet marks its notes seen, which drops them); dismissing one runs nothing else.
// All are window-modal, so they come one at a time: when two are asked at once, the second
// opens once the first has closed.
namespace HojasNexvia {

void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasNexvia
