#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// Deep equality of loose JSON values, as records travel between the core, the files and the
// service. Numbers compare by value (12 and 12.0 are equal); objects compare key by key whatever
// their order; arrays compare element by element.
namespace JsonIgual {

bool iguales(const QJsonValue &a, const QJsonValue &b);
bool iguales(const QJsonObject &a, const QJsonObject &b);
bool iguales(const QJsonArray &a, const QJsonArray &b);

} // namespace JsonIgual
