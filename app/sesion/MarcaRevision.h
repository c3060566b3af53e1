#pragma once

#include <QList>
#include <QString>

// A revision mark in the right margin, as the text view hands it to the session when the user
// clears it.
namespace RevisionGuion {

// One thing a mark stands for.
struct Fuente
{
    // The id of the line that carries the mark.
    QString id;
    // "cambio": the line's text changed; "borrado": lines were deleted just before the line;
    // "final": lines were deleted at the end of the script.
    QString tipo;
    // Start and end offsets, within the line's text, of the visual line that carries the mark.
    int a = 0;
    int b = 0;

    bool operator==(const Fuente &) const = default;
};

struct Marca
{
    // Vertical position of the mark, in text coordinates.
    double y = 0;
    QList<Fuente> fuentes;

    bool operator==(const Marca &) const = default;
};

} // namespace RevisionGuion
