#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The caret's ends followed through a change of a stretch of paragraphs that somebody else made:
// each end stays on the characters it was on, across paragraphs. A split before it takes it to
// the new line with its text, a join keeps it after the same characters, two changes on both
// sides of it move it apart, and a line that only moved takes it along. Line ids tell the lines
// apart; characters tell where inside them.
namespace SeguimientoCaret {

// A paragraph as the view shows it: its text (U+2028 for line breaks inside it) and its line id.
struct Parrafo
{
    QString texto;
    QString id;
};

// Which end is followed. Text somebody else inserts right at a caret goes after it, so a word
// being typed there is never parted: the next key goes on with it, before the other's text; and
// `seguir` keeps a caret on its line while that line is there with its text up to the caret. A
// selection keeps to its own text: what is inserted right at its start goes before it, what is
// inserted right at its end goes after it.
enum class Extremo { Caret, InicioSeleccion, FinSeleccion };

// A place in a list of paragraphs.
struct Lugar
{
    qsizetype parrafo = 0;
    qsizetype columna = 0;
};

// Where `lugar` of the paragraphs `antes` is in the paragraphs `despues`; nothing when `despues`
// is empty. A paragraph whose id is in both lists once is the same line: a place on it is
// followed through that line and the lines that came or went next to it (so a line that moved
// takes the place along); a place on a line that is gone, through the lines around it up to the
// nearest ones that stayed. A caret whose line is the same line with the same text up to the
// caret stays on it, after those characters: a line opened next to it or a break right at it
// leaves it there, and only text typed into the line at the caret goes before it.
std::optional<Lugar> seguir(const QList<Parrafo> &antes, const QList<Parrafo> &despues, Lugar lugar,
                            Extremo extremo);

// Where offset `desplazamiento` of `antes` is in `despues`, the two texts compared character by
// character (paragraphs parted by U+2029). Inside a stretch that was rewritten, the offset keeps
// its distance from the stretch's start as far as the new text reaches; so does any offset when
// the texts differ too much to compare in a short time.
qsizetype seguirEnTexto(QStringView antes, QStringView despues, qsizetype desplazamiento,
                        Extremo extremo);

} // namespace SeguimientoCaret
