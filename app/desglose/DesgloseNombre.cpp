/*
 * Resolves the name shown for a scene element, preferring the catalogue's name over the text the
 * element carries itself.
 */
#include "Desglose.h"

namespace Desglose {

QString nombre(const QJsonObject &elemento, const QList<QJsonObject> &catalogo)
{
    const QJsonValue catalogoId = elemento.value(u"catalogoId");
    if (catalogoId.isString()) {
        for (const QJsonObject &item : catalogo) {
            const QJsonValue id = item.value(u"id");
            if (!id.isString() || id.toString() != catalogoId.toString())
                continue;
            if (item.value(u"nombre").isString())
                return item.value(u"nombre").toString();
            // The first item with the id decides: without a text name it, too, leaves the answer
            // to `texto`.
            break;
        }
    }
    const QJsonValue texto = elemento.value(u"texto");
    return texto.isString() ? texto.toString() : QString();
}

} // namespace Desglose
