/*
 * Builds the table form of the reports. `tabla` is the entry point and picks one builder per
 * report; each builder sets the columns first and then appends one row per scheduled scene,
 * calendar day, cast member or group. Cells are matched to columns by position alone, so the order
 * of the cells has to follow that of the headings, and optional or repeated columns are added
 * under the same condition or from the same list in both places. The builders only read
 * `ReportesDatos`, and the helpers on top turn missing values into empty text. The list of
 * categories and the trimming of prefixes are shared with other reports.
 */
#include "ReporteTablas.h"

#include "escenas/IndiceEscenas.h"

#include "produccion/ReportesDatos.h"

#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"
#include "produccion/ProduccionGuion.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

struct TextosTablas
{
    Q_DECLARE_TR_FUNCTIONS(Reporte)
};

using PdfReporte::Columna;
using PdfReporte::Fila;
using PdfReporte::Tabla;

constexpr Qt::Alignment izquierda = Qt::AlignLeft;
constexpr Qt::Alignment derecha = Qt::AlignRight;

// Reads a scene's attribute from `resto`, the JSON object with its further data. A value that is
// missing or not a string gives an empty cell.
QString atributo(const Renglon &escena, QStringView clave)
{
    const QJsonValue valor = escena.resto.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

QString textoDeTablas(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

QString octavos(qint64 n)
{
    // Totals are kept in 64 bits but the formatter takes an int, so a total has to fit in one.
    return ProduccionGuion::octavosTexto(int(n));
}

// "1. Ana María, 2. Luis": each cast id with its member's name in title case.
QString textoReparto(const ReportesDatos &datos, const QList<QJsonObject> &reparto,
                     const Renglon &escena)
{
    QStringList piezas;
    for (const QString &id : datos.castIds(escena)) {
        // Stays empty when no cast member has this id, in which case the piece is just the id and
        // its dot: "7. ". The id is kept so that the scene's cast remains complete.
        QString nombre;
        for (const QJsonObject &entrada : reparto) {
            if (textoDeTablas(entrada, u"personajeId") == id) {
                nombre = DayOutOfDays::nombrePropio(textoDeTablas(entrada, u"nombre"));
                // The first member with the id wins, which also keeps a repeated id from adding a
                // second name.
                break;
            }
        }
        piezas.append(id + QStringLiteral(". ") + nombre);
    }
    return piezas.join(QStringLiteral(", "));
}

// The name of the unit with this id, or an empty text when no configured unit has it.
QString nombreUnidad(const QString &id, const QList<QJsonObject> &unidades)
{
    for (const QJsonObject &unidad : unidades) {
        if (textoDeTablas(unidad, u"id") == id)
            return textoDeTablas(unidad, u"nombre");
    }
    return {};
}

Tabla tablaStripboard(const ReportesDatos &datos)
{
    const QList<QJsonObject> unidades = Desglose::unidades(datos.cal().configuracion);
    // Decides both the extra heading and the extra cell below. Testing it in only one of the two
    // places would leave the rows and the headings with different lengths.
    const bool conUnidades = unidades.size() >= 2;
    Tabla tabla;
    tabla.tamano = 8.5;
    tabla.columnas = {
        {TextosTablas::tr("Fecha"), 1.3, izquierda},
        {TextosTablas::tr("Escena"), 0.8, izquierda},
        {QStringLiteral("INT/EXT"), 1.0, izquierda},
        {TextosTablas::tr("Locación"), 2.5, izquierda},
        {TextosTablas::tr("Tiempo"), 1.0, izquierda},
        {TextosTablas::tr("Página"), 0.7, derecha},
        {TextosTablas::tr("Octavos"), 0.8, derecha},
        {TextosTablas::tr("Resumen"), 3.0, izquierda},
        {TextosTablas::tr("Tiempo de rodaje"), 1.0, derecha},
        {QStringLiteral("Cast"), 2.0, izquierda},
    };
    if (conUnidades)
        tabla.columnas.append({TextosTablas::tr("Unidad"), 1.0, izquierda});
    // Fetched once before the loop, because `textoReparto` searches it for every cast id of every
    // scene.
    const QList<QJsonObject> reparto = datos.repartoConId();
    for (const ReportesDatos::Agendado &a : datos.agendados()) {
        Fila fila;
        // Ten cells for the ten fixed columns, in the same order. Page and length are those of the
        // row's own scene, read from `a.fila`, not a total for a group.
        fila.celdas = {a.fecha,
                       a.numero(),
                       a.fila.prefijo,
                       a.fila.locacion,
                       a.fila.tiempo,
                       QString::number(a.fila.pagina),
                       IndiceEscenas::octavosTexto(a.fila.octavos),
                       atributo(a.escena, u"resumen"),
                       atributo(a.escena, u"tiempoRodaje"),
                       textoReparto(datos, reparto, a.escena)};
        if (conUnidades)
            fila.celdas.append(nombreUnidad(datos.cal().unidadDe(a.item, unidades), unidades));
        tabla.filas.append(fila);
    }
    return tabla;
}

// Joins the scene's items from any of the given categories into one cell; a scene without such
// items gives an empty text.
QString items(const ReportesDatos &datos, const Renglon &escena, const QSet<QString> &categorias)
{
    return datos.items(escena, categorias).join(QStringLiteral(", "));
}

Tabla tablaBreakdown(const ReportesDatos &datos)
{
    Tabla tabla;
    tabla.tamano = 8.5;
    const QStringList titulos {TextosTablas::tr("Escena"),
                               TextosTablas::tr("Hoja"),
                               TextosTablas::tr("INT/EXT"),
                               TextosTablas::tr("Tiempo"),
                               TextosTablas::tr("Tiempo de rodaje"),
                               TextosTablas::tr("Página"),
                               TextosTablas::tr("Octavos"),
                               TextosTablas::tr("Resumen"),
                               TextosTablas::tr("Locación"),
                               TextosTablas::tr("Día del guion"),
                               TextosTablas::tr("Notas")};
    // All columns have the same width of 1.0, so the widths only share the line out evenly,
    // however many boxes follow.
    for (const QString &titulo : titulos)
        tabla.columnas.append({titulo, 1.0, izquierda});
    // The boxes add one column each after the eleven fixed ones. The rows walk the same list again
    // in the same order, which keeps each cell under its heading.
    for (const ReportesDatos::Caja &caja : ReportesDatos::cajasBreakdown())
        tabla.columnas.append({TextosTablas::tr(caja.titulo.toUtf8().constData()), 1.0, izquierda});
    int hoja = 0;
    for (const ReportesDatos::Agendado &a : datos.agendados()) {
        Fila fila;
        fila.celdas = {a.numero(),
                       QString::number(++hoja),
                       a.fila.prefijo,
                       a.fila.tiempo,
                       atributo(a.escena, u"tiempoRodaje"),
                       QString::number(a.fila.pagina),
                       IndiceEscenas::octavosTexto(a.fila.octavos),
                       atributo(a.escena, u"resumen"),
                       a.fila.locacion,
                       atributo(a.escena, u"scriptDay"),
                       atributo(a.escena, u"notasBreakdown")};
        // One box can gather several categories, whose items share its cell. The title serves only
        // as a heading and takes no part in the lookup.
        for (const ReportesDatos::Caja &caja : ReportesDatos::cajasBreakdown())
            fila.celdas.append(items(datos, a.escena, caja.categorias));
        tabla.filas.append(fila);
    }
    return tabla;
}

// "12 — CASA (NOCHE)" for a strip, the banner's text for a banner.
QString textoItem(const ReportesDatos &datos, const CalendarioRodaje::Item &item)
{
    // A banner is found by its own id among the calendar's banners; one that is no longer there
    // gives an empty text, but still takes its place in the day's cell.
    if (item.tipo == CalendarioRodaje::Tipo::banner) {
        for (const QJsonObject &banner : datos.cal().banners) {
            if (textoDeTablas(banner, u"id") == item.id)
                return textoDeTablas(banner, u"texto");
        }
        return {};
    }
    // An item without a scene, or with one that is not in the map, gets a default row instead of
    // failing, so its text keeps the dash and the brackets around whatever that row holds. The
    // suffix follows the number directly: "12" and "A" give "12A".
    const FilaEscena fila = datos.filas().value(item.escenaId.value_or(QString()));
    return fila.numero + item.sufijo + QStringLiteral(" \u2014 ") + fila.locacion
        + QStringLiteral(" (") + fila.tiempo + u')';
}

Tabla tablaCalendario(const ReportesDatos &datos)
{
    Tabla tabla;
    tabla.tamano = 8.5;
    for (const QString &titulo :
         {TextosTablas::tr("Mes"), TextosTablas::tr("Día"), TextosTablas::tr("Día de rodaje"),
          TextosTablas::tr("Tipo especial"), TextosTablas::tr("Día libre de la semana"),
          TextosTablas::tr("Horas"), TextosTablas::tr("Octavos"), TextosTablas::tr("Agendado")})
        tabla.columnas.append({titulo, 1.0, izquierda});
    const CalendarioRodaje &cal = datos.cal();
    // All items are read once and then filtered for each day, instead of asking the calendar for
    // the full list on every turn.
    const QList<CalendarioRodaje::Item> todos = cal.todos();
    // A day without items has no time and no eighths; only days with items are summed.
    const QString sinHoras = CalendarioRodaje::tiempo(0);
    const QString sinOctavos = octavos(0);
    // One row per day from `diasCalendario`, including days on which nothing is scheduled, so the
    // table can have rows even with an empty schedule.
    for (const QString &d : Reportes::diasCalendario(datos)) {
        const std::optional<qint64> numero = cal.numeroDeDia(d);
        const std::optional<QString> tipo = cal.tipoDia(d);
        // Comparing an empty optional with a string gives false, so a day without a type is not
        // taken for a weekly day off. The type "semana" has a column of its own and is kept out of
        // the special type column.
        const bool semanal = tipo == QStringLiteral("semana");
        const QList<CalendarioRodaje::Item> delDia = CalendarioRodaje::delDia(todos, d);
        QStringList agendado;
        for (const CalendarioRodaje::Item &item : delDia)
            agendado.append(textoItem(datos, item));
        Fila fila;
        // The day is a text with year and month in front and the day at the end: "2024-03-09"
        // gives "2024-03" and "09". The cells are cut from the text without parsing a date.
        fila.celdas
            = {d.left(7),
               d.right(2),
               numero ? QString::number(*numero) : QString(),
               tipo && !semanal ? *tipo : QString(),
               semanal ? TextosTablas::tr("Sí") : QString(),
               delDia.isEmpty() ? sinHoras
                                : CalendarioRodaje::tiempo(cal.horasDeDia(d, std::nullopt, {})),
               delDia.isEmpty() ? sinOctavos : octavos(cal.octavosDeDia(d, std::nullopt, {})),
               agendado.join(QStringLiteral(" | "))};
        tabla.filas.append(fila);
    }
    return tabla;
}

// One row per scheduled scene with 29 columns: seven fixed ones, the twenty categories of
// `categoriasShooting` and two catalogue references. The cells below are appended in those same
// three steps.
Tabla tablaShooting(const ReportesDatos &datos)
{
    Tabla tabla;
    tabla.tamano = 8.5;
    QStringList titulos {TextosTablas::tr("Escena"),   TextosTablas::tr("INT/EXT"),
                         TextosTablas::tr("Locación"), TextosTablas::tr("Tiempo"),
                         TextosTablas::tr("Octavos"),  TextosTablas::tr("Resumen"),
                         TextosTablas::tr("Reparto")};
    // The heading is the translated category, while the rows look up items by the untranslated
    // one, so a change of language affects only the headings.
    for (const QString &categoria : Reportes::categoriasShooting())
        titulos.append(TextosTablas::tr(categoria.toUtf8().constData()));
    titulos.append(TextosTablas::tr("Personal adicional"));
    titulos.append(TextosTablas::tr("Seguridad"));
    // Iterating over a non-const Qt list could detach it and copy its contents; the const view
    // avoids that.
    for (const QString &titulo : std::as_const(titulos))
        tabla.columnas.append({titulo, 1.0, izquierda});
    for (const ReportesDatos::Agendado &a : datos.agendados()) {
        Fila fila;
        fila.celdas = {a.numero(),
                       a.fila.prefijo,
                       a.fila.locacion,
                       a.fila.tiempo,
                       IndiceEscenas::octavosTexto(a.fila.octavos),
                       atributo(a.escena, u"resumen"),
                       items(datos, a.escena, {QStringLiteral("Reparto")})};
        for (const QString &categoria : Reportes::categoriasShooting())
            fila.celdas.append(items(datos, a.escena, {categoria}));
        // The scene stores only an id for these two, so the name has to be looked up in the
        // catalogue.
        fila.celdas.append(Desglose::nombreReferencia(
            a.escena, QStringLiteral("personalAdicionalCatalogoId"), datos.catalogo()));
        fila.celdas.append(Desglose::nombreReferencia(
            a.escena, QStringLiteral("seguridadCatalogoId"), datos.catalogo()));
        tabla.filas.append(fila);
    }
    return tabla;
}

Tabla tablaCastList(const ReportesDatos &datos)
{
    Tabla tabla;
    tabla.tamano = 8.5;
    tabla.columnas = {
        {QStringLiteral("ID"), 0.5, derecha},
        {TextosTablas::tr("Nombre"), 2.4, izquierda},
        {TextosTablas::tr("Inicio"), 1.1, izquierda},
        {TextosTablas::tr("Fin"), 1.1, izquierda},
        {TextosTablas::tr("Total de días"), 0.9, derecha},
        {TextosTablas::tr("Total de páginas"), 1.0, derecha},
        {TextosTablas::tr("Escenas"), 1.6, izquierda},
        {QStringLiteral("Sets"), 2.0, izquierda},
    };
    // Totals for the cast category only, looked up by the catalogue id of the member and not by
    // the cast number shown in the first column.
    const auto resumenes = datos.resumen({QStringLiteral("Reparto")});
    for (const QJsonObject &entrada : datos.repartoConId()) {
        const auto r = resumenes.constFind(textoDeTablas(entrada, u"id"));
        // A member with no entry in the summary is left out of this list altogether.
        // `tablaDatosReparto` treats the same case differently and keeps the row.
        if (r == resumenes.constEnd())
            continue;
        Fila fila;
        // The first and last dates of the list serve as start and end, so this relies on the dates
        // being in order. `value(0)` gives an empty text on an empty list, but `last()` needs an
        // element, hence the test before it.
        fila.celdas
            = {textoDeTablas(entrada, u"personajeId"),
               DayOutOfDays::nombrePropio(textoDeTablas(entrada, u"nombre")),
               ReportesDatos::fechaCorta(r->fechas.value(0)),
               ReportesDatos::fechaCorta(r->fechas.isEmpty() ? QString() : r->fechas.last()),
               TextosTablas::tr("%n días", nullptr, int(r->fechas.size())),
               TextosTablas::tr("%1 pág").arg(octavos(r->octavos)),
               r->escenas.join(QStringLiteral(", ")),
               r->sets.join(QStringLiteral(", "))};
        tabla.filas.append(fila);
    }
    return tabla;
}

// Contact details for every cast member that has an id, scheduled or not. Someone without an entry
// in the summary still gets a row, with the last four cells blank.
Tabla tablaDatosReparto(const ReportesDatos &datos)
{
    Tabla tabla;
    tabla.tamano = 7.5;
    tabla.columnas = {
        {QStringLiteral("ID"), 0.4, derecha},
        {TextosTablas::tr("Nombre"), 1.4, izquierda},
        {TextosTablas::tr("Actor"), 1.3, izquierda},
        {TextosTablas::tr("Teléfono"), 1.1, izquierda},
        {QStringLiteral("Mail"), 1.6, izquierda},
        {TextosTablas::tr("Agente"), 1.2, izquierda},
        {TextosTablas::tr("Teléfono del agente"), 1.1, izquierda},
        {TextosTablas::tr("Mail del agente"), 1.6, izquierda},
        {TextosTablas::tr("Inicio"), 1.0, izquierda},
        {TextosTablas::tr("Fin"), 1.0, izquierda},
        {TextosTablas::tr("Total de días"), 0.7, derecha},
        {TextosTablas::tr("Total de páginas"), 0.8, derecha},
    };
    // Contact details that are missing show a dash, which sets them apart from the blank cells of
    // a member with no scheduled work.
    const auto contacto = [](const QJsonObject &entrada, QStringView clave) {
        const QString texto = textoDeTablas(entrada, clave);
        return texto.isEmpty() ? QStringLiteral("\u2014") : texto;
    };
    const auto resumenes = datos.resumen({QStringLiteral("Reparto")});
    for (const QJsonObject &entrada : datos.repartoConId()) {
        const auto r = resumenes.constFind(textoDeTablas(entrada, u"id"));
        // Guards each use of `r` below: without an entry it is the end iterator, which must not be
        // dereferenced. The conditional operator evaluates only the chosen side, so the test is
        // enough.
        const bool con = r != resumenes.constEnd();
        Fila fila;
        // Twelve cells for twelve columns. Here the days are a bare number, whereas the cast list
        // writes them out with the word "días".
        fila.celdas = {textoDeTablas(entrada, u"personajeId"),
                       DayOutOfDays::nombrePropio(textoDeTablas(entrada, u"nombre")),
                       contacto(entrada, u"actor"),
                       contacto(entrada, u"telefono"),
                       contacto(entrada, u"mail"),
                       contacto(entrada, u"agente"),
                       contacto(entrada, u"telefonoAgente"),
                       contacto(entrada, u"mailAgente"),
                       con ? ReportesDatos::fechaCorta(r->fechas.value(0)) : QString(),
                       con && !r->fechas.isEmpty() ? ReportesDatos::fechaCorta(r->fechas.last())
                                                   : QString(),
                       con ? QString::number(r->fechas.size()) : QString(),
                       con ? octavos(r->octavos) : QString()};
        tabla.filas.append(fila);
    }
    return tabla;
}

// Three neighbours and two policemen in scene 12 give "Esc. 12: Vecino x3, Policía x2 (total 5)".
// The total is the one stored with the scene and is not added up from the quantities.
QString textoEscenaExtras(const Reportes::DiaExtras::Escena &escena)
{
    QStringList extras;
    for (const Reportes::DiaExtras::Extra &extra : escena.extras)
        extras.append(extra.nombre + QStringLiteral(" x") + QString::number(extra.cantidad));
    return TextosTablas::tr("Esc. %1: ").arg(escena.numero) + extras.join(QStringLiteral(", "))
        + QStringLiteral(" (total ") + QString::number(escena.total) + u')';
}

// The same days as `bloquesExtras`, with one row each. The caller that draws the report uses this
// table to tell whether there are any days at all.
Tabla tablaExtras(const ReportesDatos &datos)
{
    Tabla tabla;
    tabla.tamano = 8.5;
    tabla.columnas = {
        {TextosTablas::tr("Fecha"), 2.0, izquierda},
        {TextosTablas::tr("Día de rodaje"), 1.0, derecha},
        {TextosTablas::tr("Total de extras"), 1.0, derecha},
        {TextosTablas::tr("Escenas"), 5.0, izquierda},
    };
    for (const Reportes::DiaExtras &dia : Reportes::extrasPorDia(datos)) {
        // Adds up the scene totals, so a day without scenes shows 0 and an empty list instead of
        // disappearing.
        qint64 total = 0;
        QStringList escenas;
        for (const Reportes::DiaExtras::Escena &escena : dia.escenas) {
            total += escena.total;
            escenas.append(textoEscenaExtras(escena));
        }
        Fila fila;
        // Scenes are separated by a bar because commas already separate the extras within each
        // scene. A day without a shooting number leaves that cell blank.
        fila.celdas = {ReportesDatos::fechaLarga(dia.fecha),
                       dia.numero ? QString::number(*dia.numero) : QString(),
                       QString::number(total), escenas.join(QStringLiteral(" | "))};
        tabla.filas.append(fila);
    }
    return tabla;
}

// Shared by the reports on sets, locations and props, which differ only in `clave`, the function
// by which `agrupar` sorts the scheduled scenes into groups.
Tabla tablaLista(const ReportesDatos &datos, const ReportesDatos::FuncionClave &clave)
{
    Tabla tabla;
    tabla.tamano = 10;
    tabla.columnas = {
        {TextosTablas::tr("Nombre"), 3.2, izquierda},
        {TextosTablas::tr("Inicio"), 1.2, izquierda},
        {TextosTablas::tr("Fin"), 1.2, izquierda},
        {TextosTablas::tr("Total de días"), 0.9, derecha},
        {TextosTablas::tr("Total de páginas"), 1.0, derecha},
    };
    for (const ReportesDatos::Grupo &grupo : datos.agrupar(clave)) {
        Fila fila;
        // Start and end are shown just as the group holds them, without the `fechaCorta` call the
        // cast tables make. The count goes through the plural form of the translation, so a
        // language can word 1 and 3 days differently.
        fila.celdas = {grupo.nombre, grupo.inicio, grupo.fin,
                       TextosTablas::tr("%n días", nullptr, int(grupo.dias)),
                       TextosTablas::tr("%1 pág").arg(octavos(grupo.octavos))};
        tabla.filas.append(fila);
    }
    return tabla;
}

// The shortest of the scene tables: one row per scheduled scene, in order, with its length but
// neither dates nor pages.
Tabla tablaCronograma(const ReportesDatos &datos)
{
    Tabla tabla;
    tabla.tamano = 9.5;
    tabla.columnas = {
        {TextosTablas::tr("Escena"), 0.8, izquierda},
        {QStringLiteral("INT/EXT"), 0.9, izquierda},
        {TextosTablas::tr("Locación"), 4.0, izquierda},
        {TextosTablas::tr("Tiempo"), 1.3, izquierda},
        {TextosTablas::tr("Octavos"), 0.8, derecha},
    };
    for (const ReportesDatos::Agendado &a : datos.agendados()) {
        // This asks the scheduled entry for its length, so a group counts all its members, unlike
        // the other scene tables here, which show the length of `a.fila`.
        const qint64 total = a.octavos();
        Fila fila;
        // Prefixes lose their final dots, so "INT." reads "INT", and locations are put in title
        // case. A length of zero leaves the cell blank instead of printing a zero.
        fila.celdas = {a.numero(), Reportes::sinPuntosFinales(a.fila.prefijo),
                       DayOutOfDays::nombrePropio(a.fila.locacion), a.fila.tiempo,
                       total > 0 ? octavos(total) : QString()};
        tabla.filas.append(fila);
    }
    return tabla;
}

} // namespace

// The categories and breakdown boxes the reports name, as the translation tools collect them: the
// lists keep the data's own names, and the reports show them through the "Reporte" context.
[[maybe_unused]] constexpr const char *nombresTraducibles[] = {
    QT_TRANSLATE_NOOP("Reporte", "Reparto"),
    QT_TRANSLATE_NOOP("Reporte", "Extras"),
    QT_TRANSLATE_NOOP("Reporte", "Bits (Background Actors)"),
    QT_TRANSLATE_NOOP("Reporte", "Extras y Bits"),
    QT_TRANSLATE_NOOP("Reporte", "Stunts"),
    QT_TRANSLATE_NOOP("Reporte", "Vehículos"),
    QT_TRANSLATE_NOOP("Reporte", "Animales"),
    QT_TRANSLATE_NOOP("Reporte", "Vehículos y Animales"),
    QT_TRANSLATE_NOOP("Reporte", "Props"),
    QT_TRANSLATE_NOOP("Reporte", "Cámara"),
    QT_TRANSLATE_NOOP("Reporte", "Efectos especiales"),
    QT_TRANSLATE_NOOP("Reporte", "Efectos visuales"),
    QT_TRANSLATE_NOOP("Reporte", "Efectos mecánicos"),
    QT_TRANSLATE_NOOP("Reporte", "Efectos Especiales"),
    QT_TRANSLATE_NOOP("Reporte", "Wardrobe"),
    QT_TRANSLATE_NOOP("Reporte", "Maquillaje/Peinados"),
    QT_TRANSLATE_NOOP("Reporte", "Música"),
    QT_TRANSLATE_NOOP("Reporte", "Sonido"),
    QT_TRANSLATE_NOOP("Reporte", "Departamento de Arte"),
    QT_TRANSLATE_NOOP("Reporte", "Set Dressing"),
    QT_TRANSLATE_NOOP("Reporte", "Greenery"),
    QT_TRANSLATE_NOOP("Reporte", "Equipo especial"),
    QT_TRANSLATE_NOOP("Reporte", "Equipo Especial"),
    QT_TRANSLATE_NOOP("Reporte", "Varios"),
    QT_TRANSLATE_NOOP("Reporte", "Locaciones"),
    QT_TRANSLATE_NOOP("Reporte", "Notas"),
};

namespace Reportes {

// The order here is that of the columns in the shooting table and of the lines in the shooting
// sheets. The names are also the keys for looking up items, so respelling one would leave its
// column empty. A new category needs an entry in `nombresTraducibles` too, because the translation
// tools cannot see names that are passed to `tr` at run time.
const QStringList &categoriasShooting()
{
    // Built on the first call and kept until the program ends, which is what makes returning a
    // reference valid.
    static const QStringList lista {
        QStringLiteral("Extras"),
        QStringLiteral("Bits (Background Actors)"),
        QStringLiteral("Stunts"),
        QStringLiteral("Vehículos"),
        QStringLiteral("Animales"),
        QStringLiteral("Props"),
        QStringLiteral("Cámara"),
        QStringLiteral("Efectos especiales"),
        QStringLiteral("Efectos visuales"),
        QStringLiteral("Efectos mecánicos"),
        QStringLiteral("Wardrobe"),
        QStringLiteral("Maquillaje/Peinados"),
        QStringLiteral("Música"),
        QStringLiteral("Sonido"),
        QStringLiteral("Departamento de Arte"),
        QStringLiteral("Set Dressing"),
        QStringLiteral("Greenery"),
        QStringLiteral("Equipo especial"),
        QStringLiteral("Varios"),
        QStringLiteral("Locaciones"),
    };
    return lista;
}

QString sinPuntosFinales(const QString &prefijo)
{
    // Matches only the run of dots at the end, so "INT./EXT." becomes "INT./EXT" and "INT..."
    // becomes "INT". Being static, the expression is compiled once.
    static const QRegularExpression puntos(QStringLiteral("\\.+$"));
    // `remove` changes the string it is called on, so it works on a copy of the const argument.
    QString resultado = prefijo;
    return resultado.remove(puntos);
}

// Returns nothing for a report that exists only as a drawing. A report with a table but no data
// returns the table with its headings and no rows, so callers have to check for both.
std::optional<PdfReporte::Tabla> tabla(Reporte reporte, const ReportesDatos &datos)
{
    switch (reporte) {
    case Reporte::stripboard:
        return tablaStripboard(datos);
    case Reporte::stripboardVertical:
        return std::nullopt;
    case Reporte::hojasBreakdown:
        return tablaBreakdown(datos);
    case Reporte::calendario:
        return tablaCalendario(datos);
    case Reporte::hojasShooting:
        return tablaShooting(datos);
    case Reporte::castList:
        return tablaCastList(datos);
    case Reporte::datosReparto:
        return tablaDatosReparto(datos);
    case Reporte::extrasPorDia:
        return tablaExtras(datos);
    case Reporte::listaSets:
        // The set is worked out from the scheduled scene alone, so the function can be passed as
        // it stands. The two groupings below are called on `datos` and need a lambda that captures
        // it; the reference stays valid because `datos` outlives the call.
        return tablaLista(datos, &ReportesDatos::porSet);
    case Reporte::listaLocaciones:
        return tablaLista(
            datos, [&datos](const ReportesDatos::Agendado &a) { return datos.porLocacion(a); });
    case Reporte::propList:
        return tablaLista(datos,
                          [&datos](const ReportesDatos::Agendado &a) { return datos.porProp(a); });
    case Reporte::cronograma:
        return tablaCronograma(datos);
    }
    // Reached only by a value that is none of the named reports. With no default label above, a
    // compiler can still warn when a new report is missing from the switch.
    return std::nullopt;
}

} // namespace Reportes
