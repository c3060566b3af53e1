#pragma once

#include <QHash>
#include <QString>

// Where in a line's new text the user typed, [desde, hasta) in UTF-16 units: the edit's own
// place, which the collaboration core prefers among equally small differences of the line so
// that another writer's concurrent change lands where it was meant.
struct ZonaEditada
{
    qsizetype desde = 0;
    qsizetype hasta = 0;
    bool operator==(const ZonaEditada &) const = default;
};

// By line id.
using ZonasEditadas = QHash<QString, ZonaEditada>;
