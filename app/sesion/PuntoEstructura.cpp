/*
 * Turns the JSON record of a narrative structure into lanes of points, formats a point's position
 * for display and writes a lane back as JSON. Reading goes from the record to its lanes and from
 * each lane to its points, with badly typed values replaced by defaults instead of raising an
 * error. The helpers here hold no state, so a result depends on the input and, for displayed
 * numbers, on the current locale.
 */
#include "PuntoEstructura.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace {

// The objects of a list; anything else in it makes it no list of objects.
std::optional<QList<QJsonObject>> objetos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return std::nullopt;
    QList<QJsonObject> lista;
    for (const QJsonValue &elemento : valor.toArray()) {
        if (!elemento.isObject())
            return std::nullopt;
        lista.append(elemento.toObject());
    }
    return lista;
}

// One element that is not an object empties the whole list: `[{...}, 3]` gives no points, not one.
QList<PuntoEstructura> puntosDe(const QJsonValue &valor)
{
    QList<PuntoEstructura> puntos;
    for (const QJsonObject &punto : objetos(valor).value_or(QList<QJsonObject>()))
        puntos.append(PuntoEstructura::de(punto));
    return puntos;
}

QString textoPunto(const QJsonValue &valor)
{
    return valor.isString() ? valor.toString() : QString();
}

// At most one decimal, none when it would be zero; the locale is read at each call so a change of
// it shows at the next drawing.
QString numero(double valor)
{
    // Rounding comes before the choice of decimals, so 24.96 becomes 25 and shows as "25", not
    // "25.0"; 12.34 shows as "12.3".
    const double redondeado = std::round(valor * 10) / 10;
    const bool entero = redondeado == std::trunc(redondeado);
    return QLocale().toString(redondeado, 'f', entero ? 0 : 1);
}

} // namespace

PuntoEstructura PuntoEstructura::de(const QJsonObject &registro)
{
    PuntoEstructura punto;
    punto.etiqueta = textoPunto(registro.value(u"etiqueta"));
    punto.desde = registro.value(u"desde").isDouble() ? registro.value(u"desde").toDouble() : 0;
    // Falls back to `desde`, which must therefore be read first.
    punto.hasta
        = registro.value(u"hasta").isDouble() ? registro.value(u"hasta").toDouble() : punto.desde;
    punto.descripcion = textoPunto(registro.value(u"descripcion"));
    return punto;
}

QString PuntoEstructura::rango() const
{
    // A reversed pair counts as a moment: 30 to 20 shows "30%".
    if (desde < hasta)
        return numero(desde) + QChar(0x2013) + numero(hasta) + u'%';
    return numero(desde) + u'%';
}

// Hashes the same four fields that `operator==` compares, so equal points hash equally; a new
// field needs adding here only if it is hashed consistently with equality.
size_t qHash(const PuntoEstructura &punto, size_t semilla) noexcept
{
    return qHashMulti(semilla, punto.etiqueta, punto.desde, punto.hasta, punto.descripcion);
}

QList<CarrilEstructura> CarrilEstructura::de(const std::optional<QJsonObject> &registro)
{
    if (!registro)
        return {};
    const std::optional<QList<QJsonObject>> carriles = objetos(registro->value(u"carriles"));
    // An empty or malformed "carriles" falls through to "puntos".
    if (carriles && !carriles->isEmpty()) {
        QList<CarrilEstructura> lista;
        for (const QJsonObject &carril : *carriles)
            lista.append({textoPunto(carril.value(u"nombre")), puntosDe(carril.value(u"puntos"))});
        return lista;
    }
    const QList<PuntoEstructura> puntos = puntosDe(registro->value(u"puntos"));
    if (puntos.isEmpty())
        return {};
    return {CarrilEstructura {QString(), puntos}};
}

QJsonObject CarrilEstructura::datos() const
{
    // A moment is written with both ends, such as 12 and 12.
    QJsonArray lista;
    for (const PuntoEstructura &p : puntos)
        lista.append(QJsonObject {{QStringLiteral("etiqueta"), p.etiqueta},
                                  {QStringLiteral("desde"), p.desde},
                                  {QStringLiteral("hasta"), p.hasta}});
    return {{QStringLiteral("nombre"), nombre}, {QStringLiteral("puntos"), lista}};
}

size_t qHash(const CarrilEstructura &carril, size_t semilla) noexcept
{
    return qHashMulti(semilla, carril.nombre,
                      qHashRange(carril.puntos.begin(), carril.puntos.end()));
}
