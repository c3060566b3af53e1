#pragma once

class ControlEditor;

// Undo and redo as the window's Edit entries and their keys mean them: the widget with keyboard
// focus decides what goes back. A text field outside the script view (a sheet's or a bar's line
// edit, a spin box, a text edit) undoes its own typing; one in the editor window itself with no
// typing left to take back goes on to the script's history; anything else (the script view, a
// board's strip, a button, no focus at all) goes back in the script's history through the
// controller's `deshacer` request, or its session's history when no editor bridge answers it. With
// no controller only a focused text field has anything to undo.
namespace HistorialFoco {

void deshacer(ControlEditor *control);
void rehacer(ControlEditor *control);

} // namespace HistorialFoco
