#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// How the host reads the core's answers and writes its JSON arguments.
namespace RespuestasNucleo {

// The answer parsed as JSON. With `soloContenedor` only an object or a list is accepted at the
// top level; otherwise a string, number, boolean or null is too. Throws ErrorJSON.
QJsonValue json(const QByteArray &respuesta, bool soloContenedor = false);
// The JSON object, or an empty one when the value is anything else.
QJsonObject objeto(const QJsonValue &valor);
// True when the value is a list whose elements are all objects.
bool esListaDeObjetos(const QJsonValue &valor);
// Compact JSON text of a value ("null" for null).
QString compacto(const QJsonValue &valor);

} // namespace RespuestasNucleo
