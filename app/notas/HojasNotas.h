#pragma once

class VentanaEditor;
class SesionGuion;

// The notes and revisions sheets of an editor window: a new note, an open note, the notes
// PDF and the revision mode.
namespace HojasNotas {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(VentanaEditor &control, SesionGuion &sesion);

} // namespace HojasNotas
