#pragma once

#include <QStringView>

// How a change of text is cut down to what it changed, for the text view's edit log and its typed
// stretches alike. The collaboration core writes a logged change as given: characters it says it
// kept stay the characters they were, whatever another writer does to them meanwhile, so a change
// is never cut inside a word. "b1 b2" pasted over with "X1 b2" keeps no "1 " of the old word,
// which another writer deleting "b1 " at the same moment would otherwise cut out of the new one.
namespace CambioTexto {

// The characters at each end of a change that stayed as they were.
struct Extremos
{
    qsizetype prefijo = 0;
    qsizetype sufijo = 0;
};

// Whether a word starts at `i` of `texto`, or `i` is at a line's start or end (a line break
// parts two words). Never between the halves of a surrogate pair.
bool comienzoDePalabra(QStringView texto, qsizetype i);

// The ends of the change from `antes` to `despues` that stayed: the first `fijoAlInicio` and the
// last `fijoAlFinal` characters (outside the range the change was reported for), and past them
// the characters equal at both ends of what is left, cut back to where a word starts in each
// text the change removes or puts characters in (a change of format, an edit block wider than
// its edit). `sufijoPrimero`: the end is
// taken before the start, where equal characters leave the place open.
Extremos extremosIguales(QStringView antes, QStringView despues, qsizetype fijoAlInicio,
                         qsizetype fijoAlFinal, bool sufijoPrimero = false);

// How many spaces follow offset `i` of `texto` before the next word, a line's end or another
// character. A replacement that ends there takes them along, as the same spaces removed and put
// back: another writer who deletes the replaced word with the space after it at the same moment
// then leaves the new word apart from the next one instead of glued to it.
qsizetype espaciosTras(QStringView texto, qsizetype i);

} // namespace CambioTexto
