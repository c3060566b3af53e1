#pragma once

class AnfitrionHojas;
class VentanaEditor;
class SesionGuion;

// The sheet of an editor window that shares its script with other people.
namespace HojasAlmacen {

// Registers these sheets with the window's sheet host; each follows its sheet action in the
// window's `AccionesEditor` or a request field of `control`.
void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control);

} // namespace HojasAlmacen
