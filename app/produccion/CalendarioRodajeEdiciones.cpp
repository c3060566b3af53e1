/*
 * Changes the shooting calendar by writing dates, orders and flags into the heading lines and into
 * the duplicate and banner records. Strips are not stored: they are worked out again from that
 * data on each read, so an edit shows in the next call. Moves, swaps and the sort of the
 * unscheduled column build a list of ids for one day and hand it to renumerar, which stores each
 * position as the order through poner. Both copying methods append their record first and then let
 * mover place it. At the end, cambiosConfiguracion gives the arrays that differ from what was
 * read.
 */
#include "CalendarioRodaje.h"

#include "comun/Idioma.h"
#include "comun/JsonIgual.h"
#include "produccion/Desglose.h"

#include <QCollator>
#include <QJsonArray>
#include <QLocale>
#include <QSet>

#include <limits>

namespace {

bool esEncabezadoEdiciones(const Renglon &renglon)
{
    return renglon.tipo == u"scene_heading";
}

// Whether any line with the id is a heading; the first line with it nearly always is, and the
// lines are only walked when it is not.
bool esEscena(const CalendarioRodaje &cal, const QString &id)
{
    const Renglon *primera = cal.renglon(id);
    if (!primera)
        return false;
    if (esEncabezadoEdiciones(*primera))
        return true;
    return std::any_of(cal.renglones.cbegin(), cal.renglones.cend(),
                       [&id](const Renglon &r) { return r.id == id && esEncabezadoEdiciones(r); });
}

// The type check matters because a missing or non-string id converts to an empty string, which
// would otherwise match an empty `id`.
bool tieneId(const QJsonObject &registro, const QString &id)
{
    const QJsonValue valor = registro.value(u"id");
    return valor.isString() && valor.toString() == id;
}

// The pointer leads into the list itself, so it holds until the list grows, shrinks or is
// replaced. Looping over the non-const list also detaches it from any shared copy, such as the
// snapshot of what was read.
QJsonObject *primero(QList<QJsonObject> &lista, const QString &id)
{
    for (QJsonObject &registro : lista) {
        if (tieneId(registro, id))
            return &registro;
    }
    return nullptr;
}

QJsonArray arreglo(const QList<QJsonObject> &lista)
{
    QJsonArray resultado;
    for (const QJsonObject &registro : lista)
        resultado.append(registro);
    return resultado;
}

// False is stored as a missing key. A flag switched on and off again therefore leaves a record
// that lacked it just as it was read, and cambiosConfiguracion reports no change for it.
void marcar(QJsonObject &registro, const QString &clave, bool valor)
{
    if (valor)
        registro.insert(clave, true);
    else
        registro.remove(clave);
}

// The id that follows `id` in a day's list; none when it is last or absent.
std::optional<QString> siguienteDe(const QStringList &lista, const QString &id)
{
    const qsizetype posicion = lista.indexOf(id);
    if (posicion < 0 || posicion + 1 >= lista.size())
        return std::nullopt;
    return lista.at(posicion + 1);
}

} // namespace

// Archived strips are left out, and no date means the unscheduled column, not the whole calendar.
QStringList CalendarioRodaje::idsDelDia(const std::optional<QString> &fecha) const
{
    QStringList ids;
    for (const Item &item : items(fecha))
        ids.append(item.id);
    return ids;
}

// Stores 0, 1, 2 and so on as the order and leaves the dates alone. Archived strips of the day are
// not in lists built by idsDelDia, so they keep their old numbers.
void CalendarioRodaje::renumerar(const QStringList &ids)
{
    for (qsizetype i = 0; i < ids.size(); ++i)
        poner(ids.at(i), CambioFecha::igual(), i);
}

