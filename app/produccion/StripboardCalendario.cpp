/*
 * Turns the shooting calendar into the rows of a scheduled board and into what each row shows.
 * filasDe() settles which rows exist and their order; strip() and finDeDia() then work out the
 * content of an item row and of an end-of-day row. buscar() looks only through the rows it is
 * handed, so rows a unit filter removed earlier are not found. No results are kept between calls:
 * everything is derived again from the calendar and the Fuentes passed in.
 */
#include "StripboardCalendario.h"
#include "ProduccionGuion.h"

#include "comun/Blancos.h"
#include "produccion/FilaEscena.h"
#include "produccion/ReportesDatos.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace StripboardCalendario {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("StripboardCalendario", texto);
}

// The pointer leads into the caller's list, so it holds only while that list lives unchanged; null
// means no row has the id.
const FilaEscena *filaDe(const QList<FilaEscena> &filas, const QString &id)
{
    const auto it = std::find_if(filas.cbegin(), filas.cend(),
                                 [&id](const FilaEscena &f) { return f.id == id; });
    return it == filas.cend() ? nullptr : &*it;
}

// The "resumen" of the first line of each of these scene ids, in one pass over the script.
QHash<QString, QString> resumenesDe(const QList<Renglon> &renglones, QSet<QString> ids)
{
    QHash<QString, QString> resumenes;
    for (const Renglon &r : renglones) {
        if (ids.isEmpty())
            break;
        // The set is a private copy used as a to-do list: taking the id out on its first match
        // makes later lines with the same id fall through, and an emptied set ends the scan early.
        if (!ids.remove(r.id))
            continue;
        const QJsonValue v = r.resto.value(u"resumen");
        resumenes.insert(r.id, v.isString() ? v.toString() : QString());
    }
    return resumenes;
}

QString piezas(qint64 octavos, qint64 minutos)
{
    return tr("%1 Págs").arg(FilaEscena::octavosTexto(octavos)) + u", "
        + CalendarioRodaje::tiempo(minutos);
}

} // namespace

QString Fila::id() const
{
    // The type must be tested first, because an end-of-day row has no item to dereference.
    return tipo == Tipo::fin ? u"fin-"_s + fecha : item->id;
}

QList<Fila> filasDe(const CalendarioRodaje &calendario, const QList<QJsonObject> &unidades,
                    const QString &unidad)
{
    const QList<CalendarioRodaje::Item> todos = calendario.todos();
    QList<Fila> filas;
    for (const QString &fecha : calendario.fechasConStrips()) {
        QList<CalendarioRodaje::Item> delDia;
        for (const CalendarioRodaje::Item &item : todos) {
            if (item.fecha == fecha && !item.archivado)
                delDia.append(item);
        }
        // A stable sort keeps items with equal `orden` in the order the calendar lists them, so
        // rows do not swap places between redraws.
        std::stable_sort(delDia.begin(), delDia.end(),
                         [](const auto &a, const auto &b) { return a.orden < b.orden; });
        QList<Fila> delDiaFilas;
        bool conStrip = false;
        for (const CalendarioRodaje::Item &item : std::as_const(delDia)) {
            // Banners skip the unit filter and do not count as strips. With unit A chosen, a day
            // holding a banner and one strip of unit B ends with `conStrip` false, so the banner
            // and the end-of-day row disappear along with the strip.
            if (item.tipo != CalendarioRodaje::Tipo::banner) {
                if (!unidad.isEmpty() && calendario.unidadDe(item, unidades) != unidad)
                    continue;
                conStrip = true;
            }
            delDiaFilas.append(Fila {Fila::Tipo::item, item, fecha});
        }
        if (!conStrip)
            continue;
        filas.append(delDiaFilas);
        filas.append(Fila {Fila::Tipo::fin, std::nullopt, fecha});
    }
    return filas;
}

std::optional<Strip> strip(const CalendarioRodaje::Item &item, const Fuentes &fuentes)
{
    if (item.tipo == CalendarioRodaje::Tipo::banner || !item.escenaId)
        return std::nullopt;
    const FilaEscena *propia = filaDe(fuentes.filas, *item.escenaId);
    if (!propia)
        return std::nullopt;
    const bool duplicado = item.tipo == CalendarioRodaje::Tipo::duplicado;
    // A duplicate stands for its own scene alone, so it takes one id and is not folded below;
    // other items bring their member scenes so that Strip::agrupar() can merge them.
    const QStringList ids = duplicado ? QStringList {propia->id} : item.miembros;
    QList<FilaEscena> filas;
    for (const QString &id : ids) {
        if (const FilaEscena *f = filaDe(fuentes.filas, id))
            filas.append(*f);
    }
    QList<Strip> strips = Strip::de(filas, fuentes.renglones, fuentes.catalogo, fuentes.colores);
    if (!duplicado)
        strips = Strip::agrupar(strips, fuentes.renglones, fuentes.configuracion);
    // Strip::de() skips rows without a script line, so the list can be empty even though the
    // scene's row was found above.
    if (strips.isEmpty())
        return std::nullopt;
    Strip s = strips.first();
    if (duplicado) {
        // Scene «12» with the suffix «b» reads «• 12b».
        s.fila.numero = u"• "_s + s.fila.numero + item.sufijo;
        s.grupo.reset();
        s.escenas.clear();
    }
    return s;
}

