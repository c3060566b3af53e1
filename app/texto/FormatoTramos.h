#pragma once

#include <QString>

#include <optional>

class VistaGuion;

// Character formatting of the selected text of the script view. Each run keeps its CSS-like
// format (the one the web editor writes); a change edits that format and rebuilds the run's
// character format from it and the line's type, so what is shown and what is read back stay the
// same thing. Every change passes the view's gate, is refused in suggestion mode, and counts as
// an edit of the text.
namespace FormatoTramos {

// "font-weight" toggles bold, "font-style" italic and any other name underline; the first
// selected character decides the direction for the whole selection.
void alternar(VistaGuion &vista, const QString &propiedad);
// Sets the property in every selected run, or removes it without a value.
void aplicar(VistaGuion &vista, const QString &propiedad, const std::optional<QString> &valor);
// Empties the format of every selected run: it returns to the plain look of its type.
void limpiar(VistaGuion &vista);

} // namespace FormatoTramos
