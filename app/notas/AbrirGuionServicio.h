#pragma once

#include <QString>

class SesionGuion;

// Opens in the main window a script that the service named in an answer (a new revision set,
// a restore, a copy, the current version of a locked revision). The service only ever names its
// own scripts: a code that would open a file of this machine is refused with a notice in the
// session, and nothing opens.
namespace AbrirGuionServicio {

// Whether the code was taken.
bool abrir(const QString &codigo, SesionGuion *sesion);

} // namespace AbrirGuionServicio
