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
// The top-level values of the JSON array that starts at `desde` (after any blanks), each as its
// own bytes, when it is an array of objects; nullopt otherwise. `fin`, when given, receives
// where the array ends (just past its "]"). What follows the array is not looked at.
std::optional<QList<QByteArray>> objetosDeLista(const QByteArray &texto, qsizetype desde = 0,
                                                qsizetype *fin = nullptr);
// Compact JSON text of a value ("null" for null).
QString compacto(const QJsonValue &valor);

} // namespace RespuestasNucleo
