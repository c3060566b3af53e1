/*
 * Builds the chart: first its columns from the calendar, then the rows of one group. The entry
 * point for rows gathers what every group needs (columns, codes, holidays and an index of scene
 * headings) and hands it to one of three builders, for sets, units or catalogue items. Each
 * builder collects the distinct dates on which a member is scheduled, orders its members and
 * passes the sorted dates to one shared function that writes the cells and totals. Dates are
 * compared as "yyyy-MM-dd" texts throughout, which works because that form sorts in calendar
 * order.
 */
#include "DayOutOfDays.h"

#include "comun/Idioma.h"
#include "comun/Numeros.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/Desglose.h"
#include "produccion/FilaEscena.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace DayOutOfDays {

namespace {

using Item = CalendarioRodaje::Item;

// "2024-03-07" reads 03/07.
QString mesDia(const QString &fecha)
{
    return fecha.mid(5).replace(u'-', u'/');
}

// Blanks at both ends, line breaks excepted: a heading is one line, so a break there is content.
QString sinBlancos(const QString &texto)
{
    const auto blanco = [](QChar c) {
        return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar::LineSeparator
            && c != QChar::ParagraphSeparator;
    };
    // The two ends move inwards until each meets content. In "  CASA \n" the front loses its two
    // spaces, but the line break stops the back at once, so the space before it stays too.
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && blanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

std::optional<QJsonObject> deTextosTabla(const QJsonValue &valor)
{
    // All or nothing: one value that is not a text rejects the map, and an empty map is accepted.
    if (!valor.isObject())
        return std::nullopt;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.constBegin(); it != objeto.constEnd(); ++it)
        if (!it.value().isString())
            return std::nullopt;
    return objeto;
}

// The marks of one group when every level has its shape: row id → date → mark key.
QJsonObject marcasDelGrupo(const QJsonObject &configuracion, const QString &etiqueta)
{
    const QJsonValue extras = configuracion.value(u"day_out_of_days_extras");
    if (!extras.isObject())
        return {};
    const QJsonValue grupo = extras.toObject().value(etiqueta);
    if (!grupo.isObject())
        return {};
    const QJsonObject filas = grupo.toObject();
    // One malformed row discards the marks of the whole group. `conExtra` judges a group the same
    // way when it writes, so reading and editing agree on which marks exist.
    for (auto it = filas.constBegin(); it != filas.constEnd(); ++it)
        if (!deTextosTabla(it.value()))
            return {};
    return filas;
}

// The dates typed "feriado" when the special days are a map of texts.
QSet<QString> feriados(const QJsonObject &configuracion)
{
    QSet<QString> fechas;
    const std::optional<QJsonObject> especiales
        = deTextosTabla(configuracion.value(u"calendario_dias_especiales"));
    // Any value that is not a text voids the whole map, and then no date counts as a holiday.
    if (!especiales)
        return fechas;
    for (auto it = especiales->constBegin(); it != especiales->constEnd(); ++it)
        if (it.value().toString() == u"feriado")
            fechas.insert(it.key());
    return fechas;
}

// The scheduled strips, day by day: no banners, and with a unit only that unit's.
QList<Item> agendados(const CalendarioRodaje &cal, const std::optional<QString> &unidad)
{
    const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
    // Taken once and filtered per day below, so the list is not rebuilt for each date. The outer
    // loop gives the result its date order, which the set rows use as their starting order.
    const QList<Item> todos = cal.todos();
    QList<Item> lista;
    for (const QString &fecha : cal.fechasConStrips()) {
        for (const Item &item : CalendarioRodaje::delDia(todos, fecha)) {
            if (item.tipo == CalendarioRodaje::Tipo::banner)
                continue;
            // The unit is worked out only when a filter is given; without one, strips of every
            // unit pass.
            if (unidad && cal.unidadDe(item, unidades) != *unidad)
                continue;
            lista.append(item);
        }
    }
    return lista;
}

// One row: its codes day by day and its totals. `fechas` are ascending and distinct.
Fila fila(const QString &id, const QString &interno, const QString &nombre,
          const QStringList &fechas, const QList<Columna> &columnas, const QSet<QString> &feriados,
          const QMap<QString, QString> &siglas, const QJsonObject &extras, bool editables)
{
    // The first and last dates frame the row: they decide the start and end codes, where marks may
    // be edited and which holidays count. With work on the 4th and the 6th, the default codes read
    // "SW", then a free day, then "WF".
    Fila resultado;
    resultado.idVisible = id;
    resultado.idInterno = interno;
    resultado.nombre = nombre;
    const QString primera = fechas.isEmpty() ? QString() : fechas.first();
    const QString ultima = fechas.isEmpty() ? QString() : fechas.last();
    // A set for the lookup in each column; the list is still needed for its first and last
    // entries.
    const QSet<QString> trabajo(fechas.begin(), fechas.end());

    for (const Columna &columna : columnas) {
        Celda celda;
        if (trabajo.contains(columna.fecha)) {
            // A work day wins over any mark stored for it.
            if (columna.fecha == primera)
                celda.codigo += siglas.value(QStringLiteral("inicio"));
            celda.codigo += siglas.value(QStringLiteral("trabajo"));
            if (columna.fecha == ultima)
                celda.codigo += siglas.value(QStringLiteral("fin"));
        } else {
            // The row's marks are keyed by date, and a missing date gives an undefined value,
            // which is not a string and leaves the cell empty.
            const QJsonValue marca = extras.value(columna.fecha);
            if (marca.isString()) {
                const QString clave = marca.toString();
                // An unknown key gives an empty code. Hold and travel marks add to totals of their
                // own, while the other marks only show their code.
                celda.codigo = siglas.value(clave);
                if (clave == u"reten")
                    ++resultado.hold;
                else if (clave == u"viaje_dood")
                    ++resultado.viaje;
            }
            // Free days before the first work day can be edited, those after the last cannot. A
            // row without dates has an empty last date, which no column date is less than or equal
            // to, so none of its cells can be edited.
            celda.editable = editables && !columna.descanso && columna.fecha <= ultima;
        }
        // Outside the branch above on purpose of the count: a holiday between the first and last
        // work days, both included, is counted whether or not it is worked.
        if (!primera.isEmpty() && columna.fecha >= primera && columna.fecha <= ultima
            && feriados.contains(columna.fecha))
            ++resultado.festivos;
        resultado.celdas.append(celda);
    }
    // Counts distinct dates, so two strips on the same day make one work day.
    resultado.diasTrabajo = int(fechas.size());
    resultado.inicio = primera.isEmpty() ? QString() : mesDia(primera);
    resultado.fin = ultima.isEmpty() ? QString() : mesDia(ultima);
    return resultado;
}

// A QSet has no defined order, so the dates are sorted here to meet the ascending order `fila`
// needs.
QStringList ordenadas(const QSet<QString> &fechas)
{
    QStringList lista(fechas.begin(), fechas.end());
    lista.sort();
    return lista;
}

// "personajeId" as a 64-bit number written with digits alone (a sign allowed); anything else,
// blanks around it included, counts as 0.
qint64 numeroPersonaje(const QJsonObject &item)
{
    // A value that is not a text reads as empty and also ends as 0, so items without a number come
    // before positive ones when their day counts tie.
    return Numeros::entero(item.value(u"personajeId").toString()).value_or(0);
}

// Groups the strips by the location parsed from their scene heading, so scenes that share a
// location form one row. Only the strip's own scene id is used here, not its list of members.
QList<Fila> filasDeSets(const CalendarioRodaje &cal, const QHash<QString, const Renglon *> &escenas,
                        const std::optional<QString> &unidad, const QList<Columna> &columnas,
                        const QSet<QString> &dias, const QMap<QString, QString> &siglas)
{
    QHash<QString, QSet<QString>> porSet;
    // Names in the order they first appear. The hash has no stable order, so sorting from this
    // list keeps the result the same on every run.
    QStringList orden;
    for (const Item &item : agendados(cal, unidad)) {
        if (!item.escenaId || !item.fecha)
            continue;
        // The index holds scene headings only; an id that is not there gives a null pointer and
        // the strip is skipped.
        const Renglon *escena = escenas.value(*item.escenaId);
        if (!escena)
            continue;
        const QString set = sinBlancos(FilaEscena::analizar(escena->texto()).locacion);
        if (set.isEmpty())
            continue;
        if (!porSet.contains(set))
            orden.append(set);
        porSet[set].insert(*item.fecha);
    }
    // Ties are compared by the rules of the application's language, so accented names fall where a
    // reader expects them.
    QCollator colador {QLocale(Idioma::actual())};
    // Sets with more shooting days come first, and equal counts go by name.
    std::stable_sort(orden.begin(), orden.end(), [&](const QString &a, const QString &b) {
        const qsizetype na = porSet.value(a).size();
        const qsizetype nb = porSet.value(b).size();
        if (na != nb)
            return na > nb;
        return colador.compare(a, b) < 0;
    });
    QList<Fila> resultado;
    // The visible number is the position after sorting, so it can change with the schedule; the
    // "set:" id depends on the name alone. Set rows are given no marks and cannot be edited.
    for (qsizetype k = 0; k < orden.size(); ++k)
        resultado.append(fila(QString::number(k + 1), QStringLiteral("set:") + orden.at(k),
                              orden.at(k), ordenadas(porSet.value(orden.at(k))), columnas, dias,
                              siglas, {}, false));
    return resultado;
}

QList<Fila> filasDeUnidades(const CalendarioRodaje &cal, const QList<Columna> &columnas,
                            const QSet<QString> &dias, const QMap<QString, QString> &siglas)
{
    const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
    QHash<QString, QSet<QString>> porUnidad;
    // No unit filter is passed, so each unit gets its full set of dates whatever the caller
    // selected.
    for (const Item &item : agendados(cal, std::nullopt))
        if (item.fecha)
            porUnidad[cal.unidadDe(item, unidades)].insert(*item.fecha);
    QList<Fila> resultado;
    // Follows the configuration's order instead of sorting by days. Units without an id or without
    // any dated strip get no row.
    for (const QJsonObject &unidad : unidades) {
        const QJsonValue id = unidad.value(u"id");
        if (!id.isString() || porUnidad.value(id.toString()).isEmpty())
            continue;
        const QJsonValue abreviatura = unidad.value(u"abreviatura");
        const QJsonValue nombre = unidad.value(u"nombre");
        // The abbreviation is used whenever it is a text, even an empty one; the name stands in
        // only when it is not a text.
        const QString visible = abreviatura.isString() ? abreviatura.toString()
            : nombre.isString()                        ? nombre.toString()
                                                       : QString();
        resultado.append(fila(visible, QStringLiteral("unidad:") + id.toString(), nombre.toString(),
                              ordenadas(porUnidad.value(id.toString())), columnas, dias, siglas, {},
                              false));
    }
    return resultado;
}

// Works in two steps: one pass over the strips collects the dates of each catalogue id, then the
// catalogue is filtered to the group's items that have dates. An id that a scene mentions but the
// catalogue lacks therefore gets no row.
QList<Fila> filasDeElementos(const QString &etiqueta, const QStringList &categoriasGrupo,
                             const CalendarioRodaje &cal,
                             const QHash<QString, const Renglon *> &escenas,
                             const QList<QJsonObject> &catalogo,
                             const std::optional<QString> &unidad, const QList<Columna> &columnas,
                             const QSet<QString> &dias, const QMap<QString, QString> &siglas)
{
    const QSet<QString> grupo(categoriasGrupo.begin(), categoriasGrupo.end());
    // The scene fields that name a catalogue item directly, limited to those whose category
    // belongs to this group.
    QStringList campos;
    for (const Desglose::CampoReferencia &referencia : Desglose::camposReferencia())
        if (grupo.contains(referencia.categoria))
            campos.append(referencia.campo);

    // Which catalogue items each scheduled strip involves, gathered once for all items.
    QHash<QString, QSet<QString>> fechasDe;
    for (const Item &item : agendados(cal, unidad)) {
        if (!item.fecha)
            continue;
        // A duplicate stands for the single scene it copies, so its scene id is used; any other
        // strip counts for all of its members.
        const QStringList ids = item.tipo == CalendarioRodaje::Tipo::duplicado
            ? (item.escenaId ? QStringList {*item.escenaId} : QStringList())
            : item.miembros;
        for (const QString &escenaId : ids) {
            const Renglon *escena = escenas.value(escenaId);
            if (!escena)
                continue;
            // A scene refers to items in two ways, through its list of breakdown elements and
            // through the reference fields. Both feed the same sets, so an item named twice on one
            // day still counts once.
            for (const QJsonValue &valor : escena->resto.value(u"elementosDesglose").toArray()) {
                const QJsonObject elemento = valor.toObject();
                const QJsonValue catalogoId = elemento.value(u"catalogoId");
                if (catalogoId.isString()
                    && grupo.contains(elemento.value(u"categoria").toString()))
                    fechasDe[catalogoId.toString()].insert(*item.fecha);
            }
            for (const QString &campo : campos) {
                const QJsonValue referido = escena->resto.value(campo);
                if (referido.isString())
                    fechasDe[referido.toString()].insert(*item.fecha);
            }
        }
    }

    // Keeps each item with its sorted dates, so the sort can compare day counts and the rows can
    // reuse the same list.
    struct Candidato
    {
        QJsonObject item;
        QStringList fechas;
    };
    QList<Candidato> candidatos;
    for (const QJsonObject &item : catalogo) {
        // The catalogue's own category decides membership here, whatever category the scene's
        // element carried.
        if (!grupo.contains(item.value(u"categoria").toString()))
            continue;
        const QJsonValue id = item.value(u"id");
        if (!id.isString())
            continue;
        const QSet<QString> fechas = fechasDe.value(id.toString());
        if (fechas.isEmpty())
            continue;
        candidatos.append({item, ordenadas(fechas)});
    }
    // Most days first, then the lower character number. The sort is stable, so items equal in both
    // keep their catalogue order.
    std::stable_sort(candidatos.begin(), candidatos.end(),
                     [](const Candidato &a, const Candidato &b) {
                         if (a.fechas.size() != b.fechas.size())
                             return a.fechas.size() > b.fechas.size();
                         return numeroPersonaje(a.item) < numeroPersonaje(b.item);
                     });

    // Looked up by the untranslated group title, so stored marks are found in any interface
    // language.
    const QJsonObject marcas = marcasDelGrupo(cal.configuracion, etiqueta);
    QList<Fila> resultado;
    for (qsizetype k = 0; k < candidatos.size(); ++k) {
        const QJsonObject &item = candidatos.at(k).item;
        const QString personaje = item.value(u"personajeId").toString();
        const QString id = item.value(u"id").toString();
        // The character number is shown when there is one, otherwise the position: the third row
        // without a number shows "3". Marks are found by the catalogue id, which does not change
        // when the order does.
        resultado.append(fila(personaje.isEmpty() ? QString::number(k + 1) : personaje, id,
                              nombrePropio(item.value(u"nombre").toString()),
                              candidatos.at(k).fechas, columnas, dias, siglas,
                              marcas.value(id).toObject(), true));
    }
    return resultado;
}

} // namespace

