#pragma once

#include "web/Atajo.h"

#include <QKeySequence>
#include <QList>

#include <optional>

class QAction;

// How a shortcut text of the menus becomes keys on this desktop. The Command key of the
// shortcut texts is Ctrl here, as is their Control key: the Meta key belongs to the desktop.
namespace TeclasAtajo {

// The key of the shortcut's `tecla`: the named keys ("enter", "esc", "tab", "space",
// "backspace", the arrows...) and any single character; nothing for any other name, such as a
// function key.
std::optional<Qt::Key> tecla(const Atajo &atajo);

// The key sequences an entry answers, the one it shows first. None without a shortcut, without
// Command or Control among its modifiers (every menu shortcut needs one), or without a key.
// Return also answers the keypad's Enter, and Shift with ";" also answers ":", which is what
// that chord types on most layouts.
QList<QKeySequence> secuencias(const std::optional<Atajo> &atajo);

// The same, from a shortcut text; a text that breaks the grammar gives none.
QList<QKeySequence> secuencias(const std::optional<QString> &texto);

// Gives the action those sequences, replacing any it had.
void aplicar(QAction &accion, const std::optional<Atajo> &atajo);

} // namespace TeclasAtajo
