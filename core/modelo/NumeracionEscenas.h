#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Reads and assigns the numbers of scene headings ("numero_escena" in a heading's attributes).
// Numbers are free text (12, 12A, 101B...). A heading without a number shows its place among the
// script's headings; a heading added between two others gets a lettered number, and the headings
// that showed their place keep it as their number from then on, so no number already shown or
// printed moves. Letters go on past Z as spreadsheet columns do (12Z, 12AA, 12AB ... 12AZ, 12BA),
// and a new heading never takes a number another heading bears.
namespace NumeracionEscenas {

// The heading's number as text: a text value unchanged, a number in its decimal form; nothing
// for a missing key, an empty text or any other value.
std::optional<QString> numero(const Renglon &renglon);

// The number a heading shows wherever scenes are listed, drawn, printed or looked up: its own
// `numero`, or, when it has none, its place `lugar` among the script's headings (the first is 1).
QString mostrado(const std::optional<QString> &numero, qsizetype lugar);

// The number each scene heading of `renglones` shows, by the heading's id.
QHash<QString, QString> mostrados(const QList<Renglon> &renglones);

// Numbers the new headings of `renglones` (headings without a number whose id is not a key of
// `yaEran`) according to the numbering mode: "manual" assigns nothing, "reemplazar" renumbers
// every heading 1..n, any other mode inserts lettered numbers between the neighbours. `yaEran`
// holds the script's headings before the change, each with the number it showed (`mostrados`).
// In the inserting modes, a change that brings a heading first writes on every earlier heading
// without a number the number it showed, since its place no longer gives it. New headings with
// no other heading between them are numbered as one run: after the last heading they count on,
// between two headings they take letters in order.
void asignar(QList<Renglon> &renglones, const QString &modo, const QHash<QString, QString> &yaEran);

} // namespace NumeracionEscenas
