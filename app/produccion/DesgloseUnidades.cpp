/*
 * Trims text, reads text out of JSON, and settles which unit a scene belongs to. `unidad` resolves
 * a stored value by id, then by name, and falls back to the first unit of the list.
 * `asignarUnidad` relies on that fallback: it stores nothing for the first unit, so the order of
 * the list carries meaning.
 */
#include "Desglose.h"

namespace Desglose {

bool esBlanco(QChar c)
{
    // Line breaks are ruled out before `isSpace`, which would count them as blanks, so trimming
    // stops at one: " \n a " becomes "\n a".
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return false;
    default:
        return c.isSpace();
    }
}

QString sinBlancos(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esBlanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && esBlanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio).toString();
}

std::optional<QString> comoTexto(const QJsonValue &valor)
{
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

QString textoEn(const QJsonObject &registro, QLatin1StringView clave)
{
    const auto valor = registro.constFind(clave);
    // A missing key and a value that is not text both give an empty string; `comoTexto` tells text
    // from the rest.
    return valor == registro.constEnd() ? QString() : valor->toString();
}

QJsonObject unidad(const QJsonValue &valor, const QList<QJsonObject> &unidades)
{
    if (unidades.isEmpty())
        return {};
    const QString texto = valor.isString() ? valor.toString() : QString();
    const QString buscado = sinBlancos(texto).toLower();
    if (buscado.isEmpty())
        return unidades.first();
    // Ids of every unit are tried before any name, against the untrimmed text and with case
    // respected. Names are compared lowercased with the trimmed text, so " SEGUNDA " finds
    // "Segunda".
    for (const QJsonObject &u : unidades) {
        if (u.value(u"id").isString() && u.value(u"id").toString() == texto)
            return u;
    }
    for (const QJsonObject &u : unidades) {
        for (QStringView clave : {u"nombre", u"abreviatura"}) {
            const QJsonValue v = u.value(clave);
            if (v.isString() && v.toString().toLower() == buscado)
                return u;
        }
    }
    return unidades.first();
}

void asignarUnidad(const QString &id, qsizetype escena, const QList<QJsonObject> &unidades,
                   QList<Renglon> &en)
{
    if (escena < 0 || escena >= en.size())
        return;
    QJsonObject &resto = en[escena].resto;
    // With no units this stays undefined, which is not a string, so the id is stored.
    const QJsonValue principal = unidades.isEmpty() ? QJsonValue() : unidades.first().value(u"id");
    if (principal.isString() && principal.toString() == id)
        resto.remove(QStringLiteral("unidad"));
    else
        resto.insert(QStringLiteral("unidad"), id);
}

} // namespace Desglose
