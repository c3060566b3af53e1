/*
 * Builds a scheduling proposal from a calendar without changing it: the movable strips, the fixed
 * strips around them and the candidate days go to an engine, and its answer becomes dates, an
 * order within the day, banner edits and summary figures. The steps share one working record that
 * holds the input, the strips, the engine's answer and the set of touched dates, and they fill it
 * in sequence, so their order matters. Positions are worked out per touched date; meals, day
 * headers and other banners get fractional or negative orders that place them between or before
 * strips numbered from 0. Those orders become whole numbers when the proposal is applied to a
 * calendar.
 */
#include "PropuestaAgenda.h"

#include "comun/Blancos.h"
#include "comun/Numeros.h"
#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

using Item = CalendarioRodaje::Item;
using Tipo = CalendarioRodaje::Tipo;

// Translates under the fixed context "PropuestaAgenda", because these free functions have no class
// of their own to supply one.
QString tr(const char *texto)
{
    return QCoreApplication::translate("PropuestaAgenda", texto);
}

// Tells a stored text from a missing or non-text value. Two missing values compare equal as
// optionals, so callers that match ids must first check that they hold one.
std::optional<QString> textoArmado(const QJsonValue &valor)
{
    return valor.isString() ? std::optional<QString>(valor.toString()) : std::nullopt;
}

const Renglon *primeraLineaArmado(const CalendarioRodaje &cal, const QString &id)
{
    return cal.renglon(id);
}

// The cast number's weight: leads weigh most.
double pesoDe(const std::optional<QJsonObject> &registro)
{
    // An actor without a catalogue record gets the lowest weight, the same as one whose number
    // cannot be read or is 0.
    if (!registro)
        return 1;
    const QJsonValue valor = registro->value(u"personajeId");
    std::optional<std::int64_t> numero;
    // The number may be stored as text or as a JSON number. The clamp comes before the cast
    // because converting a double outside the integer's range is undefined behaviour.
    if (valor.isString())
        numero = Numeros::entero(valor.toString());
    else if (valor.isDouble() && std::isfinite(valor.toDouble()))
        numero = std::int64_t(std::clamp(valor.toDouble(), -1e15, 1e15));
    if (!numero || *numero == 0)
        return 1;
    // Numbers 1 to 3 weigh 3, 4 to 8 weigh 2 and from 9 on 1. So number 3 gives 3, number 8 gives
    // 2 and number 9 gives 1.
    if (*numero < 4)
        return 3;
    if (*numero <= 8)
        return 2;
    return 1;
}

// The catalogue record of a cast element. Only a text id matches: an element that names no
// record is nobody's, so uncatalogued cast members never merge into one record.
std::optional<QJsonObject> registroDeReparto(const QList<QJsonObject> &catalogo,
                                             const QJsonObject &elemento)
{
    const std::optional<QString> id = textoArmado(elemento.value(u"catalogoId"));
    // Without this return, an element with no id would equal the first record with no text id,
    // since both sides would be empty optionals.
    if (!id)
        return std::nullopt;
    for (const QJsonObject &registro : catalogo) {
        if (textoArmado(registro.value(u"id")) == id)
            return registro;
    }
    return std::nullopt;
}

// Adds with saturation instead of overflowing. A sum can overflow only when both operands have the
// same sign, so the sign of the first one tells which limit to return.
qint64 sumarArmado(qint64 a, qint64 b)
{
    qint64 suma = 0;
    if (__builtin_add_overflow(a, b, &suma))
        return a > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return suma;
}

// Halves away from zero.
double redondeado(double valor)
{
    return std::round(valor);
}

// Makes a banner record with a fresh id. The last argument is the key set to true that marks the
// kind, "comida" for meals and "diaRodaje" for day headers. The order is a JSON value because it
// may be a fraction such as 2.5, which holds just until the day is renumbered on applying.
QJsonObject bannerNuevo(const QString &texto, const QString &tiempo, const QString &color,
                        const QString &fecha, const QJsonValue &orden, const QString &marca)
{
    QJsonObject banner;
    banner.insert(QStringLiteral("id"), QString(QStringLiteral("b") + Renglon::nuevoId()));
    banner.insert(QStringLiteral("texto"), texto);
    banner.insert(QStringLiteral("tiempoEstimado"), tiempo);
    banner.insert(QStringLiteral("color"), color);
    banner.insert(QStringLiteral("fecha"), fecha);
    banner.insert(QStringLiteral("orden"), orden);
    banner.insert(marca, true);
    return banner;
}

