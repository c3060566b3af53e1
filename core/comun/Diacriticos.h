#pragma once

#include <QString>

namespace Diacriticos {

// The text without its diacritics: decomposed (NFD) and its non-spacing marks dropped, so that
// "MAÑANA" reads "MANANA" and "Día" reads "Dia". The one fold the project uses for names and
// keywords.
QString quitar(const QString &texto);

} // namespace Diacriticos
