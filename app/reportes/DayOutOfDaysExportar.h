#pragma once

#include "impresion/PdfReporte.h"
#include "produccion/DayOutOfDays.h"

namespace DayOutOfDays {

// The chart as a paginated report: `nombre` follows "Day Out of Days — " in its title.
PdfReporte::Documento documento(const QString &etiqueta, const QString &nombre,
                                const QString &titulo, const CalendarioRodaje &cal,
                                const QList<QJsonObject> &catalogo,
                                const std::optional<QString> &unidad);

} // namespace DayOutOfDays
