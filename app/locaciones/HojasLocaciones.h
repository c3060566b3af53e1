#pragma once

class AnfitrionHojas;
class VentanaEditor;
class SesionGuion;

// The locations sheet of an editor window: the script's location records, their photos and their
// offline copy.
namespace HojasLocaciones {

// Registers the sheet with the window's sheet host; it follows its sheet action in the window's
// `AccionesEditor`.
void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control);

} // namespace HojasLocaciones