QString finDeDia(const QString &fecha, const CalendarioRodaje &calendario,
                 const QList<QJsonObject> &unidades, const QString &unidad)
{
    return finDeDia(fecha, calendario.todos(), calendario, unidades, unidad);
}

QString finDeDia(const QString &fecha, const QList<CalendarioRodaje::Item> &todos,
                 const CalendarioRodaje &calendario, const QList<QJsonObject> &unidades,
                 const QString &unidad)
{
    const std::optional<QString> elegida
        = unidad.isEmpty() ? std::nullopt : std::optional<QString>(unidad);
    // The day's strips once: every total below reads the same list.
    const QList<CalendarioRodaje::Item> delDia = CalendarioRodaje::delDia(todos, fecha);
    QString texto = ProduccionGuion::finDeDia(calendario, fecha, delDia, elegida, unidades);
    // The breakdown needs all units showing and at least two units defined; the check further down
    // also wants two different units at work that day, since otherwise it would only repeat the
    // total.
    if (elegida || unidades.size() < 2)
        return texto;
    QSet<QString> presentes;
    for (const CalendarioRodaje::Item &item : delDia) {
        if (item.tipo != CalendarioRodaje::Tipo::banner)
            presentes.insert(calendario.unidadDe(item, unidades));
    }
    if (presentes.size() < 2)
        return texto;
    QStringList partes;
    // Walking `unidades` instead of the set keeps the parts in the units' own order, as a QSet has
    // no dependable one.
    for (const QJsonObject &u : unidades) {
        const QString id = u.value(u"id").toString();
        if (!presentes.contains(id))
            continue;
        partes.append(u.value(u"abreviatura").toString() + u": "
                      + piezas(calendario.octavosDeDia(delDia, id, unidades),
                               calendario.horasDeDia(delDia, id, unidades)));
    }
    return texto + u" (" + partes.join(u" · ") + u')';
}

QStringList buscar(const QString &busqueda, const QList<Fila> &filas,
                   const CalendarioRodaje &calendario, const Fuentes &fuentes)
{
    // A query left empty must return here: every text contains the empty string, so all the item
    // rows would match.
    const QString consulta = Blancos::sinEspaciosNiTabuladores(busqueda).toLower();
    if (consulta.isEmpty())
        return {};
    // The scene rows (the first of each id) and summaries the rows need, looked up once.
    QHash<QString, const FilaEscena *> porId;
    // Indexing by id spares a search through the scene rows for each board row; the stored
    // pointers stay valid because `fuentes` is not changed during the call.
    for (const FilaEscena &f : fuentes.filas) {
        if (!porId.contains(f.id))
            porId.insert(f.id, &f);
    }
    QSet<QString> escenas;
    for (const Fila &fila : filas) {
        if (fila.tipo == Fila::Tipo::item && fila.item->tipo != CalendarioRodaje::Tipo::banner)
            escenas.insert(fila.item->escenaId.value_or(QString()));
    }
    const QHash<QString, QString> resumenes = resumenesDe(fuentes.renglones, escenas);

    QStringList hallados;
    for (const Fila &fila : filas) {
        if (fila.tipo == Fila::Tipo::fin)
            continue;
        const CalendarioRodaje::Item &item = *fila.item;
        QStringList textos;
        if (item.tipo == CalendarioRodaje::Tipo::banner) {
            const std::optional<QJsonObject> banner
                = CalendarioRodaje::registro(calendario.banners, item.id);
            textos.append(banner ? banner->value(u"texto").toString() : QString());
        } else {
            const QString escena = item.escenaId.value_or(QString());
            const FilaEscena *f = porId.value(escena);
            // Number and suffix form one text, so «12b» finds the duplicate of scene «12» with
            // suffix «b». Each text is tested separately, so a query cannot match across number
            // and location.
            textos.append((f ? f->numero : QString()) + item.sufijo);
            textos.append(f ? f->locacion : QString());
            textos.append(resumenes.value(escena));
        }
        const bool coincide = std::any_of(textos.cbegin(), textos.cend(), [&](const QString &t) {
            return t.toLower().contains(consulta);
        });
        if (coincide && !hallados.contains(item.id))
            hallados.append(item.id);
    }
    return hallados;
}

QStringList idsSoltados(const QString &texto, const QSet<QString> &items, const QString &destino)
{
    static const QRegularExpression separador(u"[,\\r\\n]"_s);
    QStringList ids;
    // Skipping empty parts absorbs the gap inside a CR LF pair, but a piece of blanks only goes
    // once trimmed, hence the second test. With items a and b and target b, "a, b\r\na" gives just
    // a.
    for (const QString &pieza : texto.split(separador, Qt::SkipEmptyParts)) {
        const QString id = pieza.trimmed();
        if (!id.isEmpty() && id != destino && items.contains(id) && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

} // namespace StripboardCalendario