// Writes just what it is given: an absent order or archived flag stays as it was. The id is tried
// as a scene, then as a duplicate, then as a banner, and an unknown id changes nothing.
void CalendarioRodaje::poner(const QString &id, const CambioFecha &fecha,
                             std::optional<qint64> orden, std::optional<bool> archivado)
{
    if (esEscena(*this, id)) {
        for (const qsizetype indice : indicesDeMiembros(id)) {
            QJsonObject &resto = renglones[indice].resto;
            if (fecha.cambia() && fecha.fecha())
                resto.insert(QStringLiteral("fechaRodaje"), *fecha.fecha());
            else if (fecha.cambia())
                resto.remove(QStringLiteral("fechaRodaje"));
            if (orden)
                resto.insert(QStringLiteral("ordenCalendario"), *orden);
            if (archivado)
                marcar(resto, QStringLiteral("archivadoCalendario"), *archivado);
        }
        return;
    }
    QJsonObject *registro = nullptr;
    // Positions are looked up rather than pointers, because the non-const access that follows may
    // detach the list and move its records.
    if (const qsizetype i = posicion(duplicados, m_indiceDuplicados, id); i >= 0)
        registro = &duplicados[i];
    else if (const qsizetype j = posicion(banners, m_indiceBanners, id); j >= 0)
        registro = &banners[j];
    if (!registro)
        return;
    // A record keeps its "fecha" key when unscheduled: null says so.
    if (fecha.cambia())
        registro->insert(QStringLiteral("fecha"),
                         fecha.fecha() ? QJsonValue(*fecha.fecha()) : QJsonValue(QJsonValue::Null));
    if (orden)
        registro->insert(QStringLiteral("orden"), *orden);
    if (archivado)
        marcar(*registro, QStringLiteral("archivado"), *archivado);
}

// Takes the strips out of wherever they are and puts them together before `antesDe`, or at the
// end. With a day A, B, C, D, moving D and B before C sorts them to B, D, leaves A, C, inserts at
// 1 and gives A, B, D, C, numbered 0 to 3.
void CalendarioRodaje::mover(const QStringList &ids, const std::optional<QString> &a,
                             const std::optional<QString> &antesDe)
{
    // The moving strips, by date and then order, so a selection over several days keeps its
    // sequence; the sort is stable for strips equal in both.
    const QList<Item> lista = todos();
    QList<Item> moviles;
    QSet<QString> vistos;
    for (const QString &id : ids) {
        // A repeated id would be inserted twice in the day's list and leave a gap in the
        // numbering. Ids without a strip are dropped just below.
        if (vistos.contains(id))
            continue;
        const auto item = std::find_if(lista.cbegin(), lista.cend(),
                                       [&id](const Item &i) { return i.id == id; });
        if (item == lista.cend())
            continue;
        vistos.insert(id);
        moviles.append(*item);
    }
    std::stable_sort(moviles.begin(), moviles.end(), [](const Item &x, const Item &y) {
        // Dates are compared as text, and strips without one count as empty, so they come before
        // the dated ones.
        const QString fx = x.fecha.value_or(QString());
        const QString fy = y.fecha.value_or(QString());
        if (fx != fy)
            return fx < fy;
        return x.orden < y.orden;
    });

    QStringList entrantes;
    for (const Item &item : moviles) {
        // The sort is done by now, so changing the date can no longer disturb it. The old order
        // stays in place until renumerar replaces it.
        poner(item.id, CambioFecha::hacia(a));
        entrantes.append(item.id);
    }

    // Read after the dates were written, so strips that arrive or were already here both show up.
    // They are removed before the insertion point is sought, or its index would be off.
    QStringList destino = idsDelDia(a);
    destino.removeIf([&vistos](const QString &id) { return vistos.contains(id); });
    // If `antesDe` is not on this day, or is itself one of the moving strips, it is not found and
    // the strips go to the end.
    qsizetype donde = antesDe ? destino.indexOf(*antesDe) : -1;
    if (donde < 0)
        donde = destino.size();
    for (const QString &id : entrantes)
        destino.insert(donde++, id);
    renumerar(destino);
}

// Swaps the strip with the one `paso` places away and leaves those between where they are: in A,
// B, C, D, moving A by 2 gives C, B, A, D. A step past either end does nothing.
void CalendarioRodaje::desplazar(const QString &id, qint64 paso)
{
    const std::optional<Item> item = strip(id);
    if (!item)
        return;
    QStringList lista = idsDelDia(item->fecha);
    // strip also finds archived strips, but the day's list omits them, so for those the search
    // fails and nothing moves.
    const qsizetype posicion = lista.indexOf(id);
    if (posicion < 0)
        return;
    // Compared before adding, so no step overflows.
    if (paso < -qint64(posicion) || paso >= qint64(lista.size() - posicion))
        return;
    const qsizetype otra = posicion + qsizetype(paso);
    if (otra == posicion)
        return;
    lista.swapItemsAt(posicion, otra);
    renumerar(lista);
}

