/*
 * Builds each schedule proposal twice over generated calendars, once through PropuestaAgenda and
 * once through the slow model written here, and requires equal results. `referencia` holds the
 * list walks and its own way to apply a proposal; `modelo` builds a whole proposal on top of those
 * walks. In `modelo::armar` data goes from the movable strips to the engine's answer, then to the
 * touched days, the day headers and the summary figures. The test compares the small reads first,
 * then the proposals, then two calendar copies after applying the same proposal both ways.
 */
#include "produccion/PropuestaAgenda.h"

#include "CalendarioHostil.h"

#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The proposal's reads and writes, which look strips, records and lines up by id through
// indexes, give what a plain walk of the lists gives: the walk is written out here, step by step
// as the proposal's rules say, and both run on small calendars with every oddity a hand-edited
// configuration can hold. The proposal a build gives is compared with `modelo` below, which
// works each field out on its own from those walks and the engine's answer.
namespace referencia {

using Item = CalendarioRodaje::Item;
using Tipo = CalendarioRodaje::Tipo;
using CambioFecha = CalendarioRodaje::CambioFecha;

QString tr(const char *texto)
{
    return QCoreApplication::translate("PropuestaAgenda", texto);
}

// A value that is not a JSON string gives nullopt rather than an empty string, so a record with a
// missing or numeric id does not match a lookup by text id.
std::optional<QString> texto(const QJsonValue &valor)
{
    return valor.isString() ? std::optional<QString>(valor.toString()) : std::nullopt;
}

// Takes the first line with the id whatever its type. With a repeated id, an earlier line that is
// not a heading hides the heading behind it; `indicesDeMiembros` differs here, since it looks at
// headings alone.
const Renglon *primeraLinea(const CalendarioRodaje &cal, const QString &id)
{
    for (const Renglon &r : cal.renglones) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

bool esEncabezado(const Renglon &r)
{
    return r.tipo == u"scene_heading";
}

// Gives the group a scene effectively belongs to, or nullopt when the line is missing, omitted,
// names no group by text, or names one with no usable record.
std::optional<QJsonObject> grupoDe(const CalendarioRodaje &cal, const QString &escenaId)
{
    const Renglon *linea = primeraLinea(cal, escenaId);
    // Just the JSON value true counts as omitted; 1 or "true" leaves the scene in its group.
    if (!linea || linea->resto.value(u"omitida"_s) == QJsonValue(true))
        return std::nullopt;
    const std::optional<QString> id = texto(linea->resto.value(u"grupoEscenas"_s));
    if (!id)
        return std::nullopt;
    // An ignored record is passed over and the search goes on, so a later record with the same id
    // can still supply the group.
    for (const QJsonObject &registro : cal.grupos) {
        if (texto(registro.value(u"id"_s)) == id
            && registro.value(u"ignorado"_s) != QJsonValue(true))
            return registro;
    }
    return std::nullopt;
}

// Lists follow the order of the lines, not the order of the group records. A heading id that
// appears twice is appended twice, so two headings `a` in one group give [a, a].
QHash<QString, QStringList> miembrosPorGrupo(const CalendarioRodaje &cal)
{
    QHash<QString, QStringList> porGrupo;
    for (const Renglon &renglon : cal.renglones) {
        if (!esEncabezado(renglon))
            continue;
        if (const std::optional<QJsonObject> grupo = grupoDe(cal, renglon.id))
            porGrupo[grupo->value(u"id"_s).toString()].append(renglon.id);
    }
    // A group left with a single heading is dropped, which makes `miembros` treat that scene as
    // standing alone.
    porGrupo.removeIf([](const auto &entrada) { return entrada.value().size() < 2; });
    return porGrupo;
}

// The result has at least one id: the whole group when it kept two or more headings, otherwise the
// given id itself, even if no line carries it.
QStringList miembros(const CalendarioRodaje &cal, const QString &escenaId)
{
    if (const std::optional<QJsonObject> grupo = grupoDe(cal, escenaId)) {
        const QStringList lista = miembrosPorGrupo(cal).value(grupo->value(u"id"_s).toString());
        if (!lista.isEmpty())
            return lista;
    }
    return {escenaId};
}

// Turns members into positions in `renglones`, in member order. Each member gives its first
// heading, so [a, a] gives the same index twice, and an id without a heading gives none.
QList<qsizetype> indicesDeMiembros(const CalendarioRodaje &cal, const QString &id)
{
    QList<qsizetype> indices;
    for (const QString &miembro : miembros(cal, id)) {
        for (qsizetype i = 0; i < cal.renglones.size(); ++i) {
            if (cal.renglones.at(i).id == miembro && esEncabezado(cal.renglones.at(i))) {
                indices.append(i);
                break;
            }
        }
    }
    return indices;
}

// A scene strip is fixed as soon as one of its members is flagged, since the group moves as one. A
// duplicate answers for itself through its own record and does not inherit the flag of its scene.
bool fijado(const CalendarioRodaje &cal, const Item &item)
{
    switch (item.tipo) {
    case Tipo::escena:
        for (const QString &miembro : item.miembros) {
            const Renglon *linea = primeraLinea(cal, miembro);
            if (linea && CalendarioRodaje::bandera(linea->resto.value(u"fijadoCalendario"_s)))
                return true;
        }
        return false;
    case Tipo::duplicado: {
        const std::optional<QJsonObject> propio
            = CalendarioRodaje::registro(cal.duplicados, item.id);
        return propio && CalendarioRodaje::bandera(propio->value(u"fijado"_s));
    }
    case Tipo::banner:
        return false;
    }
    return false;
}

// An empty `unidades` means the list is read from the configuration here; callers that loop pass
// theirs to avoid reading it for each strip.
QString unidadDe(const CalendarioRodaje &cal, const Item &item, const QList<QJsonObject> &unidades)
{
    const QList<QJsonObject> lista
        = unidades.isEmpty() ? Desglose::unidades(cal.configuracion) : unidades;
    QJsonValue valor(QJsonValue::Undefined);
    const std::optional<QJsonObject> propio = item.tipo == Tipo::duplicado
        ? CalendarioRodaje::registro(cal.duplicados, item.id)
        : std::nullopt;
    // The test is on the key being present, not on its value: a duplicate whose `unidad` is null
    // keeps that null and does not fall back to the line of its scene.
    if (propio && propio->contains(u"unidad"_s)) {
        valor = propio->value(u"unidad"_s);
    } else if (item.escenaId) {
        if (const Renglon *linea = primeraLinea(cal, *item.escenaId))
            valor = linea->resto.value(u"unidad"_s);
    }
    // `Desglose::unidad` settles which unit the raw value stands for. A unit whose id is not text
    // comes out as an empty string.
    return texto(Desglose::unidad(valor, lista).value(u"id"_s)).value_or(QString());
}

// Returns a pointer into the list itself so `poner` can write in place. It must be used before the
// list is changed, because adding or removing records can move them.
QJsonObject *primero(QList<QJsonObject> &lista, const QString &id)
{
    for (QJsonObject &registro : lista) {
        if (texto(registro.value(u"id"_s)) == id)
            return &registro;
    }
    return nullptr;
}

// Writes a date, an order or both onto whatever the id names. Headings are tried first, then
// duplicates, then banners, so an id shared between kinds reaches the first of them only. An
// unknown id changes nothing.
void poner(CalendarioRodaje &cal, const QString &id, const CambioFecha &fecha,
           std::optional<qint64> orden = {})
{
    const bool esEscena
        = std::any_of(cal.renglones.cbegin(), cal.renglones.cend(),
                      [&id](const Renglon &r) { return r.id == id && esEncabezado(r); });
    if (esEscena) {
        // Each member heading gets the same date and order, which keeps a group together on one
        // day and at one place.
        for (const qsizetype indice : indicesDeMiembros(cal, id)) {
            QJsonObject &resto = cal.renglones[indice].resto;
            // Clearing a date removes the key from a scene's line, whereas a duplicate or banner
            // record below keeps the key with a null. The final comparison of the records would
            // show a mix-up between the two.
            if (fecha.cambia() && fecha.fecha())
                resto.insert(u"fechaRodaje"_s, *fecha.fecha());
            else if (fecha.cambia())
                resto.remove(u"fechaRodaje"_s);
            if (orden)
                resto.insert(u"ordenCalendario"_s, *orden);
        }
        return;
    }
    QJsonObject *registro = primero(cal.duplicados, id);
    if (!registro)
        registro = primero(cal.banners, id);
    if (!registro)
        return;
    if (fecha.cambia())
        registro->insert(u"fecha"_s,
                         fecha.fecha() ? QJsonValue(*fecha.fecha()) : QJsonValue(QJsonValue::Null));
    if (orden)
        registro->insert(u"orden"_s, *orden);
}

QList<Item> movibles(const CalendarioRodaje &cal, const PropuestaAgenda::Opciones &opciones)
{
    const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
    std::optional<QString> unidad;
    // Units filter strips only when there are at least two. Without a chosen unit the first one is
    // used, and if its id is not text no filter applies.
    if (unidades.size() >= 2) {
        if (opciones.unidad)
            unidad = opciones.unidad;
        else if (unidades.first().value(u"id"_s).isString())
            unidad = unidades.first().value(u"id"_s).toString();
    }
    QList<Item> lista;
    for (const Item &item : cal.todos()) {
        if (item.tipo == Tipo::banner || item.archivado || fijado(cal, item))
            continue;
        if (!opciones.todo() && item.fecha)
            continue;
        if (unidad && unidadDe(cal, item, unidades) != *unidad)
            continue;
        lista.append(item);
    }
    return lista;
}

// Gives 24 when the setting is missing, not a number or not finite.
int metaOctavos(const QJsonObject &configuracion)
{
    const QJsonValue valor = configuracion.value(u"calendario_meta_octavos"_s);
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return 24;
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // So 30.9 becomes 30 and 1e12 becomes 2147483647.
    return int(std::clamp(valor.toDouble(), -2147483648.0, 2147483647.0));
}

// Walks the calendar from the production start and keeps the days that can be shot. The result is
// empty when the start date is missing or unreadable, which `modelo::correr` reports as a failure.
QList<AgendaRodaje::Dia> diasDe(const CalendarioRodaje &cal, double minutosTotales,
                                const std::optional<QString> &ultimaFija)
{
    const std::optional<QString> inicioTexto
        = CalendarioRodaje::fechaDe(cal.configuracion.value(u"calendario_fecha_inicio_prod"_s));
    if (!inicioTexto)
        return {};
    const std::optional<QDateTime> inicio = CalendarioRodaje::dia(*inicioTexto);
    if (!inicio)
        return {};
    const std::optional<QString> fin
        = CalendarioRodaje::fechaDe(cal.configuracion.value(u"calendario_fecha_fin_rodaje"_s));
    const double capacidad = double(cal.capacidadJornada());
    const double minutos = std::isfinite(minutosTotales) && minutosTotales > 0 ? minutosTotales : 0;
    // Days are filled to 80% in this estimate, with five more to spare. With a capacity of 600,
    // 1000 minutes give 1000 / 480 = 2.08, rounded up to 3, plus 5: 8 days.
    const double necesarios = std::ceil(minutos / (capacidad * 0.8)) + 5;
    const int meta = metaOctavos(cal.configuracion);
    QList<AgendaRodaje::Dia> lista;
    bool anteriorAgregado = false;
    // The limit counts calendar days, so skipped days use it up too and the list can end before
    // `necesarios` is reached.
    for (int i = 0; i < 730; ++i) {
        const QDate fecha = inicio->date().addDays(i);
        if (!fecha.isValid())
            break;
        const QString texto = CalendarioRodaje::texto(QDateTime(fecha, QTime(0, 0), Qt::UTC));
        // With an end date set, the walk goes up to and including it, and the estimate is not
        // consulted. Without one it stops once there are enough days and the last fixed strip's
        // date has been passed, so that date is not cut off.
        if (fin) {
            if (*fin < texto)
                break;
        } else if (lista.size() >= necesarios && (!ultimaFija || *ultimaFija < texto)) {
            break;
        }
        // A day with a type set is not available for shooting. Resetting the flag here tells the
        // next listed day that the calendar day before it was not a shooting day.
        if (*inicioTexto > texto || cal.tipoDia(texto)) {
            anteriorAgregado = false;
            continue;
        }
        // Time taken by the date's banners comes off the capacity. Meals are skipped, so a meal
        // banner does not shorten the day.
        double minutosBanners = 0;
        for (const Item &item : cal.items(texto)) {
            if (item.tipo != Tipo::banner)
                continue;
            const std::optional<QJsonObject> registro
                = CalendarioRodaje::registro(cal.banners, item.id);
            if (!registro || CalendarioRodaje::esComida(*registro))
                continue;
            const QJsonValue tiempo = registro->value(u"tiempoEstimado"_s);
            minutosBanners += double(CalendarioRodaje::minutos(
                tiempo.isString() ? std::optional<QString>(tiempo.toString()) : std::nullopt));
        }
        // The remaining time does not go under 30 minutes: a capacity of 600 with 90 minutes of
        // banners gives 510, and with 590 minutes gives 30 rather than 10. The full capacity is
        // kept beside it.
        lista.append(AgendaRodaje::Dia {texto, std::max(capacidad - minutosBanners, 30.0),
                                        capacidad, meta, anteriorAgregado});
        anteriorAgregado = true;
    }
    return lista;
}

// QHash has no fixed iteration order. Sorting the keys fixes the order of writes, which matters
// when two ids reach the same line and the later write stays.
template<typename Valor>
QStringList clavesOrdenadas(const QHash<QString, Valor> &mapa)
{
    QStringList claves = mapa.keys();
    claves.sort();
    return claves;
}

Renglon *primeraLineaMutable(CalendarioRodaje &cal, const QString &id)
{
    for (Renglon &r : cal.renglones) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

// Only spaces and tabs count as blank, so a summary holding just a line break is kept. An empty
// text is blank too.
bool vacioSinEspacios(const QString &texto)
{
    return std::all_of(texto.cbegin(), texto.cend(),
                       [](QChar c) { return c == u' ' || c == u'\t'; });
}

// Applies a proposal in dependent steps: dates first, then durations and summaries, then the
// banner list, and last the renumbering of the touched days. The renumbering reads the days back
// from the calendar, so it must come after the dates and banners are in place.
void aplicar(const PropuestaAgenda &p, CalendarioRodaje &cal)
{
    // Dates whose strips are renumbered at the end: where strips arrive, where they leave, and
    // where a banner is new or gets a new place.
    QSet<QString> tocados;
    // Taken before the first write, so `item->fecha` below is still the date the strip had before
    // the proposal.
    const QList<Item> todos = cal.todos();
    for (const QString &id : clavesOrdenadas(p.asignaciones)) {
        const AgendaRodaje::Asignacion &asignacion = p.asignaciones[id];
        const auto item = std::find_if(todos.cbegin(), todos.cend(),
                                       [&id](const Item &i) { return i.id == id; });
        if (asignacion.fecha)
            tocados.insert(*asignacion.fecha);
        // An assignment for an id the calendar does not hold writes nothing, but its date has
        // already been added above and that day is still renumbered.
        if (item == todos.cend())
            continue;
        if (item->fecha)
            tocados.insert(*item->fecha);
        poner(cal, id, CambioFecha::hacia(asignacion.fecha));
        if (!asignacion.fecha && item->tipo == Tipo::escena) {
            for (const qsizetype indice : indicesDeMiembros(cal, id))
                cal.renglones[indice].resto.remove(u"fechaRodaje"_s);
        }
    }
    if (p.guardarDuraciones) {
        for (const QString &id : clavesOrdenadas(p.duraciones)) {
            Renglon *linea = primeraLineaMutable(cal, id);
            // A shooting time already entered is kept; only a line whose time reads as 0 minutes
            // receives the estimate.
            if (!linea
                || CalendarioRodaje::minutos(texto(linea->resto.value(u"tiempoRodaje"_s))) != 0)
                continue;
            const double minutos = p.duraciones[id].minutos;
            // Values that are not finite are skipped, and the clamp keeps the cast to qint64 in
            // range. The cast cuts fractions, so 95.7 is stored as 95 minutes.
            if (std::isfinite(minutos))
                linea->resto.insert(
                    u"tiempoRodaje"_s,
                    CalendarioRodaje::tiempo(qint64(std::clamp(minutos, 0.0, 9.0e15))));
        }
    }
    for (const QString &id : clavesOrdenadas(p.resumenes)) {
        Renglon *linea = primeraLineaMutable(cal, id);
        if (linea && vacioSinEspacios(texto(linea->resto.value(u"resumen"_s)).value_or(QString())))
            linea->resto.insert(u"resumen"_s, p.resumenes[id]);
    }
    const QSet<QString> quitar(p.bannersQuitar.cbegin(), p.bannersQuitar.cend());
    QList<QJsonObject> actualizados;
    // Iterates over copies and builds a new list, so removals and new titles leave the records
    // being read untouched. Surviving banners keep their order, and the new ones follow.
    for (QJsonObject registro : std::as_const(cal.banners)) {
        const QString id = texto(registro.value(u"id"_s)).value_or(QString());
        if (quitar.contains(id))
            continue;
        const auto titulo = p.bannersTexto.constFind(id);
        if (titulo != p.bannersTexto.constEnd())
            registro.insert(u"texto"_s, *titulo);
        actualizados.append(registro);
    }
    QHash<QString, double> ordenesNuevos;
    for (const QJsonObject &registro : p.banners) {
        actualizados.append(registro);
        const std::optional<QString> id = texto(registro.value(u"id"_s));
        // When new banners share an id the first one gives the order, and the date of the later
        // one is not added from here.
        if (!id || ordenesNuevos.contains(*id))
            continue;
        const QJsonValue orden = registro.value(u"orden"_s);
        ordenesNuevos.insert(
            *id, orden.isDouble() && std::isfinite(orden.toDouble()) ? orden.toDouble() : 0.0);
        if (const std::optional<QString> fecha
            = CalendarioRodaje::fechaDe(registro.value(u"fecha"_s)))
            tocados.insert(*fecha);
    }
    cal.banners = actualizados;
    // Runs over the finished list, so the days of existing banners that were given a new place are
    // renumbered as well, even if no strip moves there.
    for (const QJsonObject &registro : std::as_const(cal.banners)) {
        const std::optional<QString> id = texto(registro.value(u"id"_s));
        if (!id || !p.ordenesBanners.contains(*id))
            continue;
        if (const std::optional<QString> fecha
            = CalendarioRodaje::fechaDe(registro.value(u"fecha"_s)))
            tocados.insert(*fecha);
    }
    QStringList fechas(tocados.cbegin(), tocados.cend());
    fechas.sort();
    for (const QString &fecha : std::as_const(fechas)) {
        const QList<Item> delDia = cal.items(fecha);
        QList<QPair<double, QString>> claves;
        for (const Item &item : delDia) {
            // Adding 1000 puts items the proposal says nothing about behind the ones it places, in
            // their old order: an untouched strip of order 3 gets 1003 and sorts after a proposed
            // 12.
            const double viejo = double(item.orden) + 1000;
            double clave = viejo;
            // For a banner, the order of a new record comes before `ordenesBanners`, and the old
            // place is the last resort. For a strip, `ordenes` comes before the order inside its
            // assignment.
            if (item.tipo == Tipo::banner)
                clave = ordenesNuevos.value(item.id, p.ordenesBanners.value(item.id, viejo));
            else if (p.ordenes.contains(item.id))
                clave = double(p.ordenes.value(item.id));
            else if (p.asignaciones.contains(item.id))
                clave = p.asignaciones.value(item.id).orden;
            claves.append({clave, item.id});
        }
        // Equal keys keep the day order they had, so the sort has to be stable.
        std::stable_sort(claves.begin(), claves.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        // The fractional keys end here: keys -1, -0.5, 0 and 1 are stored as orders 0, 1, 2 and 3,
        // with the date left as it is.
        for (qsizetype i = 0; i < claves.size(); ++i)
            poner(cal, claves.at(i).second, CambioFecha::igual(), i);
    }
}

} // namespace referencia

// What a proposal must hold, stated field by field from what the proposal promises, over the
// engine's answer taken as it comes: the engine is a black box here too. Each field is worked out
// on its own from the calendar's plain reads (`items`, `registro`, the walks above), so a fault in
// the order the build does its work, in an index it keeps or in a table it shares between days
// shows up as a difference.
namespace modelo {

using Item = CalendarioRodaje::Item;
using Tipo = CalendarioRodaje::Tipo;

// Uses the translation context of PropuestaAgenda because the failure messages are compared as
// text with the ones the build returns.
QString tr(const char *texto)
{
    return QCoreApplication::translate("PropuestaAgenda", texto);
}

std::optional<QString> texto(const QJsonValue &valor)
{
    return valor.isString() ? std::optional<QString>(valor.toString()) : std::nullopt;
}

// Matches by id alone, so a strip that shares its id with a movable one counts as movable in
// `correr`.
bool contiene(const QList<Item> &items, const QString &id)
{
    return std::any_of(items.cbegin(), items.cend(), [&id](const Item &i) { return i.id == id; });
}

// What the engine is handed and what it answers.
struct Motor
{
    QList<Item> moviles;
    // The engine's strips by id, fixed and movable.
    QHash<QString, AgendaRodaje::Strip> strips;
    // Kept beside the strips because the engine's answer speaks in ids, and `armar` needs the
    // scene and the former date of a strip that found no day.
    QHash<QString, Item> items;
    AgendaRodaje::Resultado resultado;
};

// The engine sees the dated strips of the scheduled unit that may not move, as they are, and then
// the movable ones; the days it may use run from the start for the minutes all of them take.
std::optional<Motor> correr(const CalendarioRodaje &cal, const PropuestaAgenda::Opciones &opciones,
                            const QHash<QString, FilaEscena> &filas,
                            const QList<QJsonObject> &catalogo, const PropuestaAgenda::Motor &motor,
                            QString *fallo)
{
    Motor m;
    m.moviles = referencia::movibles(cal, opciones);
    if (m.moviles.isEmpty()) {
        *fallo = opciones.todo() ? tr("No hay strips que se puedan mover: todos están fijados.")
                                 : tr("No hay strips por asignar.");
        return std::nullopt;
    }
    const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
    // With fewer than two units there is no unit filter. Otherwise this follows the same choice as
    // `referencia::movibles`, so fixed and movable strips belong to the same unit.
    const std::optional<QString> unidad = unidades.size() < 2 ? std::nullopt
        : opciones.unidad                                     ? opciones.unidad
                          : texto(unidades.first().value(u"id"_s));
    QList<Item> fijos;
    for (const Item &item : cal.todos()) {
        // Includes strips that are dated but not flagged as fixed when only undated ones are being
        // scheduled: they were left out of `moviles`, yet they still take up room on their day.
        const bool quieto = item.tipo != Tipo::banner && !item.archivado && item.fecha
            && !contiene(m.moviles, item.id);
        if (quieto && (!unidad || referencia::unidadDe(cal, item, unidades) == *unidad))
            fijos.append(item);
    }
    // A scene's number for the engine is its place among the headings, counted from 0.
    QHash<QString, int> numeros;
    QStringList encabezados;
    for (const Renglon &r : cal.renglones) {
        if (r.tipo == u"scene_heading")
            encabezados.append(r.id);
    }
    // Going backwards lets the first heading of a repeated id win, since the last insert replaces
    // the others. For headings a, b, a the inserts are a=2, b=1, a=0, which leaves a=0 and b=1.
    for (qsizetype i = encabezados.size() - 1; i >= 0; --i)
        numeros.insert(encabezados.at(i), int(i));

    QList<AgendaRodaje::Strip> strips;
    double minutos = 0;
    std::optional<QString> ultimaFija;
    // Fixed strips go first, and `minutos` adds up both kinds, so the number of days requested
    // also covers work already placed.
    for (const Item &item : fijos + m.moviles) {
        const bool fijo = !contiene(m.moviles, item.id);
        strips.append(PropuestaAgenda::stripDe(cal, item, {}, filas, catalogo, {}, numeros, fijo));
        // An id given twice stands for the strip given last, as in the engine's answer.
        m.strips.insert(item.id, strips.last());
        m.items.insert(item.id, item);
        minutos += strips.last().minutos;
        // The latest fixed date, compared as text. `diasDe` needs it to keep the list running past
        // that day when there is no end date.
        if (fijo)
            ultimaFija = std::max(ultimaFija.value_or(QString()), *item.fecha);
    }
    const QList<AgendaRodaje::Dia> dias = referencia::diasDe(cal, minutos, ultimaFija);
    if (dias.isEmpty()) {
        *fallo = tr("No hay días de rodaje entre el inicio y el fin del rodaje (sin días libres, "
                    "de viaje ni feriados).");
        return std::nullopt;
    }
    // Nothing is ever unavailable in these runs.
    m.resultado = motor(
        strips, dias, [](const QString &, const QString &) { return true; }, opciones.prioridad, 1);
    return m;
}

// The banner records of a date's strips, in day order, each the first record of its id.
QList<QJsonObject> bannersDe(const CalendarioRodaje &cal, const QList<Item> &delDia)
{
    QList<QJsonObject> lista;
    for (const Item &item : delDia) {
        if (item.tipo != Tipo::banner)
            continue;
        if (const std::optional<QJsonObject> r = CalendarioRodaje::registro(cal.banners, item.id))
            lista.append(*r);
    }
    return lista;
}

// `marca` is the name of the flag that tells the kinds of banner apart; it is set to true as a key
// of the record, `comida` for a meal or `diaRodaje` for a day header.
QJsonObject nuevo(const QString &texto, const QString &tiempo, const QString &color,
                  const QString &fecha, const QJsonValue &orden, const QString &marca)
{
    // The id is random; the comparison numbers new banners in order.
    return {{u"id"_s, u"?"_s},   {u"texto"_s, texto}, {u"tiempoEstimado"_s, tiempo},
            {u"color"_s, color}, {u"fecha"_s, fecha}, {u"orden"_s, orden},
            {marca, true}};
}

// One touched day: the engine's strips of that day in its order, meals fitted in when the day is
// long, each meal banner just before the strip it precedes, and the day's other banners at the
// same share of the day as before, just before a strip.
void dia(const CalendarioRodaje &cal, const PropuestaAgenda::Opciones &opciones,
         const PropuestaAgenda::Textos &textos, const Motor &m, const QString &fecha,
         PropuestaAgenda &p)
{
    // Holds fixed and movable strips alike, as the engine answers for both. Sorting pairs breaks
    // equal orders by id, so the result does not depend on the hash.
    QList<QPair<int, QString>> colocadas;
    for (auto it = m.resultado.asignaciones.cbegin(); it != m.resultado.asignaciones.cend(); ++it) {
        if (it->fecha == fecha && m.strips.contains(it.key()))
            colocadas.append({it->orden, it.key()});
    }
    std::sort(colocadas.begin(), colocadas.end());
    QStringList orden;
    for (const auto &colocada : std::as_const(colocadas))
        orden.append(colocada.second);

    const QList<Item> antes = cal.items(fecha);
    const QList<QJsonObject> banners = bannersDe(cal, antes);
    const QJsonValue comidaGuardada = cal.configuracion.value(u"calendario_comida_minutos"_s);
    // A missing or non-numeric setting means 60 minutes. A number of 0 or less ends up as 0, which
    // turns the meal step off for the day.
    const qint64 comida = comidaGuardada.isDouble()
        ? std::max<qint64>(CalendarioRodaje::entero(comidaGuardada), 0)
        : 60;
    QStringList comidasAntesDe;
    // Meals without a text id stay in the list as nullopt so the k-th entry still matches the k-th
    // meal of the day.
    QList<std::optional<QString>> comidasDelDia;
    if (opciones.comidas && comida > 0) {
        QList<AgendaRodaje::EscenaComida> escenas;
        for (const QString &id : std::as_const(orden))
            escenas.append({id, m.strips.value(id).minutos, m.strips.value(id).momento});
        const AgendaRodaje::Comidas repartidas
            = AgendaRodaje::repartirComidas(escenas, AgendaRodaje::limiteComida);
        orden.clear();
        // The split may return the strips in another order, and that order replaces the engine's
        // from here on. Ids that are not strips are left out so they take no place.
        for (const QString &id : repartidas.orden) {
            if (m.strips.contains(id))
                orden.append(id);
        }
        comidasAntesDe = repartidas.comidasAntesDe;
        for (const QJsonObject &banner : banners) {
            if (CalendarioRodaje::esComida(banner))
                comidasDelDia.append(texto(banner.value(u"id"_s)));
        }
    }
    // The final place goes into `ordenes` for fixed and movable strips; only movable ones also
    // have an assignment to correct. It must run after the meals have settled the order.
    for (int i = 0; i < orden.size(); ++i) {
        p.ordenes.insert(orden.at(i), i);
        if (p.asignaciones.contains(orden.at(i)))
            p.asignaciones[orden.at(i)].orden = i;
    }
    for (int k = 0; k < comidasAntesDe.size(); ++k) {
        // Half a step puts the meal between two strips: before the strip at 3 it gets 2.5. If the
        // named strip is not in the order, indexOf gives -1, the maximum turns it into 0 and the
        // meal goes first, at -0.5.
        const double lugar = std::max<qsizetype>(orden.indexOf(comidasAntesDe.at(k)), 0) - 0.5;
        // The day's k-th meal moves there; a meal record without a text id cannot be named in
        // the proposal, so a new meal is made as when the day has too few.
        if (k < comidasDelDia.size() && comidasDelDia.at(k)) {
            p.ordenesBanners.insert(*comidasDelDia.at(k), lugar);
            continue;
        }
        p.banners.append(nuevo(textos.comida, CalendarioRodaje::tiempo(comida), u"#8b5e3c"_s, fecha,
                               lugar, u"comida"_s));
    }
    // Meals not used above pass through here like other banners. Those already in `ordenesBanners`
    // are skipped, so their place before a strip stays.
    for (const QJsonObject &banner : banners) {
        const std::optional<QString> id = texto(banner.value(u"id"_s));
        if (!id || p.ordenesBanners.contains(*id))
            continue;
        qsizetype dondeEstaba = 0;
        // The position counts all items of the former day, banners included, just as the divisor
        // below does.
        while (dondeEstaba < antes.size() && antes.at(dondeEstaba).id != *id)
            ++dondeEstaba;
        if (dondeEstaba == antes.size())
            dondeEstaba = 0;
        // The maximum with 1 avoids dividing by zero on a day without items.
        const double parte = double(dondeEstaba) / double(std::max<qsizetype>(antes.size(), 1));
        // A banner third of 8 items had a share of 2 / 8 = 0.25. With 6 strips now, 1.5 rounds to
        // 2 and it gets 1.75, just before the strip at 2. Subtracting 0.25 keeps it apart from a
        // meal, which would sit at 1.5.
        p.ordenesBanners.insert(*id, std::round(parte * double(orden.size())) - 0.25);
    }
}

// Day headers: the dates holding strips once the proposal is applied are numbered in order; a
// header already on such a date takes its number, a date without one gets a new header, and a
// header on a date left without strips goes.
void encabezados(const CalendarioRodaje &cal, const PropuestaAgenda::Textos &textos,
                 PropuestaAgenda &p)
{
    // Considers strips of all units, fixed ones too, because day numbers run over the whole shoot.
    // A strip with an assignment counts on its proposed date, the others on the date they have.
    QStringList fechas;
    for (const Item &item : cal.todos()) {
        if (item.tipo == Tipo::banner || item.archivado)
            continue;
        const std::optional<QString> fecha
            = p.asignaciones.contains(item.id) ? p.asignaciones.value(item.id).fecha : item.fecha;
        if (fecha && !fechas.contains(*fecha))
            fechas.append(*fecha);
    }
    fechas.sort();
    for (const QJsonObject &banner : cal.banners) {
        const std::optional<QString> fecha = texto(banner.value(u"fecha"_s));
        const std::optional<QString> id = texto(banner.value(u"id"_s));
        // Archived headers are left alone, and one without a text id cannot be named in the
        // proposal, so neither is removed.
        if (fecha && id && banner.value(u"archivado"_s) != QJsonValue(true)
            && PropuestaAgenda::esDiaRodaje(banner) && !fechas.contains(*fecha))
            p.bannersQuitar.append(*id);
    }
    for (int i = 0; i < fechas.size(); ++i) {
        QString titulo = textos.dia;
        titulo.replace(u":numero"_s, QString::number(i + 1));
        const QList<QJsonObject> delDia = bannersDe(cal, cal.items(fechas.at(i)));
        // Only the first header of a date is used; further ones on the same date are neither
        // renamed nor removed.
        const auto encabezado
            = std::find_if(delDia.cbegin(), delDia.cend(), &PropuestaAgenda::esDiaRodaje);
        const std::optional<QString> id
            = encabezado != delDia.cend() ? texto(encabezado->value(u"id"_s)) : std::nullopt;
        // Covers both a date without a header and one whose header has no text id: either way a
        // new header is added with order -1, ahead of strips that start at 0.
        if (!id) {
            p.banners.append(nuevo(titulo, QString(), u"#3f3f46"_s, fechas.at(i), QJsonValue(-1),
                                   u"diaRodaje"_s));
            continue;
        }
        // The title is listed only when it changes, so a header that already has the right number
        // adds no entry to `bannersTexto`.
        if (texto(encabezado->value(u"texto"_s)) != titulo)
            p.bannersTexto.insert(*id, titulo);
        // Replaces the place `dia` may have given this banner as an ordinary one, which is why
        // `encabezados` has to run after the days.
        p.ordenesBanners.insert(*id, -1);
    }
}

// The figures the user judges a proposal by, over the days it touches.
void cifras(const QList<AgendaRodaje::ResumenDia> &resumenes, const QSet<QString> &tocados,
            PropuestaAgenda &p)
{
    double octavos = 0;
    for (qsizetype i = 0; i < resumenes.size(); ++i) {
        const AgendaRodaje::ResumenDia &r = resumenes.at(i);
        const bool tocado = tocados.contains(r.fecha);
        // A rest lies between two summaries, so it counts if either side is touched. This is
        // tested before untouched days are skipped; otherwise the rest ahead of the first touched
        // day would be lost.
        const bool siguiente
            = i + 1 < resumenes.size() && tocados.contains(resumenes.at(i + 1).fecha);
        if (r.descansoSiguiente && (tocado || siguiente))
            ++p.descansos;
        if (!tocado)
            continue;
        // Keeps the first touched date it meets while `ultimoDia` is overwritten each time, so
        // both follow the order of the summaries.
        p.primerDia = p.primerDia.value_or(r.fecha);
        p.ultimoDia = r.fecha;
        ++p.dias;
        octavos += double(r.octavos);
        p.jornadasLargas += r.larga ? 1 : 0;
        // Changes of location are one fewer than the locations of the day: three locations mean
        // two moves.
        p.mudanzas += r.locaciones - 1;
    }
    // With no touched day the average is 0 instead of a division by zero. The summed eighths cover
    // touched days only.
    p.octavosPorDia = p.dias == 0 ? 0 : octavos / p.dias;
}

// Returns either a proposal or a failure text, not both. The steps run in the order the data
// needs: assignments give the touched dates, `dia` corrects the orders in those assignments, and
// `encabezados` reads their dates and overrides banner places.
PropuestaAgenda::Armado
armar(const CalendarioRodaje &cal, const PropuestaAgenda::Opciones &opciones,
      const QHash<QString, FilaEscena> &filas, const QList<QJsonObject> &catalogo,
      const PropuestaAgenda::Textos &textos, const PropuestaAgenda::Motor &motor)
{
    QString fallo;
    const std::optional<Motor> m = correr(cal, opciones, filas, catalogo, motor, &fallo);
    if (!m)
        return {std::nullopt, fallo};

    PropuestaAgenda p;
    p.semilla = 1;
    p.guardarDuraciones = opciones.guardarDuraciones;
    // Taken from the calendar as it was given; the model does not write to `cal` at any point.
    p.firma = PropuestaAgenda::firmaDe(cal);

    // Where the movable strips go: the engine's day, except that a dated strip the engine left
    // without a day keeps its own. The days that change are the ones strips arrive at and, when
    // every strip may move, the ones they leave.
    QSet<QString> tocados;
    for (const Item &item : m->moviles) {
        if (!m->resultado.asignaciones.contains(item.id))
            continue;
        const AgendaRodaje::Asignacion a = m->resultado.asignaciones.value(item.id);
        // Without an assignment the strip's present date stands, both in `encabezados` and when
        // the proposal is applied. Its day is not marked as touched on its account.
        if (!a.fecha && item.fecha)
            continue;
        p.asignaciones.insert(item.id, a);
        // `movidos` counts strips whose date changes, including those that had none. A strip that
        // only changes place within its day is not counted.
        if (a.fecha && a.fecha != item.fecha) {
            tocados.insert(*a.fecha);
            ++p.movidos;
        }
    }
    for (const Item &item : m->moviles) {
        // Runs for strips that stay on their day as well, so with the full scope a day is
        // reordered even when its strips do not change date.
        if (opciones.todo() && item.fecha && p.asignaciones.contains(item.id))
            tocados.insert(*item.fecha);
    }

    // The dates are sorted so that `dia` appends new banners by date. `numerada` names them by
    // position, and a different order would make equal proposals compare as different.
    QStringList dias(tocados.cbegin(), tocados.cend());
    dias.sort();
    for (const QString &fecha : std::as_const(dias))
        dia(cal, opciones, textos, *m, fecha, p);
    if (opciones.diasRodaje)
        encabezados(cal, textos, p);
    cifras(m->resultado.resumenDias, tocados, p);

    for (const AgendaRodaje::Espera &e : m->resultado.espera) {
        // Only positive waits are listed, and no more than five, in the order the engine gave
        // them.
        if (e.espera <= 0 || p.espera.size() == 5)
            continue;
        std::optional<QString> nombre;
        // The first catalogue record with the id settles the name. If there is none, or its name
        // is not text, the id is used without its 7-character prefix: `nombre:ana` becomes `ana`.
        for (const QJsonObject &registro : catalogo) {
            if (texto(registro.value(u"id"_s)) == e.id) {
                nombre = texto(registro.value(u"nombre"_s));
                break;
            }
        }
        const QString suelto = e.id.startsWith(u"nombre:"_s) ? e.id.mid(7) : e.id;
        p.espera.append({DayOutOfDays::nombrePropio(nombre.value_or(suelto)), e.trabaja, e.espera});
    }
    // A strip no day took, with the number of its scene and whether it had a date.
    for (const AgendaRodaje::SinLugar &s : m->resultado.sinLugar) {
        // An id that was not handed to the engine gives an empty item, and so an entry with no
        // scene number.
        const Item item = m->items.value(s.id);
        const QString numero = item.escenaId && filas.contains(*item.escenaId)
            ? filas.value(*item.escenaId).numero
            : QString();
        p.sinLugar.append({s.id, numero, s.motivo, item.fecha.has_value()});
    }
    return {p, std::nullopt};
}

} // namespace modelo

namespace {

using Item = CalendarioRodaje::Item;

// Turns each item into one line of text, so a failed comparison shows which id, type, date, order
// or member differs.
QStringList descritos(const QList<Item> &items)
{
    QStringList lista;
    for (const Item &item : items) {
        lista.append(item.id + u'|' + QString::number(int(item.tipo)) + u'|'
                     + item.fecha.value_or(u"-"_s) + u'|' + QString::number(item.orden) + u'|'
                     + item.miembros.join(u','));
    }
    return lista;
}

// New banners carry random ids: numbered in order, two proposals compare.
PropuestaAgenda numerada(PropuestaAgenda propuesta)
{
    for (qsizetype i = 0; i < propuesta.banners.size(); ++i)
        propuesta.banners[i].insert(u"id"_s, QString(u"nuevo-"_s + QString::number(i)));
    return propuesta;
}

// Sets just these three options; the rest, such as meals and saved durations, keep the defaults of
// `Opciones`.
PropuestaAgenda::Opciones opciones(const QString &alcance, std::optional<QString> unidad,
                                   bool diasRodaje)
{
    PropuestaAgenda::Opciones o;
    o.alcance = alcance;
    o.unidad = std::move(unidad);
    o.diasRodaje = diasRodaje;
    return o;
}

const PropuestaAgenda::Textos textos {u"COMIDA"_s, u"Día :numero"_s};

} // namespace

// A single data-driven test; a failing row names the seed and whether the oddities were on, which
// is enough to generate the same calendar again.
class tst_PropuestaAgendaReferencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Adds 20 rows: ten seeds, each with and without oddities. Sizes grow with the seed, from 27
    // scenes, 9 duplicates and 11 banners up to 90, 90 and 110.
    void igualQueRecorrerLasListas_data()
    {
        QTest::addColumn<int>("escenas");
        QTest::addColumn<int>("duplicados");
        QTest::addColumn<int>("banners");
        QTest::addColumn<bool>("rarezas");
        for (quint32 semilla = 1; semilla <= 10; ++semilla) {
            for (const bool rarezas : {false, true}) {
                QTest::addRow("semilla %u%s", semilla, rarezas ? " con rarezas" : "")
                    << int(20 + semilla * 7) << int(semilla * 9) << int(semilla * 11) << rarezas;
            }
        }
    }
    // Goes from the small reads to the full build, so a fault in a lookup shows up in its own
    // comparison before it surfaces as a different proposal.
    void igualQueRecorrerLasListas()
    {
        QFETCH(int, escenas);
        QFETCH(int, duplicados);
        QFETCH(int, banners);
        QFETCH(bool, rarezas);
        // Derived from the row's own figures, so a row gives the same calendar on each run. The
        // first row has 27 * 31 + 9 = 846, and its twin with oddities 853.
        const quint32 semilla = quint32(escenas * 31 + duplicados + (rarezas ? 7 : 0));
        const CalendarioHostil::Calendario c
            = CalendarioHostil::crear({escenas, duplicados, banners, rarezas, semilla});
        const CalendarioRodaje &cal = c.cal;
        // If two rows share an id the later one stays; both builds receive this same map, so they
        // see the same choice.
        QHash<QString, FilaEscena> filas;
        for (const FilaEscena &fila : c.filas)
            filas.insert(fila.id, fila);

        // Groups and members, for every heading.
        for (const Renglon &r : cal.renglones) {
            if (r.tipo != u"scene_heading")
                continue;
            QCOMPARE(cal.miembros(r.id), referencia::miembros(cal, r.id));
            QCOMPARE(cal.indicesDeMiembros(r.id), referencia::indicesDeMiembros(cal, r.id));
        }
        QCOMPARE(cal.miembrosPorGrupo(), referencia::miembrosPorGrupo(cal));
        const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
        for (const Item &item : cal.todos()) {
            QCOMPARE(cal.fijado(item), referencia::fijado(cal, item));
            QCOMPARE(cal.unidadDe(item, unidades), referencia::unidadDe(cal, item, unidades));
        }

        for (const QString &alcance : {u"todo"_s, u"por-asignar"_s}) {
            // `u2` is asked for by name whether or not the calendar has such a unit. Day headers
            // are turned on in those runs only, so both settings get exercised.
            for (const std::optional<QString> &unidad :
                 {std::optional<QString>(), std::optional(u"u2"_s)}) {
                const PropuestaAgenda::Opciones o = opciones(alcance, unidad, unidad.has_value());
                QCOMPARE(descritos(PropuestaAgenda::movibles(cal, o)),
                         descritos(referencia::movibles(cal, o)));

                const PropuestaAgenda::Armado nuevo
                    = PropuestaAgenda::armar({.cal = cal,
                                              .opciones = o,
                                              .filas = filas,
                                              .catalogo = c.catalogo,
                                              .textos = textos,
                                              .motor = CalendarioHostil::motorEnTurno()});
                const PropuestaAgenda::Armado viejo = modelo::armar(
                    cal, o, filas, c.catalogo, textos, CalendarioHostil::motorEnTurno());
                // The failure text and the presence of a proposal are compared first. QCOMPARE
                // leaves the test on a mismatch, so past these lines either both proposals exist
                // or neither does, and reading `*viejo.propuesta` is valid.
                QCOMPARE(nuevo.fallo, viejo.fallo);
                QCOMPARE(nuevo.propuesta.has_value(), viejo.propuesta.has_value());
                if (!nuevo.propuesta)
                    continue;
                PropuestaAgenda propuesta = numerada(*nuevo.propuesta);
                QVERIFY(propuesta == numerada(*viejo.propuesta));

                // With durations and summaries to write, applied to two copies.
                const QStringList escenasMovidas
                    = PropuestaAgenda::sinTiempo(cal, PropuestaAgenda::movibles(cal, o));
                propuesta.duraciones = PropuestaAgenda::duracionesDe(cal, escenasMovidas, filas);
                // Summaries are added for all strips that lack one, not just the moved ones, so
                // that step is also tested on lines the proposal leaves where they are.
                for (const QString &id : PropuestaAgenda::sinResumen(cal, cal.todos()))
                    propuesta.resumenes.insert(id, u"Resumen de "_s + id);
                // The same proposal is applied to two separate copies; `cal` stays as it was for
                // the next scope and unit.
                CalendarioRodaje aplicado = cal;
                propuesta.aplicar(aplicado);
                CalendarioRodaje esperado = cal;
                referencia::aplicar(propuesta, esperado);
                QCOMPARE(aplicado.renglones, esperado.renglones);
                QCOMPARE(aplicado.duplicados, esperado.duplicados);
                QCOMPARE(aplicado.banners, esperado.banners);
                QCOMPARE(aplicado.cambiosConfiguracion(), esperado.cambiosConfiguracion());
            }
        }

        // Tests the day list on its own: 0 minutes asks for just the 5 spare days, the larger
        // amounts for more, and a last fixed date makes the walk go past that date if there is no
        // end date.
        for (const double minutos : {0.0, 600.0, 50000.0}) {
            for (const std::optional<QString> &ultima :
                 {std::optional<QString>(), std::optional(CalendarioHostil::fecha(40))}) {
                QVERIFY(PropuestaAgenda::diasDe(cal, minutos, ultima)
                        == referencia::diasDe(cal, minutos, ultima));
            }
        }
    }
};

REGISTRAR_PRUEBA(tst_PropuestaAgendaReferencia)
#include "tst_PropuestaAgendaReferencia.moc"
