#pragma once

#include <QColor>

// Colours the web host shares with the native windows, so a window that waits for its content
// looks like the canvas that will appear in it.
namespace Web {

// The canvas colour: sRGB (0.831, 0.831, 0.847), opaque.
QColor colorLienzo();

} // namespace Web