// Works for a single scene or for a duplicate, whose copy belongs to the same scene. Banners,
// group strips, unknown ids and scenes with all 26 letters in use give nothing.
std::optional<QString> CalendarioRodaje::duplicar(const QString &id)
{
    const std::optional<Item> item = strip(id);
    if (!item || item->tipo == Tipo::banner || item->grupo || !item->escenaId)
        return std::nullopt;
    const QString escena = *item->escenaId;

    QSet<QString> usados;
    for (const QJsonObject &registro : std::as_const(duplicados)) {
        const QJsonValue deEscena = registro.value(u"escenaId");
        const QJsonValue sufijo = registro.value(u"sufijo");
        if (deEscena.isString() && deEscena.toString() == escena && sufijo.isString())
            usados.insert(sufijo.toString());
    }
    std::optional<QString> letra;
    // Takes the first free letter, so one released by a deletion is used again: with A and C
    // taken, the copy gets B.
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (!usados.contains(QString(QLatin1Char(c)))) {
            letra = QString(QLatin1Char(c));
            break;
        }
    }
    if (!letra)
        return std::nullopt;

    const QString nuevo = QStringLiteral("d") + Renglon::nuevoId();
    duplicados.append(QJsonObject {
        {QStringLiteral("id"), nuevo},
        {QStringLiteral("escenaId"), escena},
        {QStringLiteral("sufijo"), *letra},
        {QStringLiteral("fecha"),
         item->fecha ? QJsonValue(*item->fecha) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("orden"), item->orden},
    });
    // The new copy shares the source's order and may come right after it. It is taken out so that
    // siguienteDe names the strip that really followed the source, not the copy itself.
    QStringList lista = idsDelDia(item->fecha);
    lista.removeAll(nuevo);
    mover({nuevo}, item->fecha, siguienteDe(lista, item->id));
    return nuevo;
}

void CalendarioRodaje::archivar(const QStringList &ids)
{
    for (const QString &id : ids) {
        if (!esEscena(*this, id)) {
            // A banner or duplicate keeps its order, so restoring it knows where it stood.
            poner(id, CambioFecha::quitar(), std::nullopt, true);
            continue;
        }
        // A scene loses its order along with its date, so the order reads as 0 until it is placed
        // again. The strips left on the day are not renumbered, as a gap does not alter their
        // sequence.
        for (const qsizetype indice : indicesDeMiembros(id)) {
            QJsonObject &resto = renglones[indice].resto;
            resto.remove(QStringLiteral("fechaRodaje"));
            resto.remove(QStringLiteral("ordenCalendario"));
            resto.insert(QStringLiteral("archivadoCalendario"), true);
        }
    }
}

void CalendarioRodaje::alternarFijado(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    // The first strip decides, so a mixed selection ends all one way.
    const std::optional<Item> decide = strip(ids.first());
    if (!decide)
        return;
    // A group counts as pinned when one member is, so toggling a partly pinned group unpins all
    // its members. A banner is not pinned, so a selection that starts with one gets pinned.
    const bool fijar = !fijado(*decide);
    for (const QString &id : ids) {
        if (esEscena(*this, id)) {
            for (const qsizetype indice : indicesDeMiembros(id))
                marcar(renglones[indice].resto, QStringLiteral("fijadoCalendario"), fijar);
        }
        if (QJsonObject *registro = primero(duplicados, id))
            marcar(*registro, QStringLiteral("fijado"), fijar);
    }
}

void CalendarioRodaje::asignarUnidad(const QString &id, const QString &unidad,
                                     const QList<QJsonObject> &unidades)
{
    // The script always has a unit; an empty list stands for the script's own.
    const QList<QJsonObject> lista
        = unidades.isEmpty() ? Desglose::unidades(configuracion) : unidades;
    if (esEscena(*this, id)) {
        for (const qsizetype indice : indicesDeMiembros(id))
            Desglose::asignarUnidad(unidad, indice, lista, renglones);
        return;
    }
    QJsonObject *registro = primero(duplicados, id);
    if (!registro)
        return;
    // Stays undefined when the scene has no line or no unit. Desglose::unidad resolves that the
    // same way unidadDe does, so the comparison uses the unit the scene is shown with.
    QJsonValue deEscena(QJsonValue::Undefined);
    const QJsonValue escenaId = registro->value(u"escenaId");
    if (escenaId.isString()) {
        if (const Renglon *linea = renglon(escenaId.toString()))
            deEscena = linea->resto.value(u"unidad");
    }
    const QJsonValue propia = Desglose::unidad(deEscena, lista).value(u"id");
    // The same unit as its scene: the copy follows the scene again.
    if (propia.isString() && propia.toString() == unidad)
        registro->remove(QStringLiteral("unidad"));
    else
        registro->insert(QStringLiteral("unidad"), unidad);
}

