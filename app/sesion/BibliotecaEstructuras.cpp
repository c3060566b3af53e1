/*
 * Fetches narrative structures from the service, keeps the latest accepted copy in memory and
 * turns a script's choice into lanes. The operations that reach the service are coroutines, so
 * other calls can run while one waits for its reply. One shared counter orders loads and
 * replacements, and a reply is weighed against the number of the state now held. Saving and
 * deleting both finish in the same replacement step, which outranks loads still waiting.
 */
#include "BibliotecaEstructuras.h"

#include "comun/Error.h"
#include "servicio/ClienteAPI.h"

#include <QJsonArray>
#include <QPointer>

BibliotecaEstructuras::BibliotecaEstructuras(QObject *padre)
    : QObject(padre)
{ }

QCoro::Task<> BibliotecaEstructuras::cargar(ClienteAPI cliente)
{
    ++m_intentos;
    // Taken before the request goes out, so the number reflects when the load began, not when its
    // answer came.
    const quint64 turno = ++m_turno;
    // The session that owns the library may close while the service answers.
    QPointer<BibliotecaEstructuras> yo(this);
    EstructurasNarrativas leidas;
    try {
        leidas = co_await cliente.estructurasNarrativas();
    } catch (const std::exception &) {
        // The library stays as it was; views go on drawing what it held.
        co_return;
    }
    // With loads 1 and 2 in flight, if 2 answers first the held state becomes 2 and reply 1 is
    // dropped, since 1 < 2. If 1 answers first, both apply in turn. A failed load leaves the held
    // number alone, so an older reply can still apply.
    if (!yo || turno < m_vigente)
        co_return;
    m_vigente = turno;

    QJsonObject plantillas;
    for (auto it = leidas.plantillas.begin(); it != leidas.plantillas.end(); ++it)
        if (it.value().isObject())
            plantillas.insert(it.key(), it.value());
    m_plantillas = plantillas;
    Q_EMIT plantillasCambiadas();
    // Filtered against the templates just stored, so it must follow their assignment: each key
    // kept here has a record, and a repeated key keeps its first position.
    m_orden.clear();
    for (const QString &clave : leidas.orden)
        if (m_plantillas.contains(clave) && !m_orden.contains(clave))
            m_orden.append(clave);
    Q_EMIT ordenCambiado();
    m_biblioteca = leidas.biblioteca;
    Q_EMIT bibliotecaCambiada();
    m_cargada = true;
    Q_EMIT cargadaCambiada();
}

QCoro::Task<std::optional<QString>> BibliotecaEstructuras::guardar(ClienteAPI cliente,
                                                                   std::optional<QString> id,
                                                                   QString nombre,
                                                                   QList<CarrilEstructura> carriles)
{
    QPointer<BibliotecaEstructuras> yo(this);
    QList<QJsonObject> registros;
    for (const CarrilEstructura &carril : std::as_const(carriles))
        registros.append(carril.datos());
    QList<QJsonObject> puntos;
    if (!registros.isEmpty()) {
        for (const QJsonValue &punto : registros.constFirst().value(u"puntos").toArray())
            puntos.append(punto.toObject());
    }
    const EstructuraGuardada guardada
        = co_await cliente.guardarEstructura(std::move(id), std::move(nombre), puntos, registros);
    // Checked after the wait because the library may be gone by then; the id is returned either
    // way.
    if (yo)
        yo->ponerBiblioteca(guardada.biblioteca);
    co_return guardada.id;
}

QCoro::Task<> BibliotecaEstructuras::eliminar(ClienteAPI cliente, QString id)
{
    if (id.isEmpty())
        throw Error(tr("Esta estructura no se puede eliminar: no tiene identificador."));
    QPointer<BibliotecaEstructuras> yo(this);
    const QList<QJsonObject> biblioteca = co_await cliente.eliminarEstructura(id);
    if (yo)
        yo->ponerBiblioteca(biblioteca);
}

void BibliotecaEstructuras::ponerBiblioteca(const QList<QJsonObject> &biblioteca)
{
    // Taking a fresh number puts this list ahead of pending loads: a load holding 4 loses to a
    // replacement numbered 5, while a load started afterwards gets 6 and applies.
    m_vigente = ++m_turno;
    m_biblioteca = biblioteca;
    Q_EMIT bibliotecaCambiada();
}

qsizetype BibliotecaEstructuras::totalPuntos(const std::optional<QJsonObject> &registro)
{
    qsizetype total = 0;
    for (const CarrilEstructura &carril : CarrilEstructura::de(registro))
        total += carril.puntos.size();
    return total;
}

QList<CarrilEstructura> BibliotecaEstructuras::carriles(const QJsonObject &datos) const
{
    const QJsonValue elegida = datos.value(u"estructura_narrativa");
    if (!elegida.isString() || elegida.toString().isEmpty())
        return {};
    if (elegida.toString() != u"personalizada") {
        const QJsonValue plantilla = m_plantillas.value(elegida.toString());
        return CarrilEstructura::de(plantilla.isObject() ? std::optional(plantilla.toObject())
                                                         : std::nullopt);
    }
    const QJsonValue idValor = datos.value(u"estructura_narrativa_personalizada_id");
    const std::optional<QString> id
        = idValor.isString() ? std::optional(idValor.toString()) : std::nullopt;
    for (const QJsonObject &propia : m_biblioteca) {
        const QJsonValue suyo = propia.value(u"id");
        const std::optional<QString> idPropio
            = suyo.isString() ? std::optional(suyo.toString()) : std::nullopt;
        // Two empty optionals compare equal, so a choice without a string id matches the first
        // structure that also lacks one.
        if (idPropio == id)
            return CarrilEstructura::de(propia);
    }
    return {};
}
