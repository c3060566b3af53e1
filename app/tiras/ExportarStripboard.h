#pragma once

#include "impresion/PdfReporte.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/Strip.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>

#include <optional>

class SesionGuion;

// Writing a stripboard out as CSV or PDF through a save panel limited to that one type.
namespace ExportarStripboard {

// "csv" when the script asks for CSV with exactly that text, else "pdf".
QString formato(const QJsonObject &configuracion);
// The script's title, or "Sin título" when it has none.
QString titulo(const QString &tituloGuion);
// The title folded to plain lower-case letters, digits and hyphens; "guion" when nothing is left.
QString raiz(const QString &titulo);
// The general board's table, one row per strip in the board's order.
PdfReporte::Tabla tabla(const QList<Strip> &strips);

// The general board of these strips: asks where, then makes the bytes and writes them.
QCoro::Task<> general(QPointer<SesionGuion> sesion, QList<Strip> strips);

// The scheduled board: asks where, then writes the stripboard report of `cal`. The CSV holds
// every unit's scheduled strips day by day; the PDF lays out the day sequence of `unidad` (all
// units when none) in the user's strip layout.
QCoro::Task<> calendario(QPointer<SesionGuion> sesion, CalendarioRodaje cal,
                         QList<FilaEscena> filas, std::optional<QString> unidad);

} // namespace ExportarStripboard
