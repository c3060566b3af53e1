/*
 * Converts formatted runs to and from JSON. Both directions use the same "texto" and "formato"
 * keys, so a list written by `json` can be read back by `lista`.
 */
#include "Tramo.h"

QJsonObject Tramo::json() const
{
    QJsonObject estilo;
    for (auto it = formato.constBegin(); it != formato.constEnd(); ++it)
        estilo.insert(it.key(), it.value());
    return QJsonObject {{QStringLiteral("texto"), texto}, {QStringLiteral("formato"), estilo}};
}

std::optional<QList<Tramo>> Tramo::lista(const QJsonArray &json)
{
    QList<Tramo> tramos;
    tramos.reserve(json.size());
    for (const QJsonValue &valor : json) {
        // The wrong kind of element ends the reading at once, so no partly read list reaches the
        // caller.
        if (!valor.isObject())
            return std::nullopt;
        const QJsonObject objeto = valor.toObject();
        const QJsonValue texto = objeto.value(QLatin1String("texto"));
        const QJsonValue estilo = objeto.value(QLatin1String("formato"));
        if (!texto.isString() || !estilo.isObject())
            return std::nullopt;
        Tramo tramo {texto.toString(), {}};
        const QJsonObject propiedades = estilo.toObject();
        for (auto it = propiedades.constBegin(); it != propiedades.constEnd(); ++it) {
            // Style values must be strings: a number such as 700 refuses the list instead of being
            // converted.
            if (!it.value().isString())
                return std::nullopt;
            tramo.formato.insert(it.key(), it.value().toString());
        }
        tramos.append(std::move(tramo));
    }
    // An empty array gives an empty list, which differs from the `nullopt` of a refusal.
    return tramos;
}

QJsonArray Tramo::json(const QList<Tramo> &tramos)
{
    QJsonArray lista;
    for (const Tramo &tramo : tramos)
        lista.append(tramo.json());
    return lista;
}
