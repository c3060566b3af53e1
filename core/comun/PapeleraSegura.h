#pragma once

#include <QString>

#include <optional>

// The one way a file or folder goes to the desktop's Trash.
//
// `QFile::moveToTrash` in Qt 6.4 can answer success when no Trash could be set up, having moved
// the file to "files/" under the working folder instead. Here a move counts only when the file
// has left its place and sits in a real Trash (the user's, or a volume's own); otherwise it is
// put back and the reason returned, so the caller can tell the user the file stayed.
namespace PapeleraSegura {

// Moves `ruta` to the Trash. The reason, in Spanish, when it did not go; it then stays where it
// was.
std::optional<QString> tirar(const QString &ruta);

// The reason `tirar` gives when there is no Trash to move to.
QString sinPapelera();

} // namespace PapeleraSegura
