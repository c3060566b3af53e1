#pragma once

#include <QByteArray>
#include <QString>

class VentanaEditor;
class SesionGuion;

// Saving the script in the formats the collaboration core writes ("guion", "fdx", "fountain",
// "docx"), and the save panel, the atomic write and the failure alert that every export of the
// editor shares. Runs on the main thread, panels and alerts included.
namespace Exportar {

// Asks what to export where it matters, offers the save panel and writes the session's exported
// bytes there. A user who may only have the PDF of a script with the forensic watermark is
// refused; a failure is alerted, and the file that was there before stays as it was.
void guardar(SesionGuion &sesion, VentanaEditor &control, const QString &formato);

// The save panel for `nombre` (its extension's file type as the only one when the system knows
// it), then `bytes` written atomically to the chosen file; true when they were written.
bool guardarBytes(VentanaEditor &control, const QString &nombre, const QByteArray &bytes);

// The alert of an export that failed, with its reason.
void alertarFallo(const QString &motivo);

} // namespace Exportar
