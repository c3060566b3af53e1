/*
 * Turns the bytes of a service reply into typed values and throws at the first mismatch. `json`
 * parses the reply, and a `CamposEstrictos` holds one object of it together with its path. The
 * getters fetch a key and hand its value, with the full path, to one of the static readers. Those
 * check the JSON type before converting, because Qt's conversions answer a default for a wrong
 * type instead of failing.
 */
#include "DecodificacionEstricta.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace {

QString nombre(const QString &ruta)
{
    return ruta.isEmpty() ? QStringLiteral("la respuesta") : QStringLiteral("«") + ruta + u'»';
}

[[noreturn]] void tipoIncorrecto(const QString &ruta, const char *tipo)
{
    throw ErrorDecodificacion(nombre(ruta) + QStringLiteral(" no es ") + QLatin1String(tipo));
}

} // namespace

// `detalle` is a fragment without a full stop: "falta «guiones[2].archivado»" ends up after the
// colon of the general sentence.
ErrorDecodificacion::ErrorDecodificacion(const QString &detalle)
    : Error(QCoreApplication::translate("ErrorDecodificacion",
                                        "La respuesta del servidor no tiene la forma esperada")
            + QStringLiteral(": ") + detalle + u'.')
{ }

CamposEstrictos::CamposEstrictos(const QJsonValue &valor, QString ruta)
    : m_ruta(std::move(ruta))
{
    // Without this check `toObject()` would give an empty object, and the error would blame a
    // missing key instead.
    if (!valor.isObject())
        tipoIncorrecto(m_ruta, "un objeto");
    m_objeto = valor.toObject();
}

QString CamposEstrictos::rutaDe(QStringView clave) const
{
    // Keys of the root get no leading dot: "archivado" stays as it is there, but becomes
    // "guiones[2].archivado" under "guiones[2]".
    return m_ruta.isEmpty() ? clave.toString() : m_ruta + u'.' + clave;
}

QJsonValue CamposEstrictos::requerido(QStringView clave) const
{
    const QJsonValue valor = m_objeto.value(clave);
    if (valor.isUndefined() || valor.isNull())
        throw ErrorDecodificacion(QStringLiteral("falta ") + nombre(rutaDe(clave)));
    return valor;
}

std::optional<QJsonValue> CamposEstrictos::opcional(QStringView clave) const
{
    const QJsonValue valor = m_objeto.value(clave);
    if (valor.isUndefined() || valor.isNull())
        return std::nullopt;
    return valor;
}

// Lets the `listaDe` template in the header reach `tipoIncorrecto`, which is local to this file.
void CamposEstrictos::noEsLista(const QString &ruta)
{
    tipoIncorrecto(ruta, "una lista");
}

QString CamposEstrictos::comoTexto(const QJsonValue &valor, const QString &ruta)
{
    if (!valor.isString())
        tipoIncorrecto(ruta, "un texto");
    return valor.toString();
}

qint64 CamposEstrictos::comoEntero(const QJsonValue &valor, const QString &ruta)
{
    // A JSON boolean is not a number, and 2.5 is not an integer; 3.0 is.
    if (!valor.isDouble())
        tipoIncorrecto(ruta, "un número entero");
    const double numero = valor.toDouble();
    constexpr double limite = 9223372036854775808.0; // 2^63
    // This must come before the cast, which is undefined for a double out of range. The upper
    // bound is exclusive because 2^63 does not fit in a qint64, while -2^63 does. NaN fails the
    // first comparison.
    if (std::trunc(numero) != numero || numero < -limite || numero >= limite)
        tipoIncorrecto(ruta, "un número entero");
    // Reads the stored integer rather than the double, which loses digits above 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    return valor.toInteger(static_cast<qint64>(numero));
}

bool CamposEstrictos::comoBooleano(const QJsonValue &valor, const QString &ruta)
{
    if (!valor.isBool())
        tipoIncorrecto(ruta, "un booleano");
    return valor.toBool();
}

QUrl CamposEstrictos::comoUrl(const QJsonValue &valor, const QString &ruta)
{
    const QString texto = comoTexto(valor, ruta);
    // Strict mode keeps Qt from repairing a malformed address, so a stray "%" is rejected.
    const QUrl url(texto, QUrl::StrictMode);
    if (texto.isEmpty() || !url.isValid())
        tipoIncorrecto(ruta, "una dirección válida");
    return url;
}

QString CamposEstrictos::texto(QStringView clave) const
{
    return comoTexto(requerido(clave), rutaDe(clave));
}

std::optional<QString> CamposEstrictos::textoOpcional(QStringView clave) const
{
    return registroOpcional(clave, &comoTexto);
}

qint64 CamposEstrictos::entero(QStringView clave) const
{
    return comoEntero(requerido(clave), rutaDe(clave));
}

std::optional<qint64> CamposEstrictos::enteroOpcional(QStringView clave) const
{
    return registroOpcional(clave, &comoEntero);
}

bool CamposEstrictos::booleano(QStringView clave) const
{
    return comoBooleano(requerido(clave), rutaDe(clave));
}

std::optional<bool> CamposEstrictos::booleanoOpcional(QStringView clave) const
{
    return registroOpcional(clave, &comoBooleano);
}

std::optional<QUrl> CamposEstrictos::urlOpcional(QStringView clave) const
{
    return registroOpcional(clave, &comoUrl);
}

namespace DecodificacionEstricta {

QJsonValue json(const QByteArray &respuesta)
{
    QJsonParseError fallo;
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta, &fallo);
    if (fallo.error != QJsonParseError::NoError)
        throw ErrorDecodificacion(QStringLiteral("no es JSON válido (") + fallo.errorString()
                                  + QStringLiteral(")"));
    if (documento.isArray())
        return documento.array();
    // The root may be a list or an object; a `CamposEstrictos` built on a list then fails with "la
    // respuesta no es un objeto".
    if (documento.isObject())
        return documento.object();
    throw ErrorDecodificacion(QStringLiteral("no es JSON válido"));
}

} // namespace DecodificacionEstricta
