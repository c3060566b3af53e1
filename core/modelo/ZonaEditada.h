#pragma once

#include <QHash>
#include <QList>
#include <QString>

// One stretch of a line's current text that the user's edits wrote, [desde, hasta) in UTF-16
// units, and how many characters of the line's text before those edits it took the place of.
struct RangoEditado
{
    qsizetype desde = 0;
    qsizetype hasta = 0;
    qsizetype quitados = 0;
    bool operator==(const RangoEditado &) const = default;
};

// Where in a line's new text the user typed: the stretches in text order, each apart from the
// next (touching at most). The collaboration core applies the line's change stretch by stretch,
// so each typed piece lands where it was typed and the text between stays the characters it was,
// whatever another writer does to them meanwhile.
using ZonaEditada = QList<RangoEditado>;

// By line id.
using ZonasEditadas = QHash<QString, ZonaEditada>;

namespace Zonas {

// Takes one change of the line's text into `zona`: at `posicion` (in the text before the change)
// `quitados` characters made way for `agregados` new ones. Stretches the change overlaps or
// touches join it into one; those after it move with their characters.
void anotar(ZonaEditada &zona, qsizetype posicion, qsizetype quitados, qsizetype agregados);

// Takes into `zona` the change of a line's text from `antes` to `despues`, whose first
// `fijoAlInicio` and last `fijoAlFinal` characters lie outside the change's range: the stretch is
// what lies between the ends `CambioTexto::extremosIguales` keeps. False, with `zona` as it was,
// when nothing changed.
bool anotarCambio(ZonaEditada &zona, const QString &antes, const QString &despues,
                  qsizetype fijoAlInicio, qsizetype fijoAlFinal);

} // namespace Zonas