// Covers each calendar day between the first and last dates with strips, gaps included. Strips on
// the 4th and the 6th give three columns, numbered 1, none and 2 when no production start is set.
QList<Columna> columnas(const CalendarioRodaje &cal)
{
    const QStringList fechas = cal.fechasConStrips();
    if (fechas.isEmpty())
        return {};
    QHash<QString, int> numeros;
    for (qsizetype i = 0; i < fechas.size(); ++i)
        numeros.insert(fechas.at(i), int(i + 1));
    const std::optional<QDateTime> primero = CalendarioRodaje::dia(fechas.first());
    const std::optional<QDateTime> ultimo = CalendarioRodaje::dia(fechas.last());
    // The loop below needs two readable dates in order; otherwise there are no columns, and so no
    // rows either.
    if (!primero || !ultimo || *ultimo < *primero)
        return {};

    const bool conInicio
        = CalendarioRodaje::fechaDe(cal.configuracion.value(u"calendario_fecha_inicio_prod"))
              .has_value();
    QList<Columna> lista;
    // Stepped as dates of the UTC calendar, so no daylight-saving change skips or repeats one.
    for (QDate dia = primero->date(); dia <= ultimo->date(); dia = dia.addDays(1)) {
        Columna columna;
        // Written in the calendar's own text form, because this text is the key for the day
        // numbers, the marks and the work dates.
        columna.fecha = CalendarioRodaje::texto(QDateTime(dia, QTime(0, 0), Qt::UTC));
        columna.mesDia = mesDia(columna.fecha);
        // A shooting date carries the calendar's own day number, so the chart and the calendar
        // agree; without a production start the shooting dates are counted in order.
        const auto numero = numeros.constFind(columna.fecha);
        if (numero != numeros.cend()) {
            if (conInicio) {
                // When the calendar gives no number for the date, the column keeps none and the
                // next step treats it as a day without shooting.
                if (const std::optional<qint64> delCalendario = cal.numeroDeDia(columna.fecha))
                    columna.numeroDia = int(*delCalendario);
            } else {
                columna.numeroDia = *numero;
            }
        }
        columna.sinRodaje = !columna.numeroDia;
        const std::optional<QString> tipo = cal.tipoDia(columna.fecha);
        // Travel is the exception: such a day is not rest, so its free cells can still take a
        // mark.
        columna.descanso = tipo && *tipo != u"viaje";
        lista.append(columna);
    }
    return lista;
}

