#pragma once

class QWidget;

// Where the application's own windows appear when they open.
namespace Colocacion {

// Puts `ventana`, a window about to show, centred over the window `padre` belongs to and whole
// within the free area of that window's screen (the screen less its panels and docks); without
// `padre`, centred on the primary screen. A window larger than that area is made smaller, down
// to its minimum size; a window that cannot fit keeps its top left corner on the screen.
void sobre(QWidget &ventana, const QWidget *padre);

// The main window, where the scripts show, which what comes up for a script stands over; the
// active window while there is none.
QWidget *ventanaPrincipal();

} // namespace Colocacion
