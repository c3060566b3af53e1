#pragma once

#include "menus/AccionNativa.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class ControlEditor;

// The one dispatcher of the native editor's menus. An entry's kind becomes an operation on the
// editor window the menu belongs to: most actions open a sheet or panel by checking its action in
// the controller's `AccionesEditor`, and the window shows it while the action is checked.
// Stateless; main thread only. Actions
// that wait start a task and return at once; nothing waits for them or cancels them.
namespace EjecutarMenu {

// Opens, or brings forward, the application window with that id ("principal" is the main one).
using AbrirVentana = std::function<void(const QString &id)>;

// Performs a menu entry for `control`'s window, or with no editor window open when it is null:
// then only the actions that need no editor do anything (new script, the home window, night mode,
// the minutes bar, a web action). A registered entry chooses the controller's action of that
// name (`AccionesEditor::elegir`).
void ejecutar(const ElementoMenuEditor::Tipo &tipo, ControlEditor *control,
              const AbrirVentana &abrirVentana);

// Whether the action does something in this build: its sheet or panel is presented, or the tool
// it drives exists. Menus show the other entries disabled.
bool disponible(const AccionNativa &accion);

// Creates a script where new scripts go (a local file in the root of the local folder, or a
// cloud script of the signed-in account), makes it the one the main window shows, brings that
// window forward and waits for the library to load again, so that it lists the script. A failure
// is shown in an alert with its description and leaves everything as it was. Answers the new
// script's code, nothing after a failure.
QCoro::Task<std::optional<QString>> nuevoGuion(AbrirVentana abrirVentana);

} // namespace EjecutarMenu
