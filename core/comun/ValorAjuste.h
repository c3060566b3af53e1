#pragma once

#include <QVariant>

#include <optional>

namespace ValorAjuste {

// How a user default reads as a Boolean: a Boolean, or the text "true" or "false" (as another
// version of the application may have stored it); nothing for anything else.
std::optional<bool> booleano(const QVariant &valor);

} // namespace ValorAjuste
