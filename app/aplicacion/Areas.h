#pragma once

class SesionGuion;
class VentanaEditor;

// The areas of an editor window, as a plugin list: each area registers its commands, its sheets
// and its panels on a window through its own `registrar`. The application calls this once for
// every editor window it makes, in the order below (the order the menus and the window's
// shortcuts were built with).
namespace Areas {

void registrar(VentanaEditor &ventana, SesionGuion &sesion);

} // namespace Areas
