/*
 * Turns report data into the values that positional reports place by field name, and works out the
 * extras of each shooting day and the dates of the calendar report. valoresPosicionales picks a
 * builder by report: the cast builders join the cast with its summaries by id, the lists read back
 * the cells of Reportes::tabla, and the schedule walks the scheduled strips. Nothing is kept
 * between calls. Texts go through conRaya where a gap should show as a dash and through simple
 * where it should stay blank.
 */
#include "ReporteTablas.h"

#include "produccion/ReportesDatos.h"

#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"
#include "produccion/ProduccionGuion.h"

#include "comun/Numeros.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>

namespace {

// Lends tr() to the free functions below, under the translation context Reporte.
struct TextosValores
{
    Q_DECLARE_TR_FUNCTIONS(Reporte)
};

using Valor = DisenoReporte::Valor;
using Valores = DisenoReporte::Valores;

const QString rayaValores = QStringLiteral("\u2014");

// A missing key or a value that is not a string reads as empty; numbers are not converted.
QString textoDeValores(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// A missing value prints as a dash.
Valor conRaya(const QString &texto)
{
    return Valor {texto.isEmpty() ? rayaValores : texto, {}};
}

Valor simple(const QString &texto)
{
    return Valor {texto, {}};
}

QString octavosValores(qint64 n)
{
    return ProduccionGuion::octavosTexto(int(n));
}

// Leaves out members without a summary under their id, whereas datosReparto keeps them. Start and
// end are the first and last entries of fechas, so they depend on the order resumen gives.
// value(0) copes with an empty list, but last() needs the check.
QList<Valores> castList(const ReportesDatos &datos)
{
    const auto resumenes = datos.resumen({QStringLiteral("Reparto")});
    QList<Valores> filas;
    for (const QJsonObject &entrada : datos.repartoConId()) {
        const auto r = resumenes.constFind(textoDeValores(entrada, u"id"));
        if (r == resumenes.constEnd())
            continue;
        filas.append(Valores {
            {QStringLiteral("id"), simple(textoDeValores(entrada, u"personajeId"))},
            {QStringLiteral("nombre"),
             simple(DayOutOfDays::nombrePropio(textoDeValores(entrada, u"nombre")))},
            {QStringLiteral("inicio"), conRaya(ReportesDatos::fechaCorta(r->fechas.value(0)))},
            {QStringLiteral("fin"),
             conRaya(
                 ReportesDatos::fechaCorta(r->fechas.isEmpty() ? QString() : r->fechas.last()))},
            {QStringLiteral("totalDias"),
             simple(TextosValores::tr("%n días", nullptr, int(r->fechas.size())))},
            {QStringLiteral("totalOctavosTexto"),
             simple(TextosValores::tr("%1 pág").arg(octavosValores(r->octavos)))},
            {QStringLiteral("escenas"), simple(r->escenas.join(QStringLiteral(", ")))},
            {QStringLiteral("sets"), simple(r->sets.join(QStringLiteral(", ")))},
        });
    }
    return filas;
}

// Keeps members without a summary: con is then false, so the end iterator r is not dereferenced
// and dates and totals become dashes.
QList<Valores> datosReparto(const ReportesDatos &datos)
{
    const auto resumenes = datos.resumen({QStringLiteral("Reparto")});
    QList<Valores> filas;
    for (const QJsonObject &entrada : datos.repartoConId()) {
        const auto r = resumenes.constFind(textoDeValores(entrada, u"id"));
        const bool con = r != resumenes.constEnd();
        Valores valores {
            {QStringLiteral("id"), simple(textoDeValores(entrada, u"personajeId"))},
            {QStringLiteral("nombre"),
             simple(DayOutOfDays::nombrePropio(textoDeValores(entrada, u"nombre")))},
            {QStringLiteral("inicio"),
             conRaya(con ? ReportesDatos::fechaCorta(r->fechas.value(0)) : QString())},
            {QStringLiteral("fin"),
             conRaya(con && !r->fechas.isEmpty() ? ReportesDatos::fechaCorta(r->fechas.last())
                                                 : QString())},
            {QStringLiteral("totalDias"),
             conRaya(con ? QString::number(r->fechas.size()) : QString())},
            {QStringLiteral("totalOctavosTexto"),
             conRaya(con ? octavosValores(r->octavos) : QString())},
        };
        // These keys are the same in the cast record and in the resulting values, so one loop
        // copies them.
        for (const char *clave :
             {"actor", "telefono", "mail", "agente", "telefonoAgente", "mailAgente"}) {
            const QString k = QString::fromLatin1(clave);
            valores.insert(k, conRaya(textoDeValores(entrada, k)));
        }
        filas.append(valores);
    }
    return filas;
}

// The three lists read their values back from their own table's cells.
QList<Valores> lista(Reporte reporte, const ReportesDatos &datos)
{
    QList<Valores> filas;
    const std::optional<PdfReporte::Tabla> tabla = Reportes::tabla(reporte, datos);
    if (!tabla)
        return filas;
    for (const PdfReporte::Fila &fila : tabla->filas) {
        // Cells are read by position: name, start, end, days, eighths. A change to the column
        // order of these tables must be made here too. value() gives an empty text past the end of
        // a short row.
        const QStringList &c = fila.celdas;
        filas.append(Valores {
            {QStringLiteral("nombre"), simple(c.value(0))},
            {QStringLiteral("inicio"), conRaya(c.value(1))},
            {QStringLiteral("fin"), conRaya(c.value(2))},
            {QStringLiteral("totalDias"), simple(c.value(3))},
            {QStringLiteral("totalOctavosTexto"), simple(c.value(4))},
        });
    }
    return filas;
}

// Makes one row per scheduled strip, in the order agendados gives. A total below 1 leaves its text
// blank.
QList<Valores> cronograma(const ReportesDatos &datos)
{
    QList<Valores> filas;
    for (const ReportesDatos::Agendado &a : datos.agendados()) {
        const qint64 total = a.octavos();
        filas.append(Valores {
            {QStringLiteral("numero"), simple(a.numero())},
            {QStringLiteral("prefijo"), simple(Reportes::sinPuntosFinales(a.fila.prefijo))},
            {QStringLiteral("locacion"), simple(DayOutOfDays::nombrePropio(a.fila.locacion))},
            {QStringLiteral("tiempo"), simple(a.fila.tiempo)},
            {QStringLiteral("octavosTexto"),
             simple(total >= 1 ? octavosValores(total) : QString())},
        });
    }
    return filas;
}

// Picks the breakdown elements whose category is exactly Extras, case included; without an array
// the list is empty.
QList<QJsonObject> extrasDe(const Renglon &escena)
{
    QList<QJsonObject> resultado;
    const QJsonValue valor = escena.resto.value(u"elementosDesglose");
    if (!valor.isArray())
        return resultado;
    for (const QJsonValue &elemento : valor.toArray()) {
        if (elemento.isObject() && textoDeValores(elemento.toObject(), u"categoria") == u"Extras")
            resultado.append(elemento.toObject());
    }
    return resultado;
}

// Year and month read from a date's text, each falling back on its own.
int parte(const QString &texto, qsizetype desde, qsizetype largo, int siNo)
{
    // With desde 5 and largo 2, "2026-03-09" gives 3. The size test covers a text that ends before
    // the part begins: "2026" has 4 characters, fewer than 6, so the month falls back to siNo.
    const std::optional<std::int64_t> n = Numeros::entero(QStringView(texto).mid(desde, largo));
    if (!n || texto.size() < desde + 1)
        return siNo;
    return int(*n);
}

} // namespace

namespace Reportes {

// An empty list means a positional report without rows, nullopt a report without positional
// values. The switch has no default, so a compiler can warn when a new report is not handled.
std::optional<QList<DisenoReporte::Valores>> valoresPosicionales(Reporte reporte,
                                                                 const ReportesDatos &datos)
{
    switch (reporte) {
    case Reporte::castList:
        return castList(datos);
    case Reporte::datosReparto:
        return datosReparto(datos);
    case Reporte::listaSets:
    case Reporte::listaLocaciones:
    case Reporte::propList:
        return lista(reporte, datos);
    case Reporte::cronograma:
        return cronograma(datos);
    case Reporte::stripboard:
    case Reporte::stripboardVertical:
    case Reporte::hojasBreakdown:
    case Reporte::calendario:
    case Reporte::hojasShooting:
    case Reporte::extrasPorDia:
        break;
    }
    return std::nullopt;
}

QList<DiaExtras> extrasPorDia(const ReportesDatos &datos)
{
    const QList<ReportesDatos::Agendado> agendados = datos.agendados();
    QList<DiaExtras> dias;
    for (const QString &fecha : datos.cal().fechasConStrips()) {
        DiaExtras dia;
        dia.fecha = fecha;
        dia.numero = datos.cal().numeroDeDia(fecha);
        for (const ReportesDatos::Agendado &a : agendados) {
            if (a.fecha != fecha)
                continue;
            const QList<QJsonObject> elementos = extrasDe(a.escena);
            if (elementos.isEmpty())
                continue;
            DiaExtras::Escena escena;
            escena.numero = a.numero();
            for (const QJsonObject &elemento : elementos) {
                const QString nombre = Desglose::nombre(elemento, datos.catalogo());
                const qint64 cantidad = ReportesDatos::cantidadExtras(nombre);
                // The count was read from the name as stored; the capital is for display, so
                // "vecinos" shows as "Vecinos".
                const QString mostrado
                    = nombre.isEmpty() ? nombre : nombre.left(1).toUpper() + nombre.mid(1);
                escena.extras.append({mostrado, cantidad});
                escena.total += cantidad;
            }
            dia.escenas.append(escena);
        }
        dias.append(dia);
    }
    return dias;
}

QStringList diasCalendario(const ReportesDatos &datos)
{
    const CalendarioRodaje &cal = datos.cal();
    const QString inicio = textoDeValores(cal.configuracion, u"calendario_fecha_inicio_prod");
    if (inicio.isEmpty())
        return {};
    QString ultima;
    // Dates are compared as text, which follows the calendar as long as they are written year
    // first with padded months and days. Archived items do not extend the range.
    for (const CalendarioRodaje::Item &item : cal.todos()) {
        if (!item.archivado && item.fecha && *item.fecha > ultima)
            ultima = *item.fecha;
    }
    // Without dated items the range is the starting month alone.
    if (ultima.isEmpty())
        ultima = inicio;
    const QString mesFinal = ultima.left(7);

    int anio = parte(inicio, 0, 4, 2026);
    int mes = parte(inicio, 5, 2, 1);
    QStringList dias;
    // From 2026-11-16 to 2027-01-08 the passes cover 2026-11, 2026-12 and 2027-01, then stop on
    // reaching mesFinal. An end before the start still gives the first month, since the test comes
    // after its days are added.
    for (int vuelta = 0; vuelta < 60; ++vuelta) {
        for (const CalendarioRodaje::Semana &semana : CalendarioRodaje::semanas(anio, mes)) {
            for (const std::optional<QString> &dia : semana) {
                if (dia)
                    dias.append(*dia);
            }
        }
        // The padding keeps text comparison in date order; without it "2026-9" would sort after
        // "2026-10".
        const QString actual = QString::asprintf("%04d-%02d", anio, mes);
        if (actual >= mesFinal)
            break;
        if (++mes > 12) {
            mes = 1;
            ++anio;
        }
    }
    return dias;
}

} // namespace Reportes
