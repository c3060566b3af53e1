#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads and assigns the numbers of scene headings ("numero_escena" in a heading's attributes).
// Numbers are free text (12, 12A, 101B...). A heading without a number shows the number it would
// be given (`mostrados`); a heading added between two others gets a lettered number, and the
// headings without one keep the number they showed from then on, so no number already shown or
// printed moves. Letters go on past Z as spreadsheet columns do (12Z, 12AA, 12AB ... 12AZ, 12BA),
// and neither a new heading nor one without a number takes a number another heading bears.
namespace NumeracionEscenas {

// The heading's number as text: a text value unchanged, a number in its decimal form; nothing
// for a missing key, an empty text or any other value.
std::optional<QString> numero(const Renglon &renglon);

// The number each heading shows wherever scenes are listed, drawn, printed or looked up, given
// the headings' own numbers (`numero`) in the script's order: its own, or, for one without, the
// number after its previous heading's (1 for the first), and, when another heading bears that,
// the first free letter after its previous heading's (12A after 12, 12C after 12B), or, for the
// first heading, after the leading integer of the next number borne (1A before 1). A script
// without numbers thus shows 1, 2, 3 ..., and no two headings show one number unless both bear
// it.
QStringList mostrados(const QList<std::optional<QString>> &numeros);

// The number each scene heading of `renglones` shows (as above), by the heading's id.
QHash<QString, QString> mostrados(const QList<Renglon> &renglones);

// Numbers the new headings of `renglones` (headings without a number whose id is not a key of
// `yaEran`) according to the numbering mode: "manual" assigns nothing, "reemplazar" renumbers
// every heading 1..n, any other mode inserts lettered numbers between the neighbours. `yaEran`
// holds the script's headings before the change, each with the number it showed (`mostrados`).
// In the inserting modes, a change that brings a heading first writes on every earlier heading
// without a number the number it showed, since the headings around it may no longer give it. New
// headings with no other heading between them are numbered as one run: after the last heading they
// count on, between two headings they take letters in order.
void asignar(QList<Renglon> &renglones, const QString &modo, const QHash<QString, QString> &yaEran);

} // namespace NumeracionEscenas
