#pragma once

#include "impresion/PdfReporte.h"
#include "reportes/DisenoReporte.h"
#include "reportes/ReportesDatos.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

class QPainter;

// The drawn reports as blocks of the report writer: the stripboard (as a table or one row-layout
// block per strip), the shooting sheets, the extras per day and the breakdown sheets. Each is
// computed from the report data alone; the blocks keep copies of what they draw.
namespace Reportes {

// "Reparto:" and the cast, a page break, the title, then the strips of the unit (all when none)
// as a six-column table, or one block per strip from `diseno` when given; banners and
// end-of-day lines are full-width one-cell rows in both forms.
QList<PdfReporte::Bloque> bloquesStripboard(const ReportesDatos &datos,
                                            const std::optional<QString> &unidad,
                                            const std::optional<DisenoReporte> &diseno);

// The field values of one strip in the row-layout form; `unidades` are the script's shooting
// units, and a strip of any but the first carries its unit's name under its number.
DisenoReporte::Valores valoresStripboard(const ReportesDatos &datos,
                                         const ReportesDatos::Agendado &agendado,
                                         const QList<QJsonObject> &unidades);

// A shaded header, the summary and a cast and elements table per strip, under "Shooting".
QList<PdfReporte::Bloque> bloquesShooting(const ReportesDatos &datos);

// A day line, the long date and the scenes that need extras, per shooting date.
QList<PdfReporte::Bloque> bloquesExtras(const ReportesDatos &datos);

// One 690-point sheet per strip, each on a page of its own.
QList<PdfReporte::Bloque> bloquesBreakdown(const ReportesDatos &datos);

// Paints the breakdown sheet `numero` of `total` for one strip at `origen`, `ancho` wide.
void dibujarHoja(QPainter &pintor, const ReportesDatos::Agendado &agendado, int numero, int total,
                 const ReportesDatos &datos, QPointF origen, qreal ancho);

} // namespace Reportes
