#pragma once

#include "modelo/Renglon.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the sides need from the open script: the scenes one can choose, who speaks each line, the
// scenes between two numbers, the shooting days the script records and the sides' header line.
// Pure functions: they read their arguments and keep nothing; a key that is missing or holds a
// value of another type counts as absent.
namespace Sides {

// One choosable scene.
struct Escena
{
    // The heading line's id: the row's identity in lists and in the selection.
    QString id;
    // The number as the script shows it.
    QString numero;
    // The heading's text, trimmed of spaces and tabs at both ends.
    QString encabezado;
    bool omitida = false;
    // Distinct names, normalised by `nombre`, in the app language's order.
    QStringList personajes;

    bool operator==(const Escena &) const = default;
};

// A shooting day: a "yyyy-MM-dd" date and the scene headings' ids shot on it, in order.
struct Dia
{
    QString fecha;
    QStringList escenas;

    bool operator==(const Dia &) const = default;
};

// A cue or a cast name as one character: parentheticals and the dual-dialogue "^" dropped, runs
// of whitespace made one space, upper-cased whatever the locale. May be empty.
QString nombre(const QString &texto);

// One row per scene heading, in script order. A heading missing from `numeros` takes its 1-based
// position. The scene's characters are its cues and its breakdown's "Reparto" elements, named
// through `catalogo`.
QList<Escena> escenas(const QList<Renglon> &renglones, const QHash<QString, QString> &numeros,
                      const QList<QJsonObject> &catalogo);

// Line id to speaker for every cue, parenthetical and dialogue line: a cue's own name, carried
// by the lines under it until a line of another type.
QHash<QString, QString> hablantes(const QList<Renglon> &renglones);

// Line id to the id of the heading line opening its scene; lines before the first heading have
// none.
QHash<QString, QString> escenaDe(const QList<Renglon> &renglones);

// The ids of the rows from the one numbered `de` to the one numbered `a` (either order, both
// included, the first of equal numbers), omitted scenes left out. None when a number names no
// row; an empty list is a result.
std::optional<QStringList> enRango(const QList<Escena> &escenas, const QString &de,
                                   const QString &a);

// The days the script itself records: headings' "fechaRodaje" unless taken off the calendar, then
// the calendar's further appearances of existing headings, one entry per scene and day, days in
// date order.
QList<Dia> diasLocales(const QList<Renglon> &renglones, const QJsonObject &configuracion);

// "SIDES · <title> · Escs. 3, 4, 7A · <character>": the title cut at 40 characters, at most
// 14 numbers.
QString encabezado(const QString &titulo, const QStringList &numeros,
                   const std::optional<QString> &resaltar);

} // namespace Sides
