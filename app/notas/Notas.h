#pragma once

#include <QColor>
#include <QString>

// What the note cards, the presence avatars of the status bar and the sharing sheet show of a
// person: the initials of a name and the colour of a person's circle.
namespace Notas {

// The first character of each of the first two words of `nombre` (split at spaces, empty pieces
// dropped), upper-cased; "?" when the name has no word.
QString iniciales(const QString &nombre);

// The colour a person's colour text names (read as `EstiloGuion::color` reads colours); the system
// blue when the text is not a colour.
QColor paleta(const QString &color);

} // namespace Notas
