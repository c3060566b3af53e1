/*
 * Passes a project's calendar and catalogue to the day-out-of-days functions, without choosing a
 * unit, and returns the chart as CSV bytes or as a paginated document.
 */
#include "ExportacionDood.h"

#include "produccion/DayOutOfDays.h"
#include "produccion/ReportesDatos.h"
#include "DayOutOfDaysExportar.h"

namespace ExportacionDood {

QByteArray csv(const QString &etiqueta, const ReportesDatos &datos)
{
    const QString texto
        = DayOutOfDays::csv(DayOutOfDays::filas(etiqueta, datos.cal(), datos.catalogo(), {}),
                            DayOutOfDays::columnas(datos.cal()));
    // Spreadsheet programs take the file for UTF-8 only behind a byte order mark.
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

PdfReporte::Documento documento(const QString &etiqueta, const QString &visible,
                                const ReportesDatos &datos)
{
    return DayOutOfDays::documento(etiqueta, visible, datos.titulo(), datos.cal(), datos.catalogo(),
                                   std::nullopt);
}

const QStringList &etiquetas()
{
    // Built on the first call and then shared, so the returned reference stays valid. The stored
    // labels do not depend on the interface language; `etiquetaVisible` translates them one at a
    // time.
    static const QStringList lista = [] {
        QStringList l;
        for (const DayOutOfDays::Categoria &categoria : DayOutOfDays::categorias())
            l.append(QString::fromUtf8(categoria.etiqueta));
        return l;
    }();
    return lista;
}

QString etiquetaVisible(const QString &etiqueta)
{
    return DayOutOfDays::titulo(etiqueta);
}

} // namespace ExportacionDood