// The day's banner records, in day order; items without a record are dropped.
QList<QJsonObject> bannersDelDia(const CalendarioRodaje &cal, const QList<Item> &delDia)
{
    QList<QJsonObject> lista;
    for (const Item &item : delDia) {
        if (item.tipo != Tipo::banner)
            continue;
        if (const QJsonObject *registro = cal.banner(item.id))
            lista.append(*registro);
    }
    return lista;
}

// What the steps of one build share: the input, the strips the engine was given and its answer.
struct Corrida
{
    // Keeps a reference to the input, not a copy, so the input must outlive this object.
    explicit Corrida(const PropuestaAgenda::Entrada &e)
        : entrada(e)
    { }

    const PropuestaAgenda::Entrada &entrada;
    // Every strip of the calendar, read once.
    QList<Item> todos;
    // The strips that may change date, with their ids apart for quick membership tests. Both must
    // be filled before the strips are prepared, since that step leaves these ids out of the fixed
    // ones.
    QList<Item> moviles;
    QSet<QString> idsMoviles;
    // The engine's strips: the fixed ones first, then the movable ones.
    QList<AgendaRodaje::Strip> strips;
    // Lookups by strip id for the steps after the engine has run, whose answers carry ids alone.
    // If an id is repeated, the last strip inserted wins, and movable ones are inserted after the
    // fixed ones.
    QHash<QString, Item> itemDe;
    QHash<QString, AgendaRodaje::Strip> stripPorId;
    // The total minutes and the latest fixed date are inputs for choosing the candidate days, so
    // they have to be complete before that call.
    double minutosTotales = 0;
    std::optional<QString> ultimaFija;
    AgendaRodaje::Resultado resultado;
    // The dates whose strips the proposal reorders.
    QSet<QString> tocados;
};

// The unit to schedule, as the movable strips were chosen: none with fewer than two units.
std::optional<QString> unidadAgendada(const QList<QJsonObject> &unidades,
                                      const PropuestaAgenda::Opciones &opciones)
{
    // An empty result means that strips are not filtered by unit at all. Otherwise the unit chosen
    // in the options wins over the first one in the list.
    if (unidades.size() < 2)
        return std::nullopt;
    if (opciones.unidad)
        return opciones.unidad;
    return textoArmado(unidades.first().value(u"id"));
}

// Scene positions among the headings, a repeated id keeping its first.
QHash<QString, int> posicionesDeEscenas(const CalendarioRodaje &cal)
{
    // The counter advances on repeated headings too, so positions can have gaps: headings A, B, A,
    // C give A 0, B 1 and C 3.
    QHash<QString, int> posiciones;
    int posicion = 0;
    for (const Renglon &r : cal.renglones) {
        if (r.tipo != u"scene_heading")
            continue;
        if (!posiciones.contains(r.id))
            posiciones.insert(r.id, posicion);
        ++posicion;
    }
    return posiciones;
}

// The engine's strips: the dated strips of the unit that must stay where they are, then the
// movable ones. Sums their minutes and finds the last fixed date.
void prepararStrips(Corrida &corrida)
{
    const PropuestaAgenda::Entrada &e = corrida.entrada;
    const QList<QJsonObject> unidades = Desglose::unidades(e.cal.configuracion);
    const std::optional<QString> unidad = unidadAgendada(unidades, e.opciones);
    QList<Item> lista;
    for (const Item &item : std::as_const(corrida.todos)) {
        // What stays fixed is a dated strip that is neither a banner, nor archived, nor movable.
        // Undated strips outside the movable ones are left out entirely.
        if (item.tipo == Tipo::banner || item.archivado || corrida.idsMoviles.contains(item.id)
            || !item.fecha)
            continue;
        // Strips of other units do not reach the engine, so they take no room on its days.
        if (unidad && e.cal.unidadDe(item, unidades) != *unidad)
            continue;
        lista.append(item);
    }
    // The count before the movable strips are appended is the border in the shared list: indices
    // below it are fixed and the rest movable.
    const qsizetype fijos = lista.size();
    lista.append(corrida.moviles);

    const QHash<QString, int> posiciones = posicionesDeEscenas(e.cal);
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const Item &item = lista.at(i);
        const AgendaRodaje::Strip strip = PropuestaAgenda::stripDe(
            e.cal, item, e.duraciones, e.filas, e.catalogo, e.coordenadas, posiciones, i < fijos);
        corrida.strips.append(strip);
        corrida.itemDe.insert(item.id, item);
        corrida.stripPorId.insert(item.id, strip);
        corrida.minutosTotales += strip.minutos;
        // Dates are compared as text, which keeps date order for year-month-day strings. The date
        // can be dereferenced because undated strips were skipped when the fixed ones were
        // collected.
        if (i < fijos && (!corrida.ultimaFija || *corrida.ultimaFija < *item.fecha))
            corrida.ultimaFija = item.fecha;
    }
}

