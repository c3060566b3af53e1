#pragma once

#include <QChar>

#include <utility>

class QTextDocument;

// How a selection of whole words moves, as a word processor moves it: it lands between words,
// spaced as a word, and where it leaves no double space stays. A selection counts by its text,
// not by how it was made (a double click, a click and a Shift+click, keys stopping at word
// ends): whatever starts or ends inside a word is moved exactly as selected.
namespace PalabrasEnteras {

// A space, a tab or a no-break space: what parts words on a line.
bool esBlanco(QChar c);

// Whether [inicio, fin) holds a word and none of its ends falls inside a word.
bool son(const QTextDocument &documento, int inicio, int fin);

// The word boundary nearest to `posicion` when it stands inside a word (the word's start on a
// tie); any other position as it is.
int limiteCercano(const QTextDocument &documento, int posicion);

// What leaves when [inicio, fin) goes: the range itself, and with whole words one of the blanks
// beside them too where two blanks would stay, or a blank before a sentence's end or its
// paragraph's end, or after its paragraph's start.
std::pair<int, int> salida(const QTextDocument &documento, int inicio, int fin);

// What one side of a landing text needs to stand as a word where it lands.
enum class Borde { igual, conEspacio, sinBlancos };
struct Llegada
{
    Borde antes = Borde::igual;
    Borde despues = Borde::igual;
};
// The sides of a text whose first and last characters are `primero` and `ultimo` (null when
// that end of it is a paragraph break) landing at `posicion`: a space where a word or a
// sentence's end would touch it, and its own blanks dropped where a blank or its paragraph's
// edge already stands.
Llegada llegada(const QTextDocument &documento, int posicion, QChar primero, QChar ultimo);

} // namespace PalabrasEnteras
