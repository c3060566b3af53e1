#pragma once

#include <QString>

// The file of a module library (`nombre` as CMake names it, "DravelinWeb"), which sits beside the
// library that holds `vecino` (the address of anything of the library that loads the module): the
// build folder's app/ or core/, or the installed libraries' folder. Where that folder cannot be
// told, the bare name, for the loader's own search.
QString archivoModulo(const QString &nombre, const void *vecino);
