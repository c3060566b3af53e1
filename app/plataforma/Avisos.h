#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QMessageBox;

// The modal questions asked all over the application. Both block in a modal loop until the
// user answers. Callers pass texts already translated; only the button titles "Aceptar" and
// "Cancelar" are translated here.
namespace Avisos {

// True when the user chose the button titled `boton` (the default one); false for "Cancelar" or
// closing the alert.
bool confirmar(const QString &titulo, const QString &mensaje, const QString &boton);

// The text in the one-line field, exactly as typed, when the user chose "Aceptar"; nothing when
// the user cancelled.
std::optional<QString> pedir(const QString &titulo, const QString &valor);

// The alert with `mensaje`, `detalle` below it (none when empty) and one button per title in
// `botones`, the first one the default: the index of the button chosen, the last one when the
// alert is closed otherwise.
int elegir(const QString &mensaje, const QString &detalle, const QStringList &botones);

// Widens `alerta` to a width that reads comfortably and fits its title bar: a message box sized to
// short texts alone comes out so narrow that the window manager elides the title.
void ensanchar(QMessageBox &alerta);

} // namespace Avisos
