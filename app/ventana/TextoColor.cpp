/*
 * Writes a colour as hexadecimal text.
 */
#include "TextoColor.h"

#include <algorithm>
#include <cmath>

namespace TextoColor {

QString hex(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("#000000");
    const QColor srgb = color.toRgb();
    // Turns a channel from the 0 to 1 scale into a byte: 0.5 gives 127.5, rounded to 128 and
    // written "80".
    auto canal = [](float valor) {
        // std::lround takes halves away from zero.
        return static_cast<int>(std::clamp(std::lround(valor * 255.0), 0L, 255L));
    };
    return QString::asprintf("#%02x%02x%02x", canal(srgb.redF()), canal(srgb.greenF()),
                             canal(srgb.blueF()));
}

} // namespace TextoColor
