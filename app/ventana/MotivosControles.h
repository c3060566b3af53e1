#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// Why a button or field of a window or sheet refuses the user, in the words its tooltip and
// status tip show. A control disabled by a reason shows that reason while it lasts and gets its
// own tips back when the reason goes; a control disabled by what it shows itself (an empty field,
// a task under way) explains nothing.
namespace MotivosControles {

// Why a control that changes the script does nothing for someone who may only read it.
QString soloLectura();

// Enables `control` unless `motivo` holds a reason or `habilitado` is false. While a reason
// disables it, the reason is its tooltip and status tip (a disabled container lends its tooltip
// to its children); an empty reason gives the control its own tips back.
void habilitar(QWidget &control, const QString &motivo, bool habilitado = true);

// The same for a text field that stays readable and selectable, but refuses typing while
// `motivo` holds a reason.
void permitirEscribir(QLineEdit &campo, const QString &motivo);
void permitirEscribir(QTextEdit &campo, const QString &motivo);
void permitirEscribir(QPlainTextEdit &campo, const QString &motivo);

} // namespace MotivosControles
