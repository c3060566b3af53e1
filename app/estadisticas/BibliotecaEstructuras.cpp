/*
 * Turns loosely typed JSON records of narrative structures into lanes of points, and keeps the set
 * loaded from the service. cargar() fetches and filters the records, stores them and announces the
 * change; carriles() later looks up the structure a script's configuration names and parses it on
 * demand. Parsing never fails: values of the wrong type fall back to defaults or to empty lists,
 * so callers get fewer lanes rather than an error.
 */
#include "BibliotecaEstructuras.h"

#include "servicio/ClienteAPI.h"

#include <QJsonArray>
#include <QPointer>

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

// A value that is no list, or a list with one element that is not an object, gives no points at
// all rather than the readable part of it.
QList<PuntoEstructura> puntosDe(const QJsonValue &valor)
{
    QList<PuntoEstructura> puntos;
    for (const QJsonObject &punto : objetos(valor).value_or(QList<QJsonObject>()))
        puntos.append(PuntoEstructura::de(punto));
    return puntos;
}

} // namespace

PuntoEstructura PuntoEstructura::de(const QJsonObject &registro)
{
    PuntoEstructura punto;
    punto.etiqueta = registro.value(u"etiqueta").isString() ? registro.value(u"etiqueta").toString()
                                                            : QString();
    punto.desde = registro.value(u"desde").isDouble() ? registro.value(u"desde").toDouble() : 0;
    // The fallback is the start already parsed, so this must follow it: a record with only "desde"
    // 25 becomes a point from 25 to 25, with no length.
    punto.hasta
        = registro.value(u"hasta").isDouble() ? registro.value(u"hasta").toDouble() : punto.desde;
    punto.descripcion = registro.value(u"descripcion").isString()
        ? registro.value(u"descripcion").toString()
        : QString();
    return punto;
}

QList<CarrilEstructura> CarrilEstructura::de(const std::optional<QJsonObject> &registro)
{
    if (!registro)
        return {};
    const std::optional<QList<QJsonObject>> carriles = objetos(registro->value(u"carriles"));
    // A usable "carriles" wins outright: "puntos" is then not looked at, even when the lanes turn
    // out to have no points.
    if (carriles && !carriles->isEmpty()) {
        QList<CarrilEstructura> lista;
        for (const QJsonObject &carril : *carriles)
            lista.append({carril.value(u"nombre").isString() ? carril.value(u"nombre").toString()
                                                             : QString(),
                          puntosDe(carril.value(u"puntos"))});
        return lista;
    }
    const QList<PuntoEstructura> puntos = puntosDe(registro->value(u"puntos"));
    if (puntos.isEmpty())
        return {};
    return {CarrilEstructura {QString(), puntos}};
}

QJsonObject CarrilEstructura::datos() const
{
    QJsonArray lista;
    for (const PuntoEstructura &p : puntos)
        lista.append(QJsonObject {{QStringLiteral("etiqueta"), p.etiqueta},
                                  {QStringLiteral("desde"), p.desde},
                                  {QStringLiteral("hasta"), p.hasta}});
    return {{QStringLiteral("nombre"), nombre}, {QStringLiteral("puntos"), lista}};
}

BibliotecaEstructuras::BibliotecaEstructuras(QObject *padre)
    : QObject(padre)
{ }

// The client is taken by value so that the coroutine owns its copy while suspended; a reference
// could outlive the caller's object.
QCoro::Task<> BibliotecaEstructuras::cargar(ClienteAPI cliente)
{
    ++m_intentos;
    // The session that owns the library may close while the service answers.
    QPointer<BibliotecaEstructuras> yo(this);
    EstructurasNarrativas leidas;
    try {
        leidas = co_await cliente.estructurasNarrativas();
    } catch (const std::exception &) {
        // The library stays as it was; views go on drawing what it held.
        co_return;
    }
    // No member may be touched between the await and this check, because the object may have been
    // destroyed in the meantime.
    if (!yo)
        co_return;
    QJsonObject plantillas;
    // Templates that are not objects are dropped first, and the order is then filtered against
    // what remains. Every key in m_orden can therefore be looked up in m_plantillas.
    for (auto it = leidas.plantillas.begin(); it != leidas.plantillas.end(); ++it)
        if (it.value().isObject())
            plantillas.insert(it.key(), it.value());
    m_plantillas = plantillas;
    m_orden.clear();
    for (const QString &clave : leidas.orden)
        if (m_plantillas.contains(clave))
            m_orden.append(clave);
    m_biblioteca = leidas.biblioteca;
    Q_EMIT plantillasCambiadas();
    // Set after plantillasCambiadas, so on the first load listeners to that signal see the new
    // records while cargada() is still false. Nothing sets it back, so a later failed load leaves
    // it true.
    m_cargada = true;
    Q_EMIT cargadaCambiada();
}

QList<CarrilEstructura> BibliotecaEstructuras::carriles(const QJsonObject &datos) const
{
    const QJsonValue elegida = datos.value(u"estructura_narrativa");
    if (!elegida.isString() || elegida.toString().isEmpty())
        return {};
    if (elegida.toString() != u"personalizada") {
        // An unknown key gives an undefined value, which is not an object and so ends in no lanes.
        const QJsonValue plantilla = m_plantillas.value(elegida.toString());
        return CarrilEstructura::de(plantilla.isObject() ? std::optional(plantilla.toObject())
                                                         : std::nullopt);
    }
    const QJsonValue idValor = datos.value(u"estructura_narrativa_personalizada_id");
    const std::optional<QString> id
        = idValor.isString() ? std::optional(idValor.toString()) : std::nullopt;
    // The user's structures are searched in their stored order, and the first whose id matches is
    // used.
    for (const QJsonObject &propia : m_biblioteca) {
        const QJsonValue suyo = propia.value(u"id");
        const std::optional<QString> idPropio
            = suyo.isString() ? std::optional(suyo.toString()) : std::nullopt;
        if (idPropio == id)
            return CarrilEstructura::de(propia);
    }
    return {};
}
