#pragma once

#include <QString>

// The file of a module library (`nombre` as CMake names it, "DravelinWeb"), which sits beside the
// library this code is in: the build folder's app/, or the installed libraries' folder. Where that
// folder cannot be told, the bare name, for the loader's own search.
QString archivoModulo(const QString &nombre);
