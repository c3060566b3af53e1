#pragma once

#include "impresion/PdfReporte.h"

#include <QByteArray>
#include <QString>

// Report tables as CSV files that spreadsheet programs open directly: UTF-8 with a byte order
// mark, a header line of column titles, one line per row (full-width rows such as banners are
// left out), each line ended by CR LF. A row keeps its own number of cells.
namespace CsvReporte {

// One cell as written: a text a spreadsheet would take for a formula gets an apostrophe in front
// (unless the whole text is a number), and a text holding a quote, comma, CR or LF is quoted.
QString celda(const QString &texto);

QByteArray bytes(const PdfReporte::Tabla &tabla);

} // namespace CsvReporte
