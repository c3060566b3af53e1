/*
 * Turns the loose JSON of a character into a typed Personaje, replacing a value of the wrong type
 * with its default. The LecturaJson readers decide what counts as a text, a number or a Boolean;
 * Personaje::de applies them to the record and hands nested dictionaries to the small decoders.
 * Collections are taken whole or not at all: one element of the wrong type empties its own
 * collection and leaves the rest of the record as read.
 */
#include "Personaje.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace LecturaJson {

// An empty string still counts as a text; nullopt means the value was absent, null or of another
// type.
std::optional<QString> texto(const QJsonValue &valor)
{
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

qint64 entero(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return 0;
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double numero = std::trunc(valor.toDouble());
    if (std::isnan(numero))
        return 0;
    // Casting a double outside the 64-bit range is undefined, so the bounds are checked first;
    // 2^63 is exactly representable, the largest qint64 is not.
    constexpr double limite = 9223372036854775808.0;
    // Here 2^63 itself must be caught, since it is one more than the largest qint64.
    if (numero >= limite)
        return std::numeric_limits<qint64>::max();
    // The comparison is strict because -2^63 is itself a valid qint64.
    if (numero < -limite)
        return std::numeric_limits<qint64>::min();
    return qint64(numero);
}

std::optional<bool> booleano(const QJsonValue &valor)
{
    if (valor.isBool())
        return valor.toBool();
    // Other numbers, such as 2 or 0.5, are no Boolean and fall through to nullopt.
    if (valor.isDouble() && (valor.toDouble() == 0 || valor.toDouble() == 1))
        return valor.toDouble() == 1;
    return std::nullopt;
}

} // namespace LecturaJson

namespace {

using namespace LecturaJson;

QString textoO(const QJsonValue &valor)
{
    return texto(valor).value_or(QString());
}

// The dictionaries of a list; a list holding anything else counts as no list at all.
QList<QJsonObject> objetos(const QJsonValue &valor)
{
    QList<QJsonObject> lista;
    if (!valor.isArray())
        return lista;
    for (const QJsonValue &elemento : valor.toArray()) {
        if (!elemento.isObject())
            return {};
        lista.append(elemento.toObject());
    }
    return lista;
}

} // namespace

Personaje::Segmento Personaje::segmento(const QJsonObject &registro)
{
    // `ancho` is read as a double and not through entero, which would cut a width of 0.6 to 0.
    return Segmento {
        .id = textoO(registro.value(u"id")),
        .numero = textoO(registro.value(u"numero")),
        .ancho = registro.value(u"ancho").isDouble() ? registro.value(u"ancho").toDouble() : 0,
        .aparece = booleano(registro.value(u"aparece")).value_or(false)};
}

Personaje::Momento Personaje::momento(const QJsonObject &registro)
{
    return Momento {.id = textoO(registro.value(u"id")),
                    .escena = textoO(registro.value(u"escena")),
                    .numero = textoO(registro.value(u"numero")),
                    .texto = textoO(registro.value(u"texto")),
                    .huerfano = booleano(registro.value(u"huerfano")).value_or(false)};
}

Personaje::Relacion Personaje::relacion(const QJsonObject &registro)
{
    return Relacion {.id = textoO(registro.value(u"id")),
                     .con = textoO(registro.value(u"con")),
                     .texto = textoO(registro.value(u"texto")),
                     .juntos = entero(registro.value(u"juntos"))};
}

Personaje::Linea Personaje::linea(qint64 posicion, const QJsonObject &registro)
{
    return Linea {.id = posicion,
                  .escenaId = textoO(registro.value(u"escenaId")),
                  .numero = textoO(registro.value(u"numero")),
                  .texto = textoO(registro.value(u"texto"))};
}

Personaje Personaje::de(const QJsonObject &registro)
{
    Personaje p;
    p.nombre = textoO(registro.value(u"nombre"));
    p.actor = textoO(registro.value(u"actor"));
    p.fotoUrl = texto(registro.value(u"fotoUrl"));
    p.porcentaje = entero(registro.value(u"porcentaje"));
    if (registro.value(u"escenasIds").isArray()) {
        for (const QJsonValue &id : registro.value(u"escenasIds").toArray()) {
            if (!id.isString()) {
                // Stopping alone would keep the ids read so far: a list of "a", 3 and "b" must end
                // empty, not holding just "a".
                p.escenasIds.clear();
                break;
            }
            p.escenasIds.append(id.toString());
        }
    }
    // Without a `presencia` dictionary this is an empty object, so the readings taken from it fall
    // to their defaults: no segments, zero counts, no entrance or exit.
    const QJsonObject presencia = registro.value(u"presencia").toObject();
    for (const QJsonObject &s : objetos(presencia.value(u"segmentos")))
        p.segmentos.append(segmento(s));
    p.minutos = entero(presencia.value(u"minutos"));
    p.escenas = entero(presencia.value(u"escenas"));
    p.total = entero(presencia.value(u"total"));
    p.entra = texto(presencia.value(u"entra"));
    p.sale = texto(presencia.value(u"sale"));
    const QJsonObject campos = registro.value(u"campos").toObject();
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        if (!it.value().isString()) {
            p.campos.clear();
            break;
        }
        p.campos.insert(it.key(), it.value().toString());
    }
    for (const QJsonObject &m : objetos(registro.value(u"arco")))
        p.arco.append(momento(m));
    for (const QJsonObject &r : objetos(registro.value(u"relaciones")))
        p.relaciones.append(relacion(r));
    // A map holding anything but numbers is not the map the core writes: none of it is taken.
    const QJsonObject juntos = registro.value(u"juntos").toObject();
    for (auto it = juntos.begin(); it != juntos.end(); ++it) {
        if (!it.value().isDouble()) {
            p.juntos.clear();
            break;
        }
        p.juntos.insert(it.key(), entero(it.value()));
    }
    const QList<QJsonObject> voz = objetos(registro.value(u"voz"));
    // The index equals the position in the core's list because objetos returns the whole list or
    // nothing; skipping single elements would shift the ids after them.
    for (qsizetype i = 0; i < voz.size(); ++i)
        p.voz.append(linea(i, voz.at(i)));
    return p;
}

QString Personaje::iniciales(const QString &nombre)
{
    // The match is greedy, running from the first opening to the last closing parenthesis, so "ANA
    // (V.O.) (CONT'D)" loses both in one go.
    static const QRegularExpression parentesis(QStringLiteral("\\(.*\\)"));
    QString resto = nombre;
    resto.remove(parentesis);
    // Skipping empty parts leaves at least one character in each piece, which at(0) below relies
    // on. "Ana María (V.O.)" gives "AM", and an empty name gives no letters.
    const QStringList piezas = resto.split(u' ', Qt::SkipEmptyParts);
    QString letras;
    for (qsizetype i = 0; i < piezas.size() && i < 2; ++i)
        letras += piezas.at(i).at(0);
    return letras.toUpper();
}
