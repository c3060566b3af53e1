#pragma once

#include "comun/Error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <type_traits>

// A service reply that does not have the shape its record demands. The description names the
// offending key by its path in the reply ("guiones[2].archivado"), never its value: a value may
// be a token or a signed address.
class ErrorDecodificacion : public Error
{
public:
    explicit ErrorDecodificacion(const QString &detalle);
};

// Strict reading of the keys of one JSON object. A required key must be present, not null and
// of the stated JSON type; an optional key may be missing or null (then it is absent) but, when
// present, must have the stated type. Nothing is ever defaulted or converted. Every failure
// throws `ErrorDecodificacion`, so one bad entry fails the whole reply.
class CamposEstrictos
{
public:
    // Throws unless the value is a JSON object. `ruta` names the object in error texts.
    CamposEstrictos(const QJsonValue &valor, QString ruta);

    QString texto(QStringView clave) const;
    std::optional<QString> textoOpcional(QStringView clave) const;
    qint64 entero(QStringView clave) const;
    std::optional<qint64> enteroOpcional(QStringView clave) const;
    bool booleano(QStringView clave) const;
    std::optional<bool> booleanoOpcional(QStringView clave) const;
    // A text that parses as a URL; an empty text is not one.
    std::optional<QUrl> urlOpcional(QStringView clave) const;

    // A nested record, read by `leer(valor, ruta)`.
    template<class Lector>
    auto registro(QStringView clave, Lector leer) const
    {
        return leer(requerido(clave), rutaDe(clave));
    }
    template<class Lector>
    auto registroOpcional(QStringView clave, Lector leer) const
        -> std::optional<std::invoke_result_t<Lector, const QJsonValue &, const QString &>>
    {
        const auto valor = opcional(clave);
        if (!valor)
            return std::nullopt;
        return leer(*valor, rutaDe(clave));
    }

    // A JSON array whose every element is read by `leer(valor, ruta)`.
    template<class Lector>
    auto lista(QStringView clave, Lector leer) const
    {
        return listaDe(requerido(clave), rutaDe(clave), leer);
    }
    template<class Lector>
    auto listaOpcional(QStringView clave, Lector leer) const
        -> std::optional<decltype(lista(clave, leer))>
    {
        const auto valor = opcional(clave);
        if (!valor)
            return std::nullopt;
        return listaDe(*valor, rutaDe(clave), leer);
    }

    // Readers of single values, usable as `leer` for lists.
    static QString comoTexto(const QJsonValue &valor, const QString &ruta);
    static qint64 comoEntero(const QJsonValue &valor, const QString &ruta);
    static bool comoBooleano(const QJsonValue &valor, const QString &ruta);
    static QUrl comoUrl(const QJsonValue &valor, const QString &ruta);

private:
    QJsonValue requerido(QStringView clave) const;
    std::optional<QJsonValue> opcional(QStringView clave) const;
    QString rutaDe(QStringView clave) const;
    [[noreturn]] static void noEsLista(const QString &ruta);

    template<class Lector>
    static auto listaDe(const QJsonValue &valor, const QString &ruta, Lector leer)
    {
        using Elemento = std::invoke_result_t<Lector, const QJsonValue &, const QString &>;
        if (!valor.isArray())
            noEsLista(ruta);
        const QJsonArray elementos = valor.toArray();
        QList<Elemento> resultado;
        resultado.reserve(elementos.size());
        for (qsizetype i = 0; i < elementos.size(); ++i)
            resultado.append(leer(elementos.at(i), ruta + u'[' + QString::number(i) + u']'));
        return resultado;
    }

    QJsonObject m_objeto;
    QString m_ruta;
};

namespace DecodificacionEstricta {

// The JSON of a whole reply; bytes that are not JSON throw `ErrorDecodificacion`.
QJsonValue json(const QByteArray &respuesta);

// Decodes a whole reply into a record that offers `static T desdeJson(valor, ruta)`.
template<class T>
T decodificar(const QByteArray &respuesta)
{
    return T::desdeJson(json(respuesta), QString());
}

} // namespace DecodificacionEstricta
