#pragma once

#include <QString>

#include <optional>

// The two modal questions asked all over the application. Both block in a modal loop until the
// user answers. Callers pass texts already translated; only the button titles "Aceptar" and
// "Cancelar" are translated here.
namespace Avisos {

// True when the user chose the button titled `boton` (the default one); false for "Cancelar" or
// closing the alert.
bool confirmar(const QString &titulo, const QString &mensaje, const QString &boton);

// The text in the one-line field, exactly as typed, when the user chose "Aceptar"; nothing when
// the user cancelled.
std::optional<QString> pedir(const QString &titulo, const QString &valor);

} // namespace Avisos