// Removes duplicates and banners only; a scene id has no effect here. The result is true when at
// least one record went.
bool CalendarioRodaje::borrar(const QStringList &ids)
{
    const QSet<QString> quitar(ids.cbegin(), ids.cend());
    const qsizetype antes = duplicados.size() + banners.size();
    const auto aBorrar = [&quitar](const QJsonObject &registro) {
        const QJsonValue id = registro.value(u"id");
        return quitar.contains(id.isString() ? id.toString() : QString());
    };
    duplicados.removeIf(aBorrar);
    banners.removeIf(aBorrar);
    return duplicados.size() + banners.size() < antes;
}

void CalendarioRodaje::guardarBanner(const QJsonObject &banner)
{
    const QJsonValue id = banner.value(u"id");
    if (!id.isString())
        return;
    // For a known banner the given keys are merged in, and keys not mentioned, such as its order,
    // keep their values.
    if (QJsonObject *existente = primero(banners, id.toString())) {
        for (auto clave = banner.begin(); clave != banner.end(); ++clave)
            existente->insert(clave.key(), clave.value());
        return;
    }
    // After every strip there is, archived and unscheduled ones included.
    const QList<Item> lista = todos();
    qint64 orden = 0;
    if (!lista.isEmpty()) {
        // Starting from the lowest value lets negative orders count: with -5 and -2 the new banner
        // gets -1.
        qint64 mayor = std::numeric_limits<qint64>::min();
        for (const Item &item : lista)
            mayor = std::max(mayor, item.orden);
        orden = mayor == std::numeric_limits<qint64>::max() ? mayor : mayor + 1;
    }
    QJsonObject nuevo = banner;
    nuevo.insert(QStringLiteral("orden"), orden);
    banners.append(nuevo);
}

void CalendarioRodaje::duplicarBanner(const QString &id)
{
    const QJsonObject *fuente = primero(banners, id);
    if (!fuente)
        return;
    QJsonObject copia = *fuente;
    const QString nuevo = QStringLiteral("b") + Renglon::nuevoId();
    copia.insert(QStringLiteral("id"), nuevo);
    copia.remove(QStringLiteral("archivado"));
    // Read before the append, which may move the records and leave `fuente` dangling.
    const std::optional<QString> fecha = fechaDe(fuente->value(u"fecha"));
    banners.append(copia);
    QStringList lista = idsDelDia(fecha);
    lista.removeAll(nuevo);
    mover({nuevo}, fecha, siguienteDe(lista, id));
}

// Renumbers the unscheduled column: scenes and duplicates by the caller's key, then banners in the
// order they had. The key is worked out once per strip, not at each comparison.
void CalendarioRodaje::ordenarPorAsignar(const ClaveOrden &clave)
{
    struct Entrada
    {
        QString id;
        QString clave;
    };
    QList<Entrada> escenas;
    QStringList bannersColumna;
    for (const Item &item : items(std::nullopt)) {
        if (item.tipo == Tipo::banner)
            bannersColumna.append(item.id);
        else
            escenas.append({item.id, clave(item)});
    }
    // The order a file manager gives names in the app's language: case aside, numbers by value.
    QCollator collator {QLocale(Idioma::actual())};
    // Numeric mode puts "2" before "10". Keys that differ only in case compare as equal, and the
    // stable sort keeps those strips in their current order.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(escenas.begin(), escenas.end(),
                     [&collator](const Entrada &a, const Entrada &b) {
                         return a.clave != b.clave && collator.compare(a.clave, b.clave) < 0;
                     });
    QStringList lista;
    for (const Entrada &entrada : std::as_const(escenas))
        lista.append(entrada.id);
    lista.append(bannersColumna);
    renumerar(lista);
}

// Holds just the keys whose lists differ, so no edits give an empty object. A list that was
// emptied is returned as an empty array, which lets the caller overwrite the stored one.
QJsonObject CalendarioRodaje::cambiosConfiguracion() const
{
    // Compared with what was read, not with the stored array: elements that were no record
    // were never part of the value, and an untouched array is never written back.
    QJsonObject cambios;
    const auto comparar = [&cambios](const QString &clave, const QList<QJsonObject> &actual,
                                     const QList<QJsonObject> &leido) {
        const QJsonArray nuevo = arreglo(actual);
        if (!JsonIgual::iguales(nuevo, arreglo(leido)))
            cambios.insert(clave, nuevo);
    };
    comparar(QStringLiteral("calendario_banners"), banners, bannersLeidos_);
    comparar(QStringLiteral("calendario_duplicados"), duplicados, duplicadosLeidos_);
    comparar(QStringLiteral("grupos_escenas"), grupos, gruposLeidos_);
    return cambios;
}
