/*
 * Turns a JSON array into a list of objects, all or nothing: one entry of another type discards
 * the whole list, while an empty array gives an empty list.
 */
#include "LecturaJson.h"

#include <QJsonArray>

namespace LecturaJson {

std::optional<QList<QJsonObject>> objetos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return std::nullopt;
    const QJsonArray lista = valor.toArray();
    QList<QJsonObject> resultado;
    resultado.reserve(lista.size());
    for (const QJsonValue &entrada : lista) {
        if (!entrada.isObject())
            return std::nullopt;
        resultado.append(entrada.toObject());
    }
    return resultado;
}

} // namespace LecturaJson
