#pragma once

#include "menus/ElementoMenuEditor.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class AccionesEditor;
class ControlEditor;
class QAction;

// What choosing an entry of the native editor's menus means. Every command, sheet and panel is an
// action that its area registers: the window's in its controller's `AccionesEditor`, and the few
// that need no editor window (new script, the script list, night mode, the minutes bar) in the
// application's own registry, which `registrarGenerales` fills. An entry names its action; the
// window's action of that name comes first, the application's after. Main thread only. Actions
// that wait start a task and return at once; nothing waits for them or cancels them.
namespace EjecutarMenu {

// Opens, or brings forward, the application window with that id ("principal" is the main one).
using AbrirVentana = std::function<void(const QString &id)>;

// Registers in `generales` the commands that need no editor window: "nuevoGuion", "guiones",
// "modoNoche" and "barraMinutos". `abrirVentana` brings the main window forward for a new script.
void registrarGenerales(AccionesEditor &generales, AbrirVentana abrirVentana);

// The action an entry named `nombre` stands for: `control`'s of that name, or the application's
// in `generales`; null when neither registered it (either may be null).
QAction *accion(const QString &nombre, const ControlEditor *control,
                const AccionesEditor *generales);

// Performs a menu entry for `control`'s window, or with no editor window open when it is null:
// a registered entry chooses its action (`AccionesEditor::elegir`) where `accion` finds it, and
// does nothing when nobody registered it; a web entry hands its id to the web editor.
void ejecutar(const ElementoMenuEditor::Tipo &tipo, ControlEditor *control,
              AccionesEditor *generales);

// Creates a script where new scripts go (a local file in the root of the local folder, or a
// cloud script of the signed-in account), makes it the one the main window shows, brings that
// window forward and waits for the library to load again, so that it lists the script. A failure
// is shown in an alert with its description and leaves everything as it was. The script shown is
// asked first whether it may be left (`Navegacion::dejarGuion`): when it may not, nothing is made.
// Answers the new script's code, nothing after a failure or a refusal.
QCoro::Task<std::optional<QString>> nuevoGuion(AbrirVentana abrirVentana);

} // namespace EjecutarMenu
