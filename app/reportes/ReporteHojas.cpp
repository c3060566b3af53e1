/*
 * Draws two reports as sequences of blocks instead of one table: the shooting sheets and the
 * extras by day. `bloquesShooting` walks the scheduled scenes and gives each a shaded header, its
 * summary if it has one, and a cast and elements table built by the helpers above it.
 * `bloquesExtras` walks the days from `extrasPorDia` and adds up the totals of their scenes. With
 * nothing scheduled the first returns a notice of its own, while the second returns an empty list
 * and leaves the notice to its caller.
 */
#include "ReporteBloques.h"

#include "escenas/IndiceEscenas.h"

#include "reportes/ReporteTablas.h"

#include <QCoreApplication>

namespace {

struct TextosHojas
{
    Q_DECLARE_TR_FUNCTIONS(Reporte)
};

using PdfReporte::Fila;
using PdfReporte::Tabla;

const QString rayaHojas = QStringLiteral("\u2014");
const QColor grisHojas = QColor::fromRgbF(0.5, 0.5, 0.5);

// Numbers, nulls and missing keys all read as an empty string, so callers need only test for
// emptiness.
QString textoDeHojas(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

PdfReporte::Texto sinAgenda()
{
    return PdfReporte::Texto {TextosHojas::tr("Todavía no hay nada agendado en el Calendario."), 9,
                              false, grisHojas};
}

// One bold row on light grey, without headings. The widths 1.6, 5.2, 1.6 and 1.6 add up to 10,
// which leaves about half of the line to the location.
Tabla cabecera(const ReportesDatos::Agendado &a)
{
    Tabla tabla;
    tabla.tamano = 9.5;
    tabla.sinEncabezado = true;
    tabla.columnas = {{QString(), 1.6, Qt::AlignLeft},
                      {QString(), 5.2, Qt::AlignLeft},
                      {QString(), 1.6, Qt::AlignRight},
                      {QString(), 1.6, Qt::AlignRight}};
    Fila fila;
    fila.celdas
        = {TextosHojas::tr("Escena # %1").arg(a.numero()), a.fila.prefijo + u' ' + a.fila.locacion,
           a.fila.tiempo, IndiceEscenas::octavosTexto(a.fila.octavos)};
    fila.negrita = true;
    fila.fondo = QColor::fromRgbF(0.93, 0.93, 0.93);
    tabla.filas = {fila};
    return tabla;
}

// The name of the catalogue item a reference attribute points to; empty when there is none.
QString referencia(const ReportesDatos &datos, const Renglon &escena, QStringView clave)
{
    const QJsonValue id = escena.resto.value(clave);
    if (!id.isString())
        return {};
    // Ids are compared as strings and the first match wins. An id that is no longer in the
    // catalogue gives an empty name, which `elementos` treats like no reference.
    for (const QJsonObject &entrada : datos.catalogo()) {
        const QJsonValue propio = entrada.value(u"id");
        if (propio.isString() && propio.toString() == id.toString())
            return textoDeHojas(entrada, u"nombre");
    }
    return {};
}

// Builds one line for each category that has items, such as "Props: mesa, silla", in the order of
// `categoriasShooting`, then the two catalogue references. Categories without items leave no line,
// so the result can be empty.
QStringList elementos(const ReportesDatos &datos, const Renglon &escena)
{
    QStringList lineas;
    for (const QString &categoria : Reportes::categoriasShooting()) {
        const QStringList items = datos.items(escena, {categoria});
        if (!items.isEmpty()) {
            // The untranslated category is the key for looking up the items; only the label is
            // translated, at run time, from its UTF-8 bytes.
            lineas.append(TextosHojas::tr(categoria.toUtf8().constData()) + QStringLiteral(": ")
                          + items.join(QStringLiteral(", ")));
        }
    }
    const QString personal = referencia(datos, escena, u"personalAdicionalCatalogoId");
    if (!personal.isEmpty())
        lineas.append(TextosHojas::tr("Personal adicional") + QStringLiteral(": ") + personal);
    const QString seguridad = referencia(datos, escena, u"seguridadCatalogoId");
    if (!seguridad.isEmpty())
        lineas.append(TextosHojas::tr("Seguridad") + QStringLiteral(": ") + seguridad);
    return lineas;
}

Tabla repartoYElementos(const ReportesDatos &datos, const ReportesDatos::Agendado &a)
{
    Tabla tabla;
    tabla.tamano = 8;
    tabla.columnas = {{TextosHojas::tr("Reparto"), 2.6, Qt::AlignLeft},
                      {TextosHojas::tr("Elementos"), 7.4, Qt::AlignLeft}};
    const QStringList reparto = datos.items(a.escena, {QStringLiteral("Reparto")});
    const QStringList lineas = elementos(datos, a.escena);
    Fila fila;
    // Both lists share a single row, one entry per line within the cell, and an empty list shows a
    // dash so that the cell is not blank.
    fila.celdas = {reparto.isEmpty() ? rayaHojas : reparto.join(u'\n'),
                   lineas.isEmpty() ? rayaHojas : lineas.join(u'\n')};
    tabla.filas = {fila};
    return tabla;
}

} // namespace

namespace Reportes {

QList<PdfReporte::Bloque> bloquesShooting(const ReportesDatos &datos)
{
    const QList<ReportesDatos::Agendado> agendados = datos.agendados();
    if (agendados.isEmpty())
        return {sinAgenda()};
    // A fixed title, the same in every language.
    QList<PdfReporte::Bloque> bloques {PdfReporte::Titulo {QStringLiteral("Shooting")}};
    for (const ReportesDatos::Agendado &a : agendados) {
        bloques.append(cabecera(a));
        const QString resumen = textoDeHojas(a.escena.resto, u"resumen");
        // The summary is a block of its own, so a scene without one leaves no empty line between
        // header and table.
        if (!resumen.isEmpty())
            bloques.append(PdfReporte::Texto {resumen, 9, false, Qt::black});
        bloques.append(repartoYElementos(datos, a));
        bloques.append(PdfReporte::Espacio {4});
    }
    return bloques;
}

QList<PdfReporte::Bloque> bloquesExtras(const ReportesDatos &datos)
{
    QList<PdfReporte::Bloque> bloques;
    for (const DiaExtras &dia : extrasPorDia(datos)) {
        // Summed before anything is drawn because the day's heading shows it: scenes with 5 and 8
        // extras give 13.
        qint64 total = 0;
        for (const DiaExtras::Escena &escena : dia.escenas)
            total += escena.total;
        // A day may carry no shooting number; its heading then drops the number instead of showing
        // a zero.
        const QString diaTexto = dia.numero ? TextosHojas::tr("Día %1 de rodaje").arg(*dia.numero)
                                            : TextosHojas::tr("Día de rodaje");
        bloques.append(PdfReporte::Texto {diaTexto + QStringLiteral("  \u00b7  ")
                                              + TextosHojas::tr("%1 extras").arg(total),
                                          11, true, Qt::black});
        bloques.append(
            PdfReporte::Texto {ReportesDatos::fechaLarga(dia.fecha), 9, false, grisHojas});
        // A day without extras keeps its heading, with a total of 0, and gets a paler line in
        // place of the table.
        if (dia.escenas.isEmpty()) {
            bloques.append(PdfReporte::Texto {TextosHojas::tr("Sin extras este día."), 9, false,
                                              QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3)});
        } else {
            Tabla tabla;
            tabla.tamano = 8.5;
            tabla.sinEncabezado = true;
            tabla.columnas = {{QString(), 1.4, Qt::AlignLeft},
                              {QString(), 6.6, Qt::AlignLeft},
                              {QString(), 2.0, Qt::AlignRight}};
            for (const DiaExtras::Escena &escena : dia.escenas) {
                QStringList nombres;
                for (const DiaExtras::Extra &extra : escena.extras)
                    nombres.append(extra.nombre);
                Fila fila;
                // The names are listed without their quantities; the last column holds the count
                // for the whole scene.
                fila.celdas = {TextosHojas::tr("Escena %1").arg(escena.numero),
                               nombres.join(QStringLiteral(", ")), QString::number(escena.total)};
                tabla.filas.append(fila);
            }
            bloques.append(tabla);
        }
        bloques.append(PdfReporte::Espacio {8});
    }
    return bloques;
}

} // namespace Reportes