// The engine run on the days; fixed strips are never asked about.
void correrMotor(Corrida &corrida, const QList<AgendaRodaje::Dia> &dias)
{
    const PropuestaAgenda::Entrada &e = corrida.entrada;
    // Answers the engine's question whether a strip may go on a date. It captures the working
    // record by reference, which holds because the engine is run inside this same function. A
    // fixed or unknown strip gets yes without consulting the input's check, and so does any strip
    // when the input brings no check.
    const AgendaRodaje::Disponible preguntar = [&corrida](const QString &id, const QString &fecha) {
        const auto item = corrida.itemDe.constFind(id);
        if (item == corrida.itemDe.constEnd() || !corrida.idsMoviles.contains(id))
            return true;
        const PropuestaAgenda::Disponible &disponible = corrida.entrada.disponible;
        return !disponible || disponible(*item, fecha);
    };
    // An engine supplied by the input replaces the default one. The reference also keeps the
    // default alive when it is a temporary.
    const PropuestaAgenda::Motor &motor = e.motor ? e.motor : PropuestaAgenda::motor();
    corrida.resultado = motor(corrida.strips, dias, preguntar, e.opciones.prioridad, e.semilla);
}

// The engine's dates of the movable strips, and the dates they touch. A dated strip the engine
// could not place keeps its date; with every strip movable, the days strips leave are reordered
// too.
void asignar(Corrida &corrida, PropuestaAgenda &propuesta)
{
    // Copies the engine's dates into the proposal and collects the days to reorder. Strips the
    // engine did not mention get no entry, and so stay as they are when the proposal is applied.
    const AgendaRodaje::Resultado &resultado = corrida.resultado;
    for (const Item &item : std::as_const(corrida.moviles)) {
        const auto asignacion = resultado.asignaciones.constFind(item.id);
        if (asignacion == resultado.asignaciones.constEnd())
            continue;
        // Storing this empty date would send the strip back to the unscheduled column on applying.
        // An undated strip left without a day is stored, since it has no date to lose.
        if (!asignacion->fecha && item.fecha)
            continue;
        propuesta.asignaciones.insert(item.id, *asignacion);
        // A strip that stays on its date does not mark the day here, so a day is reordered for a
        // strip that arrives, not for one that remains.
        if (asignacion->fecha && asignacion->fecha != item.fecha)
            corrida.tocados.insert(*asignacion->fecha);
    }
    if (!corrida.entrada.opciones.todo())
        return;
    // With everything movable, the old dates count as well, whether the strip left or stayed. A
    // strip moved from the 3rd to the 5th touches both days: the first through this loop, the
    // second through the one above.
    for (const Item &item : std::as_const(corrida.moviles)) {
        if (item.fecha && propuesta.asignaciones.contains(item.id))
            corrida.tocados.insert(*item.fecha);
    }
}

// The meal length: a huge stored value saturates, anything not a number is the default.
qint64 minutosComida(const CalendarioRodaje &cal)
{
    const QJsonValue valor = cal.configuracion.value(u"calendario_comida_minutos");
    // A negative length becomes 0, which switches off the placing of meals when the days are
    // ordered.
    return valor.isDouble() ? std::max<qint64>(CalendarioRodaje::entero(valor), 0) : 60;
}

