#pragma once

// What assistive technologies read of the home grid, whose cards are painted rather than made of
// widgets: the grid's viewport is a list, and each card an item named by its title, described by
// its storage badge and its line under the title, and selected with the library's selection.
namespace CuadriculaAccesible {

// Installs the factory once; later calls do nothing.
void instalar();

} // namespace CuadriculaAccesible
