#pragma once

class QWidget;

// The text fields of the windows (a bar's search, the consultant's compose box, a sheet's field):
// the line edits, text edits and plain text edits that keep their own text, selection and typing
// history. What the Edit menu does in one of them it does through the field's own operations, as
// the field's keys do.
namespace CampoDeTexto {

// The text field that has the keyboard when `foco` has it, or null. A spin box hands its focus
// to its line edit, but a caller may have focused the box itself; a click on a text edit focuses
// its viewport.
QWidget *enFoco(QWidget *foco);

// Text is selected in the field that a copy would take (a password's never is).
bool haySeleccion(const QWidget *campo);
// The field takes edits: it is not read-only.
bool editable(const QWidget *campo);

void cortar(QWidget *campo);
void copiar(QWidget *campo);
void pegar(QWidget *campo);
void seleccionarTodo(QWidget *campo);

} // namespace CampoDeTexto
