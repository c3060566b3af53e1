#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

// Strict, locale-independent number reading for values that come from files, the collaboration
// core and the service. Nothing is trimmed: a blank anywhere makes the text "not a number".
namespace Numeros {

// A decimal 64-bit integer with an optional leading "+" or "-" and digits 0-9 only. Empty text,
// any other character or a value outside the 64-bit range gives nothing.
std::optional<std::int64_t> entero(QStringView texto);

// A floating-point number as the C locale reads it, consuming the whole text (so "1.5", "-2e3",
// ".5", "inf"). Leading blanks, trailing characters and empty text give nothing.
std::optional<double> decimal(QStringView texto);

} // namespace Numeros
