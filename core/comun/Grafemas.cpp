/*
 * Walks Qt's grapheme boundaries to count clusters or to find the offset where a cut may fall; the
 * cutting functions all rely on fin.
 */
#include "Grafemas.h"

#include <QTextBoundaryFinder>

namespace Grafemas {

qsizetype contar(QStringView texto)
{
    if (texto.isEmpty())
        return 0;
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto.data(), texto.size());
    qsizetype cuenta = 0;
    // The finder starts at 0, so abc yields 1, 2, 3 and then -1: three characters.
    while (limites.toNextBoundary() != -1)
        ++cuenta;
    return cuenta;
}

// A cluster takes at least one UTF-16 unit, so an n of texto.size() or more covers everything
// without a search.
qsizetype fin(QStringView texto, qsizetype n)
{
    if (n <= 0 || texto.isEmpty())
        return 0;
    // Plain ASCII has one character per code unit; most text the system cuts is like that.
    if (n >= texto.size())
        return texto.size();
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto.data(), texto.size());
    qsizetype posicion = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype siguiente = limites.toNextBoundary();
        if (siguiente == -1)
            return texto.size();
        posicion = siguiente;
    }
    return posicion;
}

QString primeros(QStringView texto, qsizetype n)
{
    return texto.first(fin(texto, n)).toString();
}

QString primero(QStringView texto)
{
    return primeros(texto, 1);
}

} // namespace Grafemas
