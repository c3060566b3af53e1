#pragma once

#include "impresion/PdfReporte.h"
#include "reportes/DisenoReporte.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class QSettings;
class ReportesDatos;

namespace Reportes {

// The report as a document of the report writer, without a logo: its table, its rows drawn
// through the user's row layout when `posicional` asks for it and the report has one, or its
// drawing. `unidad` restricts the two stripboards to one shooting unit. The layouts are read
// from the application's settings.
PdfReporte::Documento documento(Reporte reporte, const ReportesDatos &datos,
                                const std::optional<QString> &unidad, bool posicional);
// The same, reading the layouts from `almacen`.
PdfReporte::Documento documento(Reporte reporte, const ReportesDatos &datos,
                                const std::optional<QString> &unidad, bool posicional,
                                const QSettings &almacen);

// The ten reports of the reports list as one portrait document, each under its title and on a
// page of its own, in their built-in form (no stored layout); the calendar only with a
// production start.
PdfReporte::Documento documentoTodos(const ReportesDatos &datos);
// The ten reports of the reports list, in order.
const QList<Reporte> &reportesDeLista();

// The layout a positional drawing uses: the visible fields of the stored one with its row
// height, else the whole default; none when the report has no layout.
std::optional<DisenoReporte> disenoVisible(Reporte reporte, const QSettings &almacen);

// Whether the calendar's pages are landscape under the script configuration.
bool calendarioHorizontal(const QJsonObject &configuracion);

// "Sin nada agendado todavía." in 9-point grey.
PdfReporte::Bloque bloqueVacio();

} // namespace Reportes
