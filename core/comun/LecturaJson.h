#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

// Reading loose JSON records by shape.
namespace LecturaJson {

// The value as a list of objects; none when it is not a list or any entry is not an object.
std::optional<QList<QJsonObject>> objetos(const QJsonValue &valor);

} // namespace LecturaJson