QList<Fila> filas(const QString &etiqueta, const CalendarioRodaje &cal,
                  const QList<QJsonObject> &catalogo, const std::optional<QString> &unidad)
{
    // The columns come from the whole calendar even when a unit is selected, so the charts of
    // different units cover the same days.
    const QList<Columna> dias = columnas(cal);
    if (dias.isEmpty())
        return {};
    const QMap<QString, QString> codigos = siglas(cal.configuracion);
    const QSet<QString> festivos = feriados(cal.configuracion);

    // Points into the calendar's own lines, so the index is valid only while `cal` stays alive and
    // unchanged, which holds for this call. If an id repeats, the first heading wins.
    QHash<QString, const Renglon *> escenas;
    for (const Renglon &renglon : cal.renglones)
        if (renglon.tipo == u"scene_heading" && !escenas.contains(renglon.id))
            escenas.insert(renglon.id, &renglon);

    // These two titles are handled before the loop because their category lists are empty, and the
    // catalogue builder would find no rows for them.
    if (etiqueta == u"Set")
        return filasDeSets(cal, escenas, unidad, dias, festivos, codigos);
    if (etiqueta == u"Unidades")
        return filasDeUnidades(cal, dias, festivos, codigos);
    for (const Categoria &categoria : categorias()) {
        // Titles such as "Vehículos" hold accented letters, so the bytes are decoded as UTF-8
        // before comparing. The comparison is exact, case included.
        if (etiqueta == QString::fromUtf8(categoria.etiqueta))
            return filasDeElementos(etiqueta, categoria.categorias, cal, escenas, catalogo, unidad,
                                    dias, festivos, codigos);
    }
    return {};
}

} // namespace DayOutOfDays
