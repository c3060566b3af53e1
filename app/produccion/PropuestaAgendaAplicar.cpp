#include "PropuestaAgenda.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

using Item = CalendarioRodaje::Item;
using Tipo = CalendarioRodaje::Tipo;
using CambioFecha = CalendarioRodaje::CambioFecha;

std::optional<QString> texto(const QJsonValue &valor)
{
    return valor.isString() ? std::optional<QString>(valor.toString()) : std::nullopt;
}

bool vacioSinEspacios(const QString &texto)
{
    return std::all_of(texto.cbegin(), texto.cend(),
                       [](QChar c) { return c == u' ' || c == u'\t'; });
}

Renglon *primeraLinea(CalendarioRodaje &cal, const QString &id)
{
    const Renglon *linea = cal.renglon(id);
    if (!linea)
        return nullptr;
    return &cal.renglones[linea - cal.renglones.constData()];
}

// Where each id first stands in a list of strips.
QHash<QString, qsizetype> posiciones(const QList<Item> &items)
{
    QHash<QString, qsizetype> mapa;
    mapa.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!mapa.contains(items.at(i).id))
            mapa.insert(items.at(i).id, i);
    }
    return mapa;
}

// A map's keys in text order, so applying a proposal never depends on a hash's order.
template<typename Valor>
QStringList clavesOrdenadas(const QHash<QString, Valor> &mapa)
{
    QStringList claves = mapa.keys();
    claves.sort();
    return claves;
}

// Whole minutes of an estimate; what is not a finite number of minutes writes no time.
std::optional<qint64> minutosEnteros(double minutos)
{
    if (!std::isfinite(minutos))
        return std::nullopt;
    return qint64(std::clamp(minutos, 0.0, 9.0e15));
}

} // namespace

void PropuestaAgenda::aplicar(CalendarioRodaje &cal) const
{
    // Moves: to the proposed day, or back to the unscheduled column.
    QSet<QString> tocados;
    const QList<Item> todos = cal.todos();
    const QHash<QString, qsizetype> posicionDe = posiciones(todos);
    for (const QString &id : clavesOrdenadas(asignaciones)) {
        const AgendaRodaje::Asignacion &asignacion = asignaciones[id];
        if (asignacion.fecha)
            tocados.insert(*asignacion.fecha);
        const auto posicion = posicionDe.constFind(id);
        if (posicion == posicionDe.cend())
            continue;
        const Item *item = &todos.at(*posicion);
        if (item->fecha)
            tocados.insert(*item->fecha);
        cal.poner(id, CambioFecha::hacia(asignacion.fecha));
        if (!asignacion.fecha && item->tipo == Tipo::escena) {
            for (const qsizetype indice : cal.indicesDeMiembros(id))
                cal.renglones[indice].resto.remove(QStringLiteral("fechaRodaje"));
        }
    }

    // Shooting times, only where a line has none.
    if (guardarDuraciones) {
        for (const QString &id : clavesOrdenadas(duraciones)) {
            Renglon *linea = primeraLinea(cal, id);
            if (!linea
                || CalendarioRodaje::minutos(texto(linea->resto.value(u"tiempoRodaje"))) != 0)
                continue;
            if (const std::optional<qint64> minutos = minutosEnteros(duraciones[id].minutos))
                linea->resto.insert(QStringLiteral("tiempoRodaje"),
                                    CalendarioRodaje::tiempo(*minutos));
        }
    }

    // Summaries, only where a line has none; a line break counts as text.
    for (const QString &id : clavesOrdenadas(resumenes)) {
        Renglon *linea = primeraLinea(cal, id);
        if (linea && vacioSinEspacios(texto(linea->resto.value(u"resumen")).value_or(QString())))
            linea->resto.insert(QStringLiteral("resumen"), resumenes[id]);
    }

    // Banners: removed, retitled (a removed one is not), then the new ones after them.
    const QSet<QString> quitar(bannersQuitar.cbegin(), bannersQuitar.cend());
    QList<QJsonObject> actualizados;
    for (QJsonObject registro : std::as_const(cal.banners)) {
        const QString id = texto(registro.value(u"id")).value_or(QString());
        if (quitar.contains(id))
            continue;
        const auto titulo = bannersTexto.constFind(id);
        if (titulo != bannersTexto.constEnd())
            registro.insert(QStringLiteral("texto"), *titulo);
        actualizados.append(registro);
    }
    QHash<QString, double> ordenesNuevos;
    for (const QJsonObject &registro : banners) {
        actualizados.append(registro);
        const std::optional<QString> id = texto(registro.value(u"id"));
        if (!id || ordenesNuevos.contains(*id))
            continue;
        const QJsonValue orden = registro.value(u"orden");
        ordenesNuevos.insert(
            *id, orden.isDouble() && std::isfinite(orden.toDouble()) ? orden.toDouble() : 0.0);
        if (const std::optional<QString> fecha
            = CalendarioRodaje::fechaDe(registro.value(u"fecha")))
            tocados.insert(*fecha);
    }
    cal.banners = actualizados;
    for (const QJsonObject &registro : std::as_const(cal.banners)) {
        const std::optional<QString> id = texto(registro.value(u"id"));
        if (!id || !ordenesBanners.contains(*id))
            continue;
        if (const std::optional<QString> fecha
            = CalendarioRodaje::fechaDe(registro.value(u"fecha")))
            tocados.insert(*fecha);
    }

    // Every touched day renumbered from 0: what the proposal orders first, then the rest in
    // their old order. A day's renumbering changes only that day's strips, so the strips are
    // read by date once for all the days. The exception is an id that several strips carry (a
    // hand-edited configuration can repeat one): an edit by it reaches the first record with
    // it, which may stand on another day, so such a day is read afresh.
    QStringList fechas(tocados.cbegin(), tocados.cend());
    fechas.sort();
    QHash<QString, QList<Item>> porFecha;
    QHash<QString, int> veces;
    for (const Item &item : cal.todos()) {
        ++veces[item.id];
        if (item.fecha && tocados.contains(*item.fecha))
            porFecha[*item.fecha].append(item);
    }
    QSet<QString> repetidosRenumerados;
    for (const QString &fecha : std::as_const(fechas)) {
        const QList<Item> leidos = porFecha.value(fecha);
        const bool releer = std::any_of(leidos.cbegin(), leidos.cend(), [&](const Item &item) {
            return repetidosRenumerados.contains(item.id);
        });
        const QList<Item> delDia
            = releer ? cal.items(fecha) : CalendarioRodaje::delDia(leidos, fecha);
        QList<QPair<double, QString>> claves;
        for (const Item &item : delDia) {
            const double viejo = double(item.orden) + 1000;
            double clave = viejo;
            if (item.tipo == Tipo::banner) {
                clave = ordenesNuevos.value(item.id, ordenesBanners.value(item.id, viejo));
            } else if (ordenes.contains(item.id)) {
                clave = double(ordenes.value(item.id));
            } else if (asignaciones.contains(item.id)) {
                clave = asignaciones.value(item.id).orden;
            }
            claves.append({clave, item.id});
        }
        std::stable_sort(claves.begin(), claves.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < claves.size(); ++i) {
            cal.poner(claves.at(i).second, CambioFecha::igual(), i);
            if (veces.value(claves.at(i).second) > 1)
                repetidosRenumerados.insert(claves.at(i).second);
        }
    }
}
