#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The one set of blanks that the script readers trim from lines, names and texts, so that the
// same file content gives the same text whichever format brought it: tab, line feed, vertical
// tab, form feed, carriage return, NUL, next line (U+0085), the line and paragraph separators
// and every space separator (the space, the no-break space, the ideographic space, ...).
namespace Blancos {

bool esBlanco(QChar c);

// The text without its leading and trailing blanks. A space that carries a combining mark is a
// character of its own, not a blank, and stays.
QStringView recortar(QStringView texto);
QStringView recortarInicio(QStringView texto);
QStringView recortarFin(QStringView texto);

// The spaces and tabs a text opens with when text follows them: an action's indentation (an
// address, a card, a sign set off under the line that announces it), which is the writer's
// layout and which every reader keeps. Empty when the text opens with anything else (another
// blank included, such as the line break of an indented XML element) or holds only blanks.
QStringView sangria(QStringView texto);

// The spaces and tabs (any space separator) a text ends with when text comes right before them:
// the writer typed them, and the ".guion" and FDX readers keep them on every line but a cue, so
// that a line's text and its runs keep one length. Empty when another blank comes before them
// (the line break of an XML element written on lines of its own, which is layout) or the text
// holds only blanks.
QStringView espaciosFinales(QStringView texto);

// The text without the spaces (U+0020) and tabs at its two ends; every other blank, a line
// break or a no-break space, belongs to it. How a value typed into a field or stored by one is
// read wherever the application trims it.
QStringView sinEspaciosNiTabuladores(QStringView texto);
QString sinEspaciosNiTabuladores(const QString &texto);

} // namespace Blancos
