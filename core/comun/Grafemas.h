#pragma once

#include <QString>
#include <QStringView>

// Cutting text by user-perceived characters (extended grapheme clusters), so that a limit of
// "N characters" never splits an accented letter, a flag or an emoji sequence.
namespace Grafemas {

// The number of user-perceived characters in the text.
qsizetype contar(QStringView texto);

// The first n user-perceived characters of the text (all of it when it has fewer).
QString primeros(QStringView texto, qsizetype n);

// The UTF-16 offset where the first n user-perceived characters end.
qsizetype fin(QStringView texto, qsizetype n);

// The first user-perceived character of the text (empty for empty text).
QString primero(QStringView texto);

} // namespace Grafemas
