#pragma once

#include <QSize>

class VentanaEditor;

// The fixed size of a large sheet over the editor window: the preferred size held within the
// window's content area less 40 on each axis, and never below 640 by 460. Without a window, the
// primary screen's free area stands for it; without either, the preferred size.
namespace TamanoHoja {

QSize tamano(int ancho, int alto, const VentanaEditor *control);

} // namespace TamanoHoja
