#pragma once

#include "impresion/PdfReporte.h"
#include "produccion/ReportesDatos.h"
#include "reportes/DisenoReporte.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

class QPainter;

// The drawn reports as blocks of the report writer: the stripboard (as a table or one row-layout
// block per strip), the shooting sheets, the extras per day, the breakdown sheets, the calendar
// and the vertical stripboard. Each is computed from the report data alone; the blocks keep
// copies of what they draw.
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

// The calendar: the title, the summary line and one month grid per page from the production start
// to the last dated item; only a grey notice without a production start.
QList<PdfReporte::Bloque> bloquesCalendario(const ReportesDatos &datos);
// "N días de rodaje programados · …": the scheduled days, their eighths and the average.
QString resumenCalendario(const ReportesDatos &datos);
// The capitalised month name and year of a "yyyy-MM" key.
QString tituloMesCalendario(const QString &clave);
// Paints one month's grid at `origen`, `ancho` wide, with weeks `altoSemana` high.
void dibujarMes(QPainter &pintor, const QList<CalendarioRodaje::Semana> &semanas,
                const ReportesDatos &datos, QPointF origen, qreal ancho, qreal altoSemana);

// The vertical stripboard: one drawing per page of columns (per band of the cast when the cast
// is long); a grey notice when nothing of the unit is scheduled.
QList<PdfReporte::Bloque> bloquesVertical(const ReportesDatos &datos,
                                          const std::optional<QString> &unidad);
// Paints one page of columns with the legend and marks of `reparto`, `alto` high.
void dibujarVertical(QPainter &pintor, const QList<ReportesDatos::Linea> &lineas,
                     const ReportesDatos &datos, const QList<QJsonObject> &reparto, QPointF origen,
                     qreal alto);

} // namespace Reportes
