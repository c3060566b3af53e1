/*
 * Turns answer bytes into JSON values, and values back into compact text. QJsonDocument holds only
 * a list or an object at its top, so json and compacto both wrap a lone value in a one-element
 * list and unwrap it afterwards. The other two functions check a value's shape without throwing.
 */
#include "colaboracion/RespuestasNucleo.h"

#include "colaboracion/ErrorJSON.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace RespuestasNucleo {

QJsonValue json(const QByteArray &respuesta, bool soloContenedor)
{
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta, &error);
    if (error.error == QJsonParseError::NoError)
        return documento.isArray() ? QJsonValue(documento.array()) : QJsonValue(documento.object());
    if (soloContenedor)
        throw ErrorJSON(error.errorString());
    // QJsonDocument reads only containers: a lone value is read as the one element of a list.
    const QJsonDocument envuelto = QJsonDocument::fromJson('[' + respuesta + ']', &error);
    // The size matters as well as the syntax: an empty answer becomes [] with no elements and 1,2
    // becomes a list of two, both without a parse error.
    if (error.error != QJsonParseError::NoError || envuelto.array().size() != 1)
        throw ErrorJSON(error.error != QJsonParseError::NoError
                            ? error.errorString()
                            : QStringLiteral("se esperaba un solo valor"));
    return envuelto.array().first();
}

QJsonObject objeto(const QJsonValue &valor)
{
    return valor.isObject() ? valor.toObject() : QJsonObject();
}

bool esListaDeObjetos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return false;
    // An empty list passes, since all_of holds over no elements.
    const QJsonArray lista = valor.toArray();
    return std::all_of(lista.begin(), lista.end(),
                       [](const QJsonValue &v) { return v.isObject(); });
}

QString compacto(const QJsonValue &valor)
{
    if (valor.isObject())
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    if (valor.isArray())
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    // A lone value is written as the one element of a list, brackets removed.
    const QByteArray lista = QJsonDocument(QJsonArray {valor}).toJson(QJsonDocument::Compact);
    // [null] is 6 bytes: skipping 1 and keeping 4 leaves null.
    return QString::fromUtf8(lista.mid(1, lista.size() - 2));
}

} // namespace RespuestasNucleo