// What the days share while each touched date is reordered: the calendar's strips and the
// engine's placements by date, read once for all of them.
struct PorFecha
{
    // The calendar's strips as they stand before the proposal, banners and archived ones included;
    // the archived ones are dropped when a day is asked for.
    QHash<QString, QList<Item>> items;
    // Pairs of the engine's order and the strip id. The order comes first so that sorting the
    // pairs sorts by it.
    QHash<QString, QList<QPair<int, QString>>> asignadas;

    // A date's strips that are not archived, in day order.
    QList<Item> delDia(const QString &fecha) const
    {
        return CalendarioRodaje::delDia(items.value(fecha), fecha);
    }
};

// Groups both sources by date in one pass each, so reordering many days does not reread the whole
// calendar for each. Engine entries without a date, or with an id it was not given, are left out.
PorFecha porFecha(const Corrida &corrida)
{
    PorFecha tabla;
    for (const Item &item : corrida.todos) {
        if (item.fecha)
            tabla.items[*item.fecha].append(item);
    }
    const auto &asignaciones = corrida.resultado.asignaciones;
    for (auto it = asignaciones.cbegin(); it != asignaciones.cend(); ++it) {
        if (it->fecha && corrida.stripPorId.contains(it.key()))
            tabla.asignadas[*it->fecha].append({it->orden, it.key()});
    }
    return tabla;
}

// One touched date: its strips in the engine's order with meals fitted into a long day,
// existing meals moved before their strip and missing ones made, and the other banners kept at
// their relative place, just before a strip.
void ordenarDia(const Corrida &corrida, const PorFecha &tabla, const QString &fecha, qint64 comida,
                PropuestaAgenda &propuesta)
{
    const PropuestaAgenda::Entrada &e = corrida.entrada;
    QList<QPair<int, QString>> porOrden = tabla.asignadas.value(fecha);
    // The pairs were gathered in hash order, which can differ between runs. Sorting by order and
    // then id settles ties the same way each time.
    std::sort(porOrden.begin(), porOrden.end());
    QStringList delDia;
    for (const auto &[orden, id] : std::as_const(porOrden))
        delDia.append(id);

    // The day's banners come from the calendar as it is now, while the strip order built above
    // comes from the engine's answer.
    const QList<Item> itemsDelDia = tabla.delDia(fecha);
    const QList<QJsonObject> banners = bannersDelDia(e.cal, itemsDelDia);

    QList<QJsonObject> comidasExistentes;
    QStringList comidasAntesDe;
    if (e.opciones.comidas && comida > 0) {
        for (const QJsonObject &banner : banners) {
            if (CalendarioRodaje::esComida(banner))
                comidasExistentes.append(banner);
        }
        QList<AgendaRodaje::EscenaComida> escenas;
        for (const QString &id : std::as_const(delDia)) {
            const AgendaRodaje::Strip &strip = corrida.stripPorId[id];
            escenas.append({id, strip.minutos, strip.momento});
        }
        // Fitting the meals may also change the order of the strips, so its order replaces the
        // engine's from here on. It also returns the strips that have a meal right before them.
        const AgendaRodaje::Comidas repartidas
            = AgendaRodaje::repartirComidas(escenas, AgendaRodaje::limiteComida);
        QStringList nuevoOrden;
        for (const QString &id : repartidas.orden) {
            if (corrida.stripPorId.contains(id))
                nuevoOrden.append(id);
        }
        delDia = nuevoOrden;
        comidasAntesDe = repartidas.comidasAntesDe;
    }

    // Final positions count from 0. The order inside the assignment is overwritten too, so that
    // both places agree; a fixed strip has no assignment and gets just the position.
    for (qsizetype i = 0; i < delDia.size(); ++i) {
        propuesta.ordenes.insert(delDia.at(i), i);
        const auto asignacion = propuesta.asignaciones.find(delDia.at(i));
        if (asignacion != propuesta.asignaciones.end())
            asignacion->orden = int(i);
    }

    // The k-th meal needed takes the k-th meal already on the day. With two needed and one
    // existing, the first is moved and the second is created. Half a position less puts it between
    // two strips: a meal before strip 3 gets 2.5, after strip 2 and ahead of 3.
    for (qsizetype k = 0; k < comidasAntesDe.size(); ++k) {
        const double p = double(std::max<qsizetype>(delDia.indexOf(comidasAntesDe.at(k)), 0));
        const std::optional<QString> existente = k < comidasExistentes.size()
            ? textoArmado(comidasExistentes.at(k).value(u"id"))
            : std::nullopt;
        if (existente) {
            propuesta.ordenesBanners.insert(*existente, p - 0.5);
            continue;
        }
        propuesta.banners.append(bannerNuevo(e.textos.comida, CalendarioRodaje::tiempo(comida),
                                             QStringLiteral("#8b5e3c"), fecha, p - 0.5,
                                             QStringLiteral("comida")));
    }

    // The old place of a banner is scaled from the day's old length, banners included, to its new
    // number of strips. The length is at least 1 to avoid dividing by zero.
    const double m = double(std::max<qsizetype>(itemsDelDia.size(), 1));
    const double n = double(delDia.size());
    QHash<QString, qsizetype> lugarEnElDia;
    for (qsizetype i = 0; i < itemsDelDia.size(); ++i) {
        if (!lugarEnElDia.contains(itemsDelDia.at(i).id))
            lugarEnElDia.insert(itemsDelDia.at(i).id, i);
    }
    for (const QJsonObject &banner : banners) {
        const std::optional<QString> id = textoArmado(banner.value(u"id"));
        // Meals placed above already have an order and must not lose it here. Existing meals
        // beyond those needed have none yet, so they are placed like any other banner.
        if (!id || propuesta.ordenesBanners.contains(*id))
            continue;
        const qsizetype j = lugarEnElDia.value(*id, 0);
        // With five old items, four strips now and a banner at index 2, 2 / 5 * 4 is 1.6, rounded
        // to 2, less 0.25 is 1.75: between strips 1 and 2. A meal before that same strip has 1.5
        // and so comes ahead of the banner.
        propuesta.ordenesBanners.insert(*id, redondeado(double(j) / m * n) - 0.25);
    }
}

