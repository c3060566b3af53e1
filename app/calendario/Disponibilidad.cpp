/*
 * Turns the service's JSON into plain tables. `textos` is the shape check the other two readers
 * build on: it tells a malformed value from an empty one, and its callers answer a malformed one
 * with an empty table. A missing key takes the same path as a wrong type, so no error has to be
 * reported.
 */
#include "Disponibilidad.h"

#include <QJsonArray>

#include <optional>

namespace {

// {"2024-03-01": "si"} gives one entry and {} an empty map, while {"2024-03-01": 1} gives nothing
// at all.
std::optional<QMap<QString, QString>> textos(const QJsonValue &valor)
{
    if (!valor.isObject())
        return std::nullopt;
    QMap<QString, QString> mapa;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        mapa.insert(it.key(), it.value().toString());
    }
    return mapa;
}

QMap<QString, Disponibilidad::Dias> diasPorClave(const QJsonValue &valor)
{
    QMap<QString, Disponibilidad::Dias> mapa;
    // A value that is not an object converts to an empty one, so the loop does not run.
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        const auto dias = textos(it.value());
        // One bad entry discards the whole table, including the entries already read.
        if (!dias)
            return {};
        mapa.insert(it.key(), *dias);
    }
    return mapa;
}

QMap<QString, QList<Disponibilidad::Ventana>> ventanas(const QJsonValue &valor)
{
    QMap<QString, QList<Disponibilidad::Ventana>> mapa;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (!it.value().isArray())
            return {};
        QList<Disponibilidad::Ventana> lista;
        for (const QJsonValue &entrada : it.value().toArray()) {
            const auto campos = textos(entrada);
            if (!campos)
                return {};
            if (campos->contains(QStringLiteral("desde"))
                && campos->contains(QStringLiteral("hasta")))
                lista.append({campos->value(QStringLiteral("desde")),
                              campos->value(QStringLiteral("hasta"))});
        }
        // A location whose windows were all skipped still keeps its key, with an empty list.
        mapa.insert(it.key(), lista);
    }
    return mapa;
}

} // namespace

Disponibilidad Disponibilidad::desdeJson(const QJsonObject &json)
{
    Disponibilidad disponibilidad;
    const QJsonObject reparto = json.value(QStringLiteral("reparto")).toObject();
    disponibilidad.porId = diasPorClave(reparto.value(QStringLiteral("porId")));
    disponibilidad.porNombre = diasPorClave(reparto.value(QStringLiteral("porNombre")));
    disponibilidad.fichas
        = textos(reparto.value(QStringLiteral("fichas"))).value_or(QMap<QString, QString>());
    disponibilidad.locaciones = ventanas(json.value(QStringLiteral("locaciones")));
    return disponibilidad;
}
