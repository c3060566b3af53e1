#pragma once

#include <QString>

class QAction;
class QMenu;

// Why a menu entry is disabled, in the words the user reads in its tooltip and in the window's
// status bar. Each action's reasons are written here once, whichever menu or button shows it.
namespace MotivosMenu {

// Why an entry that needs the service does nothing for a script kept on this computer; `nombre`
// is the registered action's name.
QString sinServicio(const QString &nombre);
// Why "Quitar de Compartidos conmigo" does nothing for a script kept on this computer.
QString noEstaEnCompartidos();
// Why this build cannot perform the command registered as `nombre` (such as
// "exportar.<formato>"): the reason its area gives it with `AccionesEditor::ponerMotivo`.
QString noDisponible(const QString &nombre);
// Why a web entry of the editor's tables is disabled in the native editor.
QString soloWeb();
// Why an entry the web app declared inactive is disabled.
QString inactivoEnLaWeb();
// Why "Recargar" is disabled: only a page of the web app reloads.
QString sinPaginaWeb();
// Why cutting, copying, pasting and selecting all do nothing: the keyboard is neither in the
// script's pages nor in a text field.
QString sinTextoEnFoco();
// Why cutting and copying do nothing: no text of the script is selected.
QString sinSeleccion();
// Why cutting and copying do nothing: no text of the field with the keyboard is selected.
QString sinSeleccionEnElCampo();
// Why cutting and pasting do nothing in the field with the keyboard: it is read-only.
QString campoDeSoloLectura();
// Why pasting does nothing: the clipboard holds no text.
QString portapapelesVacio();
// Why cutting and pasting do nothing in a script the user may only read.
QString guionDeSoloLectura();

// Gives `accion` the reason it is disabled as its tooltip and status tip; an empty reason clears
// both (an enabled entry explains nothing).
void explicar(QAction &accion, const QString &motivo);

// Makes `menu` show its entries' tooltips, and makes hovering a disabled entry show its reason in
// the window's status bar as hovering an enabled one does (a menu skips disabled entries when it
// tracks the mouse).
void mostrarMotivos(QMenu &menu);

} // namespace MotivosMenu
