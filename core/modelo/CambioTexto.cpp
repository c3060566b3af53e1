#include "modelo/CambioTexto.h"

#include <QChar>

#include <algorithm>

namespace CambioTexto {

namespace {

bool partePar(QStringView texto, qsizetype i)
{
    return i > 0 && i < texto.size() && texto.at(i).isLowSurrogate()
        && texto.at(i - 1).isHighSurrogate();
}

bool esSalto(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Whether the character that starts at `i` (a whole surrogate pair) belongs to a word.
bool deletraPalabra(QStringView texto, qsizetype i)
{
    char32_t c = texto.at(i).unicode();
    if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
        c = QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1));
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_';
}

// Where the character before `i` starts.
qsizetype anterior(QStringView texto, qsizetype i)
{
    return partePar(texto, i - 1) ? i - 2 : i - 1;
}

} // namespace

bool comienzoDePalabra(QStringView texto, qsizetype i)
{
    if (i <= 0 || i >= texto.size())
        return true;
    if (partePar(texto, i))
        return false;
    if (esSalto(texto.at(i)) || esSalto(texto.at(i - 1)))
        return true;
    return deletraPalabra(texto, i) && !deletraPalabra(texto, anterior(texto, i));
}

qsizetype espaciosTras(QStringView texto, qsizetype i)
{
    qsizetype j = i;
    while (j < texto.size() && texto.at(j).isSpace() && !esSalto(texto.at(j)))
        ++j;
    return j - i;
}

Extremos extremosIguales(QStringView antes, QStringView despues, qsizetype fijoAlInicio,
                         qsizetype fijoAlFinal, bool sufijoPrimero)
{
    Extremos e {fijoAlInicio, fijoAlFinal};
    const qsizetype menor = std::min(antes.size(), despues.size());
    const auto alInicio = [&] {
        while (e.prefijo < menor - e.sufijo && antes.at(e.prefijo) == despues.at(e.prefijo))
            ++e.prefijo;
    };
    const auto alFinal = [&] {
        while (e.sufijo < menor - e.prefijo
               && antes.at(antes.size() - 1 - e.sufijo)
                   == despues.at(despues.size() - 1 - e.sufijo))
            ++e.sufijo;
    };
    if (sufijoPrimero) {
        alFinal();
        alInicio();
    } else {
        alInicio();
        alFinal();
    }

    // Each end goes back to where a word starts, judged in each text the change still removes or
    // puts characters in: a join keeps the word before the break it took out, though the two
    // words now touch. Going back can give a text characters to change, so until both ends hold.
    const auto cabe = [&](QStringView texto, qsizetype i) {
        return texto.size() == e.prefijo + e.sufijo || comienzoDePalabra(texto, i);
    };
    for (bool movido = true; movido;) {
        movido = false;
        while (e.prefijo > fijoAlInicio && !(cabe(antes, e.prefijo) && cabe(despues, e.prefijo))) {
            --e.prefijo;
            movido = true;
        }
        while (e.sufijo > fijoAlFinal
               && !(cabe(antes, antes.size() - e.sufijo)
                    && cabe(despues, despues.size() - e.sufijo))) {
            --e.sufijo;
            movido = true;
        }
    }
    return e;
}

} // namespace CambioTexto