// Shooting-day headers: every date with strips after the proposal gets its number, in date
// order; a header on a date left without strips goes.
void numerarDias(const Corrida &corrida, const PorFecha &tabla, PropuestaAgenda &propuesta)
{
    const PropuestaAgenda::Entrada &e = corrida.entrada;
    // Looks at the strips of the whole calendar, not just those the engine was given, so days
    // worked by another unit are numbered too. A strip's proposed assignment takes precedence over
    // its current date, even when it leaves the strip undated.
    QSet<QString> conStrips;
    for (const Item &item : corrida.todos) {
        if (item.tipo == Tipo::banner || item.archivado)
            continue;
        const auto asignacion = propuesta.asignaciones.constFind(item.id);
        const std::optional<QString> fecha
            = asignacion != propuesta.asignaciones.constEnd() ? asignacion->fecha : item.fecha;
        if (fecha)
            conStrips.insert(*fecha);
    }
    QStringList numeradas(conStrips.cbegin(), conStrips.cend());
    numeradas.sort();
    for (const QJsonObject &banner : e.cal.banners) {
        const std::optional<QString> fecha = textoArmado(banner.value(u"fecha"));
        // Headers on dates that still have strips are kept for the loop below, which reuses them;
        // archived headers are left alone.
        if (!fecha || banner.value(u"archivado") == QJsonValue(true)
            || !PropuestaAgenda::esDiaRodaje(banner) || conStrips.contains(*fecha))
            continue;
        if (const std::optional<QString> id = textoArmado(banner.value(u"id")))
            propuesta.bannersQuitar.append(*id);
    }
    for (qsizetype i = 0; i < numeradas.size(); ++i) {
        const QString &fecha = numeradas.at(i);
        QString titulo = e.textos.dia;
        titulo.replace(QStringLiteral(":numero"), QString::number(i + 1));
        std::optional<QJsonObject> encabezado;
        // Takes the first header in day order. Reusing it keeps its record and id, and the
        // proposal notes a new title just when the text differs.
        for (const QJsonObject &banner : bannersDelDia(e.cal, tabla.delDia(fecha))) {
            if (PropuestaAgenda::esDiaRodaje(banner)) {
                encabezado = banner;
                break;
            }
        }
        const std::optional<QString> id
            = encabezado ? textoArmado(encabezado->value(u"id")) : std::nullopt;
        if (id) {
            if (textoArmado(encabezado->value(u"texto")) != titulo)
                propuesta.bannersTexto.insert(*id, titulo);
            // -1 sorts ahead of everything else placed on the day: a meal before the first strip
            // has -0.5 and another banner there -0.25. This insert replaces the place the day's
            // reordering may have given the header.
            propuesta.ordenesBanners.insert(*id, -1);
            continue;
        }
        propuesta.banners.append(bannerNuevo(titulo, QString(), QStringLiteral("#3f3f46"), fecha,
                                             -1, QStringLiteral("diaRodaje")));
    }
}

