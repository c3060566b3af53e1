#pragma once

#include "impresion/PdfReporte.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ReportesDatos;

// What the reports window asks of the day-out-of-days chart to export one of its row groups.
// The chart installs its own `grafica()` when it exists; until then there is none, and the
// window shows the groups disabled.
namespace ExportacionDood {

struct Grafica
{
    // The group's CSV text, byte order mark included, UTF-8.
    std::function<QByteArray(const QString &etiqueta, const ReportesDatos &datos)> csv;
    // The group's PDF document; `visible` is the group's name as shown.
    std::function<PdfReporte::Documento(const QString &etiqueta, const QString &visible,
                                        const ReportesDatos &datos)>
        documento;
};

std::optional<Grafica> &grafica();

// The chart's row groups in the order windows list them: the stored labels, also the keys of
// their file names and manual marks.
const QStringList &etiquetas();
// A stored label in the interface language.
QString etiquetaVisible(const QString &etiqueta);

} // namespace ExportacionDood
