#pragma once

#include <QColor>
#include <QString>

// How the script and its settings write a colour.
namespace TextoColor {

// "#" and six lower-case hexadecimal digits of `color` in sRGB, each channel rounded with halves
// away from zero; black for a colour that has no sRGB form.
QString hex(const QColor &color);

} // namespace TextoColor