// The figures of the touched days: how many, the first and last, eighths per day, long days,
// moves between locations and the rest days next to them.
void contarDias(const Corrida &corrida, PropuestaAgenda &propuesta)
{
    const QList<AgendaRodaje::ResumenDia> &resumenes = corrida.resultado.resumenDias;
    double octavos = 0;
    for (const AgendaRodaje::ResumenDia &resumen : resumenes) {
        if (!corrida.tocados.contains(resumen.fecha))
            continue;
        // First and last day follow the order of the engine's summaries; no dates are compared
        // here, so the figures rely on that list running by date.
        if (!propuesta.primerDia)
            propuesta.primerDia = resumen.fecha;
        propuesta.ultimoDia = resumen.fecha;
        ++propuesta.dias;
        octavos += double(resumen.octavos);
        if (resumen.larga)
            ++propuesta.jornadasLargas;
        // A day with three locations counts as two moves.
        propuesta.mudanzas += resumen.locaciones - 1;
    }
    propuesta.octavosPorDia = propuesta.dias > 0 ? octavos / propuesta.dias : 0;
    for (qsizetype i = 0; i < resumenes.size(); ++i) {
        const AgendaRodaje::ResumenDia &resumen = resumenes.at(i);
        // A rest day lies between one summary and the next, so it counts when the day on either
        // side of it was touched.
        const bool siguienteTocado
            = i + 1 < resumenes.size() && corrida.tocados.contains(resumenes.at(i + 1).fecha);
        if (resumen.descansoSiguiente
            && (corrida.tocados.contains(resumen.fecha) || siguienteTocado))
            ++propuesta.descansos;
    }
}

// The five cast members who wait longest between their working days, by name.
void anotarEsperas(const Corrida &corrida, PropuestaAgenda &propuesta)
{
    // Takes the first five entries with a positive wait in the order the engine gives them,
    // without sorting here.
    for (const AgendaRodaje::Espera &espera : corrida.resultado.espera) {
        if (propuesta.espera.size() >= 5)
            break;
        if (espera.espera <= 0)
            continue;
        std::optional<QString> nombre;
        for (const QJsonObject &registro : corrida.entrada.catalogo) {
            if (textoArmado(registro.value(u"id")) == espera.id) {
                nombre = textoArmado(registro.value(u"nombre"));
                break;
            }
        }
        // Actors without a catalogue record carry an id made of "nombre:" and their name, so
        // cutting the prefix gives back a name to show. An id without that prefix is shown as it
        // is.
        if (!nombre) {
            const QString prefijo = QStringLiteral("nombre:");
            nombre = espera.id.startsWith(prefijo) ? espera.id.mid(prefijo.size()) : espera.id;
        }
        propuesta.espera.append(
            {DayOutOfDays::nombrePropio(*nombre), espera.trabaja, espera.espera});
    }
}

// How many strips change date, and the strips no day took, with their scene number.
void anotarResultado(const Corrida &corrida, PropuestaAgenda &propuesta)
{
    // Counts strips that receive a date different from their own, including those that had none. A
    // strip that merely changes place within its day does not count.
    for (const Item &item : corrida.moviles) {
        const auto asignacion = propuesta.asignaciones.constFind(item.id);
        if (asignacion != propuesta.asignaciones.constEnd() && asignacion->fecha
            && asignacion->fecha != item.fecha)
            ++propuesta.movidos;
    }
    const QHash<QString, FilaEscena> &filas = corrida.entrada.filas;
    for (const AgendaRodaje::SinLugar &sinLugar : corrida.resultado.sinLugar) {
        const Item item = corrida.itemDe.value(sinLugar.id);
        const auto fila = item.escenaId ? filas.constFind(*item.escenaId) : filas.constEnd();
        // The last value tells whether the strip has a date now. Such a strip keeps that date
        // although the engine found it no place.
        propuesta.sinLugar.append({sinLugar.id, fila != filas.constEnd() ? fila->numero : QString(),
                                   sinLugar.motivo, item.fecha.has_value()});
    }
}

} // namespace

