#pragma once

#include "modelo/Renglon.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Reads and assigns the numbers of scene headings ("numero_escena" in a heading's attributes).
// Numbers are free text (12, 12A, 101B...); a heading added between two numbered ones gets a
// lettered number so the numbers already printed on paper never move. Letters go on past Z as
// spreadsheet columns do (12Z, 12AA, 12AB ... 12AZ, 12BA), and a new heading never takes a number
// another heading bears.
namespace NumeracionEscenas {

// The heading's number as text: a text value unchanged, a number in its decimal form; nothing
// for a missing key, an empty text or any other value.
std::optional<QString> numero(const Renglon &renglon);

// Numbers the new headings of `renglones` (headings without a number whose id is not in
// `yaEran`) according to the numbering mode: "manual" assigns nothing, "reemplazar" renumbers
// every heading 1..n, any other mode inserts lettered numbers between the neighbours. New
// headings with no other heading between them are numbered as one run: after the last numbered
// heading they count on, between two numbered ones they take letters in order.
void asignar(QList<Renglon> &renglones, const QString &modo, const QSet<QString> &yaEran);

} // namespace NumeracionEscenas
