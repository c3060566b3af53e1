#pragma once

#include <QString>

namespace NombreArchivo {

// A text as the start of a file name: without accents, lower case, runs of anything but a-z and
// 0-9 as one "-"; "guion" when nothing is left. Every export names its file through this.
QString slug(const QString &texto);

} // namespace NombreArchivo