// Wraps the scheduler as a function value with the signature the build expects. The control is
// captured by copy, so the returned function does not depend on the caller's argument staying
// alive.
PropuestaAgenda::Motor PropuestaAgenda::motor(const AgendaRodaje::Control &control)
{
    return [control](const QList<AgendaRodaje::Strip> &strips, const QList<AgendaRodaje::Dia> &dias,
                     const AgendaRodaje::Disponible &disponible, AgendaRodaje::Prioridad prioridad,
                     qint64 semilla) {
        return AgendaRodaje::agendar(strips, dias, disponible, prioridad, semilla, std::nullopt,
                                     4000, control);
    };
}

// Turns a calendar strip into what the engine works with. Minutes, eighths and cast are gathered
// over all member scenes, while time of day, exterior, set and location come from the strip's main
// scene. A strip without a scene contributes no minutes, eighths or cast.
AgendaRodaje::Strip PropuestaAgenda::stripDe(
    const CalendarioRodaje &cal, const Item &item, const QHash<QString, Duracion> &duraciones,
    const QHash<QString, FilaEscena> &filas, const QList<QJsonObject> &catalogo,
    const QHash<QString, AgendaRodaje::Coordenadas> &coordenadas,
    const QHash<QString, int> &posiciones, bool fijo)
{
    QStringList miembros;
    if (item.tipo == Tipo::escena)
        miembros = item.miembros;
    else if (item.escenaId)
        miembros = {*item.escenaId};
    const QString escena = item.escenaId.value_or(QString());
    const Renglon *linea = item.escenaId ? primeraLineaArmado(cal, escena) : nullptr;
    const auto fila = item.escenaId ? filas.constFind(escena) : filas.constEnd();
    const bool conFila = fila != filas.constEnd();

    AgendaRodaje::Strip strip;
    strip.id = item.id;
    strip.fecha = item.fecha;
    strip.fijo = fijo;
    strip.numero = posiciones.value(escena, 0);
    double minutos = 0;
    qint64 octavos = 0;
    for (const QString &miembro : miembros) {
        const auto duracion = duraciones.constFind(miembro);
        // An estimate from the input wins; a scene without one falls back to the time the calendar
        // gives it. Members of 30 and 45 minutes make a strip of 75.
        minutos += duracion != duraciones.constEnd() ? duracion->minutos
                                                     : double(cal.tiempoDeEscena(miembro).minutos);
        octavos = sumarArmado(octavos, cal.octavos.value(miembro, 0));
    }
    strip.minutos = minutos;
    // The sum is kept in 64 bits and limited before narrowing, so an oversized total ends at the
    // limit of an int instead of wrapping round.
    strip.octavos = int(std::clamp<qint64>(octavos, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()));
    strip.momento
        = AgendaRodaje::momentoDe(conFila ? std::optional<QString>(fila->tiempo) : std::nullopt);
    // Searches anywhere in the prefix, so a mixed one such as INT./EXT. also counts as exterior.
    strip.exterior = conFila && fila->prefijo.toUpper().contains(u"EXT");
    const QString set
        = conFila ? Blancos::sinEspaciosNiTabuladores(fila->locacion).toUpper() : QString();
    // A strip with no known set gets a name made from its own id; otherwise all strips without a
    // set would look like one shared set.
    strip.set = set.isEmpty() ? QStringLiteral("strip ") + item.id : set;
    const std::optional<QString> locacion
        = linea ? textoArmado(linea->resto.value(u"locacionCatalogoId")) : std::nullopt;
    if (locacion && !locacion->isEmpty()) {
        strip.loc = *locacion;
        const auto coords = coordenadas.constFind(*locacion);
        if (coords != coordenadas.constEnd())
            strip.coords = *coords;
    } else {
        // With no catalogue location the set stands in for it, and the prefix keeps such a key
        // apart from a plain catalogue id. No coordinates are set in this case.
        strip.loc = QStringLiteral("set:") + strip.set;
    }

    // Keyed by id, so a later element of one actor replaces the earlier and the list comes out
    // sorted by id.
    QMap<QString, AgendaRodaje::Actor> reparto;
    for (const QString &miembro : miembros) {
        const Renglon *suya = primeraLineaArmado(cal, miembro);
        const QJsonValue elementos = suya ? suya->resto.value(u"elementosDesglose") : QJsonValue();
        for (const QJsonValue &valor : elementos.toArray()) {
            if (!valor.isObject())
                continue;
            const QJsonObject elemento = valor.toObject();
            if (textoArmado(elemento.value(u"categoria")) != u"Reparto")
                continue;
            const std::optional<QJsonObject> registro = registroDeReparto(catalogo, elemento);
            const std::optional<QString> idRegistro
                = registro ? textoArmado(registro->value(u"id")) : std::nullopt;
            // The key decides which cast elements are the same person across scenes. A catalogued
            // actor uses the record's id; for the rest the text is put in capitals, so "Ana" in
            // one scene and "ANA" in another both become "nombre:ANA" and count once.
            QString actor;
            if (idRegistro) {
                actor = *idRegistro;
            } else {
                const std::optional<QString> nombre
                    = registro ? textoArmado(registro->value(u"nombre")) : std::nullopt;
                actor = QStringLiteral("nombre:")
                    + Blancos::sinEspaciosNiTabuladores(
                          nombre.value_or(
                              textoArmado(elemento.value(u"texto")).value_or(QString())))
                          .toUpper();
            }
            reparto.insert(actor, AgendaRodaje::Actor {actor, pesoDe(registro)});
        }
    }
    strip.cast = reparto.values();
    return strip;
}

