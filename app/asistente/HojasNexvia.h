#pragma once

class AnfitrionHojas;
class ControlEditor;
class SesionGuion;

// The assistant's sheets on a cloud script's editor window: the breakdown start sheet while the
// script's assistant holds a kind in `desglosarAbierto`, and the review sheet while
// `sugerenciasAbiertas` is true. Closing a sheet clears its own field; dismissing one runs
// nothing else. Both are window-modal, so they come one at a time: when both are asked at once,
// the second opens once the first has closed.
namespace HojasNexvia {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control);

} // namespace HojasNexvia
