#pragma once

#include "impresion/PdfReporte.h"
#include "reportes/DisenoReporte.h"
#include "reportes/Reporte.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ReportesDatos;

// The tabular content of the reports, computed on demand from the report data: one table per
// report (the PDF of the table reports and every CSV export), the values of the positional rows,
// the extras of each shooting day and the dates the calendar report covers.
namespace Reportes {

// One shooting day's background extras.
struct DiaExtras
{
    struct Extra
    {
        QString nombre;
        qint64 cantidad = 0;

        bool operator==(const Extra &otro) const = default;
    };
    struct Escena
    {
        QString numero;
        QList<Extra> extras;
        qint64 total = 0;

        bool operator==(const Escena &otro) const = default;
    };

    QString fecha;
    std::optional<qint64> numero;
    // The day's strips that have extras, in the day's order.
    QList<Escena> escenas;

    bool operator==(const DiaExtras &otro) const = default;
};

// The categories of the shooting sheets, in their order.
const QStringList &categoriasShooting();

// A heading prefix without its trailing run of periods ("EXT.." gives "EXT").
QString sinPuntosFinales(const QString &prefijo);

// The report's table; none only for the vertical stripboard. Rows follow the shooting order of
// every unit.
std::optional<PdfReporte::Tabla> tabla(Reporte reporte, const ReportesDatos &datos);

// One dictionary of field values per row of the six positional table reports; none for the
// others.
std::optional<QList<DisenoReporte::Valores>> valoresPosicionales(Reporte reporte,
                                                                 const ReportesDatos &datos);

// Every date with strips, days without extras included, ascending.
QList<DiaExtras> extrasPorDia(const ReportesDatos &datos);

// The whole months from the production start to the last dated calendar item, at most 60;
// nothing without a production start.
QStringList diasCalendario(const ReportesDatos &datos);

} // namespace Reportes