// Runs the whole build and returns either a proposal or a message for the user. It stops early
// when nothing can be moved, and again when no shooting day is available, in both cases before the
// engine runs.
PropuestaAgenda::Armado PropuestaAgenda::armar(const Entrada &entrada)
{
    Corrida corrida(entrada);
    corrida.moviles = movibles(entrada.cal, entrada.opciones);
    if (corrida.moviles.isEmpty()) {
        return {std::nullopt,
                entrada.opciones.todo()
                    ? tr("No hay strips que se puedan mover: todos están fijados.")
                    : tr("No hay strips por asignar.")};
    }
    // These ids and the full list of strips must be in place before the strips are prepared, which
    // reads both.
    for (const Item &item : std::as_const(corrida.moviles))
        corrida.idsMoviles.insert(item.id);
    corrida.todos = entrada.cal.todos();
    prepararStrips(corrida);

    const QList<AgendaRodaje::Dia> dias
        = diasDe(entrada.cal, corrida.minutosTotales, corrida.ultimaFija);
    if (dias.isEmpty()) {
        return {std::nullopt,
                tr("No hay días de rodaje entre el inicio y el fin del rodaje (sin "
                   "días libres, de viaje ni feriados).")};
    }
    correrMotor(corrida, dias);

    PropuestaAgenda propuesta;
    propuesta.semilla = entrada.semilla;
    propuesta.duraciones = entrada.duraciones;
    propuesta.resumenes = entrada.resumenes;
    propuesta.guardarDuraciones = entrada.opciones.guardarDuraciones;
    // Has to come before the days are ordered: it fills the set of touched dates they loop over
    // and the assignments whose positions they rewrite.
    asignar(corrida, propuesta);

    const PorFecha tabla = porFecha(corrida);
    const qint64 comida = minutosComida(entrada.cal);
    QStringList fechasTocadas(corrida.tocados.cbegin(), corrida.tocados.cend());
    fechasTocadas.sort();
    for (const QString &fecha : std::as_const(fechasTocadas))
        ordenarDia(corrida, tabla, fecha, comida, propuesta);
    // Numbering follows the ordering of the days so that a header's -1 has the last word over the
    // place it got there as an ordinary banner.
    if (entrada.opciones.diasRodaje)
        numerarDias(corrida, tabla, propuesta);

    contarDias(corrida, propuesta);
    anotarEsperas(corrida, propuesta);
    // The signature is taken from the calendar the proposal was built on, which this function
    // leaves unchanged.
    propuesta.firma = firmaDe(entrada.cal);
    anotarResultado(corrida, propuesta);
    return {propuesta, std::nullopt};
}
