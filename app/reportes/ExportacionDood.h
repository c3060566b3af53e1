#pragma once

#include "impresion/PdfReporte.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ReportesDatos;

// The day-out-of-days chart as the reports window exports it: one row group of the whole shoot,
// with no unit chosen.
namespace ExportacionDood {

// The group's CSV file: UTF-8 behind a byte order mark, as every CSV file of the window.
QByteArray csv(const QString &etiqueta, const ReportesDatos &datos);
// The group's PDF document; `visible` is the group's name as shown.
PdfReporte::Documento documento(const QString &etiqueta, const QString &visible,
                                const ReportesDatos &datos);

// The chart's row groups in the order windows list them: the stored labels, also the keys of
// their file names and manual marks.
const QStringList &etiquetas();
// A stored label in the interface language.
QString etiquetaVisible(const QString &etiqueta);

} // namespace ExportacionDood
