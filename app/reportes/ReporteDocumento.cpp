/*
 * Turns a report into the title, blocks and page orientation that the PDF writer draws.
 * `documento` first tries the stored row layout when the caller asks for it, and a report without
 * layout or positional values falls through to a switch that picks its drawing or its table. The
 * stripboard skips that first attempt, because `bloquesStripboard` applies the layout itself
 * between banners and day ends. `documentoTodos` calls `documento` for the listed reports and
 * joins their blocks with page breaks.
 */
#include "ReporteDocumento.h"

#include "ReporteBloques.h"
#include "ReporteTablas.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

struct TextosDocumento
{
    Q_DECLARE_TR_FUNCTIONS(Reporte)
};

// The rows of a positional report through its layout; none when the report has no positional
// values, so that it falls back to its table.
std::optional<QList<PdfReporte::Bloque>>
filasPosicionales(Reporte reporte, const ReportesDatos &datos, const QSettings &almacen)
{
    const std::optional<DisenoReporte> diseno = Reportes::disenoVisible(reporte, almacen);
    if (!diseno)
        return std::nullopt;
    const std::optional<QList<DisenoReporte::Valores>> filas
        = Reportes::valoresPosicionales(reporte, datos);
    if (!filas)
        return std::nullopt;
    // An empty list differs from no list: the report does have a positional form but no rows, so
    // it shows the notice instead of falling back to its table.
    if (filas->isEmpty())
        return QList<PdfReporte::Bloque> {Reportes::bloqueVacio()};
    QList<PdfReporte::Bloque> bloques;
    bloques.reserve(filas->size());
    for (const DisenoReporte::Valores &valores : *filas)
        bloques.append(diseno->bloque(valores, reporte, std::nullopt, Qt::black));
    return bloques;
}

QList<PdfReporte::Bloque> bloquesDeTabla(Reporte reporte, const ReportesDatos &datos)
{
    const std::optional<PdfReporte::Tabla> tabla = Reportes::tabla(reporte, datos);
    QList<PdfReporte::Bloque> bloques;
    if (tabla)
        bloques.append(*tabla);
    // The blocks by day replace the table appended above, while `tabla` is still used below to
    // judge emptiness.
    if (reporte == Reporte::extrasPorDia)
        bloques = Reportes::bloquesExtras(datos);
    // Empty means either no blocks at all or a table that has headings but no rows; both become
    // the single notice.
    if (bloques.isEmpty() || (tabla && tabla->filas.isEmpty()))
        bloques = {Reportes::bloqueVacio()};
    return bloques;
}

} // namespace

namespace Reportes {

PdfReporte::Bloque bloqueVacio()
{
    return PdfReporte::Texto {TextosDocumento::tr("Sin nada agendado todavía."), 9, false,
                              QColor::fromRgbF(0.5, 0.5, 0.5)};
}

bool calendarioHorizontal(const QJsonObject &configuracion)
{
    const QJsonValue valor = configuracion.value(u"calendario_orientacion_pdf");
    // A missing or non-string value counts as landscape. Any string other than exactly
    // "landscape", the empty one included, gives portrait.
    return !valor.isString() || valor.toString() == u"landscape";
}

std::optional<DisenoReporte> disenoVisible(Reporte reporte, const QSettings &almacen)
{
    std::optional<DisenoReporte> diseno = DisenoReporte::leer(reporte, almacen);
    if (!diseno)
        return std::nullopt;
    QList<CampoReporte> visibles;
    for (const CampoReporte &campo : std::as_const(diseno->campos)) {
        if (campo.visible)
            visibles.append(campo);
    }
    // With every field hidden a row would have nothing to draw, so the default layout takes over
    // whole, and the stored row height is dropped with it.
    if (visibles.isEmpty())
        return DisenoReporte::predeterminado(reporte);
    diseno->campos = visibles;
    return diseno;
}

PdfReporte::Documento documento(Reporte reporte, const ReportesDatos &datos,
                                const std::optional<QString> &unidad, bool posicional)
{
    const QSettings almacen;
    return documento(reporte, datos, unidad, posicional, almacen);
}

PdfReporte::Documento documento(Reporte reporte, const ReportesDatos &datos,
                                const std::optional<QString> &unidad, bool posicional,
                                const QSettings &almacen)
{
    PdfReporte::Documento documento;
    documento.tituloGuion = datos.titulo();
    documento.tituloReporte = titulo(reporte);

    if (posicional && reporte != Reporte::stripboard) {
        // On success the function returns before the switch, so `horizontal` keeps its initial
        // value even for reports whose drawing would change it.
        if (std::optional<QList<PdfReporte::Bloque>> filas
            = filasPosicionales(reporte, datos, almacen)) {
            documento.bloques = *filas;
            return documento;
        }
    }

    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added report without a case; such a report would get titles but no blocks.
    switch (reporte) {
    case Reporte::stripboard:
        documento.bloques = bloquesStripboard(datos, unidad,
                                              posicional ? disenoVisible(reporte, almacen)
                                                         : std::optional<DisenoReporte>());
        break;
    case Reporte::stripboardVertical:
        documento.bloques = bloquesVertical(datos, unidad);
        documento.horizontal = true;
        break;
    case Reporte::hojasBreakdown:
        documento.bloques = bloquesBreakdown(datos);
        break;
    case Reporte::calendario:
        documento.bloques = bloquesCalendario(datos);
        documento.horizontal = calendarioHorizontal(datos.cal().configuracion);
        break;
    case Reporte::hojasShooting:
        documento.bloques = bloquesShooting(datos);
        break;
    case Reporte::castList:
    case Reporte::datosReparto:
    case Reporte::extrasPorDia:
    case Reporte::listaSets:
    case Reporte::listaLocaciones:
    case Reporte::propList:
    case Reporte::cronograma:
        documento.bloques = bloquesDeTabla(reporte, datos);
        break;
    }
    return documento;
}

const QList<Reporte> &reportesDeLista()
{
    static const QList<Reporte> lista {
        Reporte::hojasBreakdown, Reporte::calendario,      Reporte::hojasShooting,
        Reporte::castList,       Reporte::datosReparto,    Reporte::extrasPorDia,
        Reporte::listaSets,      Reporte::listaLocaciones, Reporte::propList,
        Reporte::cronograma,
    };
    return lista;
}

PdfReporte::Documento documentoTodos(const ReportesDatos &datos)
{
    const QJsonValue inicio = datos.cal().configuracion.value(u"calendario_fecha_inicio_prod");
    // Both a missing start date and an empty string count as no production start.
    const bool conInicio = inicio.isString() && !inicio.toString().isEmpty();
    PdfReporte::Documento todos;
    todos.tituloGuion = datos.titulo();
    todos.tituloReporte = TextosDocumento::tr("Todos los reportes");
    for (Reporte reporte : reportesDeLista()) {
        if (reporte == Reporte::calendario && !conInicio)
            continue;
        // The break goes before a report, not after it, so the document neither starts nor ends
        // with a blank page. Testing the blocks instead of an index holds even when a report is
        // skipped.
        if (!todos.bloques.isEmpty())
            todos.bloques.append(PdfReporte::SaltoDePagina {});
        todos.bloques.append(PdfReporte::Titulo {titulo(reporte)});
        // Only the blocks are taken over: the orientation the calendar sets on its own document is
        // dropped, since all reports share one here.
        todos.bloques.append(documento(reporte, datos, std::nullopt, false).bloques);
    }
    return todos;
}

} // namespace Reportes
