/*
 * Draws the stripboard: a first page with the cast and its ids, then the strips, banners and day
 * ends in the order that `secuencia` returns them. Without a layout all lines become rows of one
 * six-column table. With a layout each strip is a block drawn from the values of
 * `valoresStripboard`, and banners and day ends become one-row tables between them. Both forms
 * share the helpers for scene number, cast and banner colours, but they count the length of a
 * group differently. `valoresStripboard` is kept outside the unnamed namespace so that other code
 * can build the same values.
 */
#include "ReporteBloques.h"

#include "escenas/IndiceEscenas.h"

#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"
#include "produccion/ProduccionGuion.h"
#include "texto/EstiloGuion.h"

#include <QCoreApplication>

namespace {

struct TextosStripboard
{
    Q_DECLARE_TR_FUNCTIONS(Reporte)
};

using PdfReporte::Columna;
using PdfReporte::Fila;
using PdfReporte::Tabla;

const QString rayaStripboard = QStringLiteral("\u2014");

QString textoDeStripboard(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// Pairs each cast id, right-aligned and followed by a dot, with the name in title case, as in "3."
// and "Ana María". These are the ids that the strips list in their cast column.
Tabla tablaReparto(const ReportesDatos &datos)
{
    Tabla tabla;
    tabla.tamano = 10;
    tabla.sinEncabezado = true;
    tabla.columnas = {{QString(), 0.6, Qt::AlignRight}, {QString(), 9.0, Qt::AlignLeft}};
    for (const QJsonObject &entrada : datos.repartoConId()) {
        Fila fila;
        fila.celdas = {textoDeStripboard(entrada, u"personajeId") + u'.',
                       DayOutOfDays::nombrePropio(textoDeStripboard(entrada, u"nombre"))};
        tabla.filas.append(fila);
    }
    return tabla;
}

// A duplicated strip gets a bullet after its number, as in "12 •", to tell it from the strip it
// repeats.
QString numeroDe(const ReportesDatos::Agendado &a)
{
    const bool duplicado = a.item.tipo == CalendarioRodaje::Tipo::duplicado;
    return a.numero() + (duplicado ? QStringLiteral(" \u2022") : QString());
}

QString reparto(const ReportesDatos &datos, const ReportesDatos::Agendado &a)
{
    const QStringList ids = datos.castIds(a.escena);
    return ids.isEmpty() ? rayaStripboard : ids.join(QStringLiteral(", "));
}

Fila filaStrip(const ReportesDatos &datos, const ReportesDatos::Agendado &a)
{
    // The summary goes on a second line under the location, and only when there is one, so that no
    // strip ends in an empty line.
    QString lugar = a.fila.locacion;
    const QJsonValue resumen = a.escena.resto.value(u"resumen");
    if (resumen.isString() && !resumen.toString().isEmpty())
        lugar += u'\n' + resumen.toString();
    const QJsonValue tiempo = a.escena.resto.value(u"tiempoRodaje");
    Fila fila;
    // The table shows the first scene's own page and length, even for a group.
    fila.celdas = {numeroDe(a),
                   TextosStripboard::tr("Pág %1").arg(a.fila.pagina) + u'\n'
                       + IndiceEscenas::octavosTexto(a.fila.octavos),
                   a.fila.prefijo + u'\n' + a.fila.tiempo,
                   lugar,
                   reparto(datos, a),
                   tiempo.isString() ? tiempo.toString() : rayaStripboard};
    fila.fondo = datos.color(a);
    // Has to follow the background, since the contrast is worked out from it and reading an unset
    // optional is undefined.
    fila.texto = ReportesDatos::contraste(*fila.fondo);
    return fila;
}

std::optional<QColor> colorDe(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    if (!valor.isString())
        return std::nullopt;
    return EstiloGuion::color(valor.toString());
}

// Text and estimated time share one cell, as in "Comida  ·  1 h". The separator appears only when
// a time is given.
Fila filaBanner(const QJsonObject &banner)
{
    QString texto = textoDeStripboard(banner, u"texto");
    const QString tiempo = textoDeStripboard(banner, u"tiempoEstimado");
    if (!tiempo.isEmpty())
        texto += QStringLiteral("  \u00b7  ") + tiempo;
    Fila fila;
    fila.celdas = {texto};
    // Each colour falls back on its own. A banner without a text colour gets one that contrasts
    // with the background actually used, whether stored or the brown default, so the background
    // must be settled first.
    fila.fondo = colorDe(banner, u"color").value_or(QColor::fromRgbF(0.545, 0.369, 0.235));
    fila.texto = colorDe(banner, u"colorTexto").value_or(ReportesDatos::contraste(*fila.fondo));
    fila.negrita = true;
    // The row holds one cell where the strips of the same table hold six, so it is marked to fill
    // the whole width.
    fila.completa = true;
    return fila;
}

Fila filaFin(const ReportesDatos::Fin &fin)
{
    Fila fila;
    fila.celdas = {fin.texto};
    fila.fondo = QColor::fromRgbF(0.9, 0.9, 0.9);
    fila.texto = QColor::fromRgbF(0.3, 0.3, 0.3);
    fila.completa = true;
    return fila;
}

// A banner or the end of a day in the row-layout form: a table of one row across the width.
Tabla filaSuelta(const Fila &fila)
{
    Tabla tabla;
    tabla.tamano = 8;
    tabla.sinEncabezado = true;
    tabla.columnas = {{QString(), 1.0, Qt::AlignLeft}};
    tabla.filas = {fila};
    return tabla;
}

// The second line of a strip's number: the unit's name, except for the first unit.
QString lineaUnidad(const ReportesDatos &datos, const ReportesDatos::Agendado &a,
                    const QList<QJsonObject> &unidades)
{
    // With a single unit, or none, naming it would tell the reader nothing.
    if (unidades.size() < 2)
        return {};
    const QString id = datos.cal().unidadDe(a.item, unidades);
    // The first unit is the implied one, so only strips of the others carry a name. With units A
    // and B, a strip of A shows "12" and a strip of B shows "12" over "B".
    if (id == textoDeStripboard(unidades.first(), u"id"))
        return {};
    for (const QJsonObject &unidad : unidades) {
        if (textoDeStripboard(unidad, u"id") == id)
            return textoDeStripboard(unidad, u"nombre");
    }
    // The unit's id matches no configured unit, so the number stays on one line.
    return {};
}

} // namespace

namespace Reportes {

// Produces the texts of one strip under the field names that the layout looks up. These keys have
// to agree with the names of the layout's fields, or a field would find no value.
DisenoReporte::Valores valoresStripboard(const ReportesDatos &datos,
                                         const ReportesDatos::Agendado &a,
                                         const QList<QJsonObject> &unidades)
{
    const QString unidad = lineaUnidad(datos, a, unidades);
    // Wraps a text that has no secondary part; the location is the one field that adds one, the
    // scene's summary.
    const auto simple = [](const QString &texto) {
        return DisenoReporte::Valor {texto, {}};
    };
    QString numero = numeroDe(a);
    if (!unidad.isEmpty())
        numero += u'\n' + unidad;
    // A missing time and an empty one both read as empty here, so both end up as the dash.
    const QString tiempo = textoDeStripboard(a.escena.resto, u"tiempoRodaje");
    // Here a group counts the length of all its members.
    return DisenoReporte::Valores {
        {QStringLiteral("numero"), simple(numero)},
        {QStringLiteral("pagina"),
         simple(TextosStripboard::tr("Pág %1").arg(a.fila.pagina) + u'\n'
                + ProduccionGuion::octavosTexto(int(a.octavos())))},
        {QStringLiteral("prefijo"), simple(a.fila.prefijo)},
        {QStringLiteral("tiempo"), simple(a.fila.tiempo)},
        {QStringLiteral("locacion"),
         DisenoReporte::Valor {a.fila.locacion, textoDeStripboard(a.escena.resto, u"resumen")}},
        {QStringLiteral("cast"), simple(reparto(datos, a))},
        {QStringLiteral("tiempoRodaje"), simple(tiempo.isEmpty() ? rayaStripboard : tiempo)},
    };
}

QList<PdfReporte::Bloque> bloquesStripboard(const ReportesDatos &datos,
                                            const std::optional<QString> &unidad,
                                            const std::optional<DisenoReporte> &diseno)
{
    // The cast page is added before the schedule is looked at, so it is printed even when nothing
    // is scheduled.
    QList<PdfReporte::Bloque> bloques;
    bloques.append(PdfReporte::Titulo {TextosStripboard::tr("Reparto:")});
    bloques.append(tablaReparto(datos));
    bloques.append(PdfReporte::SaltoDePagina {});
    bloques.append(
        PdfReporte::Titulo {TextosStripboard::tr("Stripboard — %1").arg(datos.titulo())});

    const QList<ReportesDatos::Linea> lineas = datos.secuencia(unidad);
    if (lineas.isEmpty()) {
        bloques.append(PdfReporte::Texto {
            TextosStripboard::tr("Todavía no hay nada agendado en el Calendario."), 9, false,
            QColor::fromRgbF(0.5, 0.5, 0.5)});
        return bloques;
    }

    if (!diseno) {
        Tabla tabla;
        tabla.tamano = 8;
        tabla.columnas = {
            {QStringLiteral("#"), 0.6, Qt::AlignLeft},
            {TextosStripboard::tr("Pág"), 1.0, Qt::AlignRight},
            {QStringLiteral("INT/EXT"), 1.1, Qt::AlignLeft},
            {TextosStripboard::tr("Locación / resumen"), 4.6, Qt::AlignLeft},
            {QStringLiteral("Cast"), 1.2, Qt::AlignLeft},
            {TextosStripboard::tr("Tiempo"), 0.8, Qt::AlignRight},
        };
        // A line is a strip, a banner or a day end. The last branch takes the day end without
        // testing, so a further kind of line would make `std::get` throw until it gets a branch of
        // its own.
        for (const ReportesDatos::Linea &linea : lineas) {
            if (const auto *a = std::get_if<ReportesDatos::Agendado>(&linea))
                tabla.filas.append(filaStrip(datos, *a));
            else if (const auto *banner = std::get_if<QJsonObject>(&linea))
                tabla.filas.append(filaBanner(*banner));
            else
                tabla.filas.append(filaFin(std::get<ReportesDatos::Fin>(linea)));
        }
        bloques.append(tabla);
        return bloques;
    }

    // Read once for the whole drawing, since every strip needs the same list to find its unit's
    // name.
    const QList<QJsonObject> unidades = Desglose::unidades(datos.cal().configuracion);
    for (const ReportesDatos::Linea &linea : lineas) {
        if (const auto *a = std::get_if<ReportesDatos::Agendado>(&linea)) {
            // Kept in a variable because the text colour is derived from the very background that
            // is drawn.
            const QColor fondo = datos.color(*a);
            bloques.append(diseno->bloque(valoresStripboard(datos, *a, unidades),
                                          Reporte::stripboard, fondo,
                                          ReportesDatos::contraste(fondo)));
        } else if (const auto *banner = std::get_if<QJsonObject>(&linea)) {
            bloques.append(filaSuelta(filaBanner(*banner)));
        } else {
            bloques.append(filaSuelta(filaFin(std::get<ReportesDatos::Fin>(linea))));
        }
    }
    return bloques;
}

} // namespace Reportes
