/*
 * Decodes access lists, trash listings and leave notices by two routes. The access list goes
 * through `CamposEstrictos`, which asks for each key with the type it must have, while the trash
 * and the notice are read key by key with helpers that put a default in place of a value of the
 * wrong type. Both routes parse the bytes with `DecodificacionEstricta::json` first, so the
 * lenient one tolerates odd fields but not broken JSON.
 */
#include "RegistrosGuion.h"

#include "servicio/DecodificacionEstricta.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

QString Colaborador::id() const
{
    // The prefix keeps the two number ranges apart: invitation 7 gives "i7" and user 7 gives "u7",
    // so their rows don't collide.
    if (pendiente)
        return u'i' + QString::number(invitacionId.value_or(0));
    return u'u' + QString::number(userId.value_or(0));
}

Colaborador Colaborador::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    // The values fill the struct by position, so they must follow the order of its fields; `email`
    // and `rol` are both texts, and swapping them would still compile.
    return {campos.enteroOpcional(u"userId"),
            campos.enteroOpcional(u"invitacionId"),
            campos.textoOpcional(u"nombre"),
            campos.texto(u"email"),
            campos.texto(u"rol"),
            campos.booleano(u"pendiente")};
}

RespuestaCompartir RespuestaCompartir::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    return {campos.lista(u"colaboradores", &Colaborador::desdeJson),
            campos.textoOpcional(u"aviso")};
}

namespace RegistrosGuion {

namespace {

std::optional<QString> textoSiLoEs(const QJsonObject &objeto, QStringView clave)
{
    // An absent key yields an undefined value, which fails the test below just as null or a number
    // does.
    const QJsonValue valor = objeto.value(clave);
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

// The code under "id": a text as it is, a number in decimal. A number with a fraction keeps
// its shortest decimal form rather than being cut, so two codes never collapse into one.
QString codigo(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    if (!valor.isDouble())
        return QString();
    const double numero = valor.toDouble();
    // Below 2^53 a double holds whole numbers exactly and the cast stays within qint64, so 42.0
    // becomes "42". A value such as 1.5, or one at or past the bound, takes the floating-point
    // form below.
    if (std::trunc(numero) == numero && std::abs(numero) < 9007199254740992.0)
        return QString::number(qint64(numero));
    return QString::number(numero, 'g', QLocale::FloatingPointShortest);
}

// The days left: a number cut toward zero, else 30.
qint64 dias(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return 30;
    const double numero = std::trunc(valor.toDouble());
    // As a double this literal rounds up to 2^63, one past the largest qint64, so the test below
    // needs `>=`: casting 2^63 itself would be undefined behaviour.
    constexpr double limite = 9223372036854775807.0;
    if (!std::isfinite(numero) || numero >= limite)
        return std::numeric_limits<qint64>::max();
    if (numero <= -limite)
        return std::numeric_limits<qint64>::min();
    return qint64(numero);
}

EntradaPapelera entrada(const QJsonObject &objeto)
{
    // No object is rejected here: an "id" that is neither text nor number leaves the entry in the
    // list with an empty `id`.
    return {codigo(objeto.value(u"id")), textoSiLoEs(objeto, u"titulo").value_or(QString()),
            textoSiLoEs(objeto, u"borrado"), dias(objeto.value(u"diasRestantes")),
            textoSiLoEs(objeto, u"imagen")};
}

} // namespace

QList<Colaborador> listaColaboradores(const QByteArray &respuesta)
{
    return CamposEstrictos(DecodificacionEstricta::json(respuesta), QString())
        .lista(u"colaboradores", &Colaborador::desdeJson);
}

QList<EntradaPapelera> papelera(const QByteArray &respuesta)
{
    const QJsonValue json = DecodificacionEstricta::json(respuesta);
    // A reply whose top level is an array becomes an empty object here, so the lookup finds
    // nothing and the result is an empty list.
    const QJsonValue guiones = json.toObject().value(u"guiones");
    if (!guiones.isArray())
        return {};
    QList<EntradaPapelera> lista;
    for (const QJsonValue &valor : guiones.toArray()) {
        // One entry that is not an object makes the list unreadable as a whole.
        if (!valor.isObject())
            return {};
        lista.append(entrada(valor.toObject()));
    }
    return lista;
}

AvisoCompartido avisoCompartido(const QByteArray &respuesta)
{
    const QJsonObject objeto = DecodificacionEstricta::json(respuesta).toObject();
    return {textoSiLoEs(objeto, u"titulo").value_or(QString()),
            textoSiLoEs(objeto, u"mensaje").value_or(QString())};
}

} // namespace RegistrosGuion
