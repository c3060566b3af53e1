/*
 * Compares two JSON trees by mutual recursion: the value overload checks types and hands objects
 * and arrays to their own overloads, which call it back for each member until a difference ends
 * the walk.
 */
#include "JsonIgual.h"

namespace JsonIgual {

bool iguales(const QJsonValue &a, const QJsonValue &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case QJsonValue::Object:
        return iguales(a.toObject(), b.toObject());
    case QJsonValue::Array:
        return iguales(a.toArray(), b.toArray());
    // A fraction such as 1.5 fails the integer test, because toInteger() gives 0 for it, and falls
    // through to the comparison as doubles.
    case QJsonValue::Double:
        // Integers beyond 2^53 lose nothing this way: Qt keeps them as 64-bit integers.
        if (a.isDouble() && a.toInteger() == a.toDouble() && b.toInteger() == b.toDouble())
            return a.toInteger() == b.toInteger();
        return a.toDouble() == b.toDouble();
    case QJsonValue::String:
        return a.toString() == b.toString();
    case QJsonValue::Bool:
        return a.toBool() == b.toBool();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return true;
    }
    return false;
}

bool iguales(const QJsonObject &a, const QJsonObject &b)
{
    // With equal sizes, finding each key of `a` in `b` is enough: `b` has no room for an extra
    // one.
    if (a.size() != b.size())
        return false;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const auto otro = b.constFind(it.key());
        if (otro == b.constEnd() || !iguales(it.value(), otro.value()))
            return false;
    }
    return true;
}

bool iguales(const QJsonArray &a, const QJsonArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!iguales(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

} // namespace JsonIgual
