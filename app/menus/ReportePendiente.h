#pragma once

#include <QImage>
#include <QString>

#include <optional>

// What the command "Reportar un problema…" captured before the report window opened: the main
// window as it looked, its size and where the user was. Main thread only.
namespace ReportePendiente {

// The picture of the main window; cleared once a report is sent.
std::optional<QImage> &captura();
// The main window's frame size in points, "1180x820". Kept until the next capture.
QString &pantalla();
// "App de Linux · editor de guion «<window title>»" with a script shown, else
// "App de Linux · inicio". Kept until the next capture.
QString &pagina();

// Fills the three from the first top-level window whose object name starts with "principal"
// (else the active window). Without such a window nothing changes. The picture holds the
// window's content: the window manager draws the title bar, and it cannot be captured here.
void capturar();

} // namespace ReportePendiente
