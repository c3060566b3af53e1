/*
 * Parses shortcut text into a key and its modifier flags, and offers a JSON entry point that turns
 * a refusal into an exception carrying the value's path.
 */
#include "Atajo.h"

#include <QStringList>

std::optional<Atajo> Atajo::desdeTexto(QStringView texto)
{
    const QStringList piezas = texto.toString().toLower().split(u'+', Qt::SkipEmptyParts);
    // A key alone is no shortcut.
    if (piezas.size() < 2)
        return std::nullopt;
    Atajo atajo;
    atajo.tecla = piezas.last();
    // The last piece is the key, so "cmd+shift+z" sets `comando` and `mayusculas` here and keeps
    // "z" as `tecla`.
    for (qsizetype i = 0; i < piezas.size() - 1; ++i) {
        const QString &modificador = piezas.at(i);
        if (modificador == u"cmd")
            atajo.comando = true;
        else if (modificador == u"shift")
            atajo.mayusculas = true;
        else if (modificador == u"alt")
            atajo.opcion = true;
        else if (modificador == u"ctrl")
            atajo.control = true;
        else
            return std::nullopt;
    }
    return atajo;
}

Atajo Atajo::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    if (!valor.isString())
        throw ErrorDatosCorruptos(ruta, QStringLiteral("Atajo: no es un texto"));
    const QString texto = valor.toString();
    std::optional<Atajo> atajo = desdeTexto(texto);
    // The message quotes the text as the page wrote it, before lower-casing.
    if (!atajo)
        throw ErrorDatosCorruptos(ruta, QStringLiteral("Atajo: ") + texto);
    return *atajo;
}
