#pragma once

#include "notas/RevisionGuion.h"

class VistaGuion;

namespace RevisionGuion {

// The margin marks of changed spans on the view's own layout: one per visual line a span touches,
// sorted by height, with the visual lines less than 6 points below a mark's first one joined into
// it. Lines without a paragraph in the view, or hidden in an omitted scene, get none.
QList<Marca> marcasDe(const VistaGuion &vista, const QList<Tramo> &tramos);

} // namespace RevisionGuion
