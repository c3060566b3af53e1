/*
 * Turns a stored unit value into its unit record in two passes, ids before names, so an earlier
 * unit's name cannot win over a later unit's id.
 */
#include "Desglose.h"

namespace Desglose {

QJsonObject unidad(const QJsonValue &valor, const QList<QJsonObject> &unidades)
{
    if (unidades.isEmpty())
        return {};
    const QString texto = valor.isString() ? valor.toString() : QString();
    const QString buscado = texto.trimmed().toLower();
    if (buscado.isEmpty())
        return unidades.first();
    for (const QJsonObject &u : unidades) {
        if (u.value(u"id").isString() && u.value(u"id").toString() == texto)
            return u;
    }
    for (const QJsonObject &u : unidades) {
        for (QStringView clave : {u"nombre", u"abreviatura"}) {
            const QJsonValue v = u.value(clave);
            // Only this pass uses the trimmed text: " 1u " finds "1U", while ids need the exact
            // text.
            if (v.isString() && v.toString().toLower() == buscado)
                return u;
        }
    }
    return unidades.first();
}

} // namespace Desglose
