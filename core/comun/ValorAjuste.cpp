/*
 * Accepts a setting by its exact stored type and spelling, so a number 1 or the text "True" gives
 * nothing instead of being converted.
 */
#include "ValorAjuste.h"

namespace ValorAjuste {

std::optional<bool> booleano(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool();
    if (valor.typeId() != QMetaType::QString)
        return std::nullopt;
    if (valor.toString() == QLatin1String("true"))
        return true;
    if (valor.toString() == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace ValorAjuste
