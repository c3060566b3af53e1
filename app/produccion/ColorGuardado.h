#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The one reader of the colour texts scripts and production records store ("#dc2626", "#abc",
// "rgb(220, 38, 38)", "rgba(…, 0.5)"): the text trimmed of spaces and tabs and lower-cased; an
// "rgb" text takes its first three numbers over 255 and an optional fourth as alpha, each held to
// its range; a "#" text takes three or six hexadecimal digits. Anything else, and the null text,
// reads as no colour.
namespace ColorGuardado {

std::optional<QColor> leer(const QString &texto);

} // namespace ColorGuardado
