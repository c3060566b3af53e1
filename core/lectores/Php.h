#pragma once

#include <QString>
#include <QStringView>

// The small text helpers the Final Draft and Fountain readers share, named after the PHP
// functions whose behaviour the service's own importers have and these readers must match.
//
// A blank is a space, tab, line feed, carriage return, NUL or vertical tab, or a carriage return
// followed by a line feed. Characters are user-perceived characters (grapheme clusters): a space
// that carries a combining mark is a character of its own, not a blank.
namespace Php {

// The text without its leading blanks.
QString ltrim(QStringView texto);
// The text without its trailing blanks.
QString rtrim(QStringView texto);
// `ltrim`, then `rtrim`.
QString trim(QStringView texto);

// The text escaped for HTML, quotes included ("&", "<", ">", '"' and "'"), as
// htmlspecialchars with ENT_QUOTES writes it.
QString escaparHtml(QStringView texto);

// Whether a user-perceived character starts at `posicion` (a UTF-16 offset) of the text. Both
// ends of the text count as boundaries.
bool esLimite(QStringView texto, qsizetype posicion);

} // namespace Php
