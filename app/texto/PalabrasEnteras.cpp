#include "PalabrasEnteras.h"

#include <QString>
#include <QTextBlock>
#include <QTextDocument>

namespace PalabrasEnteras {

namespace {

bool esDePalabra(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

// What opens a phrase takes no space after it, as a word's start takes none before it.
bool abre(QChar c)
{
    return QStringView(u"¿¡«“‘([{").contains(c);
}

// The characters on each side of a position inside its paragraph; null past its ends.
struct Vecinos
{
    QChar antes;
    QChar despues;
};

Vecinos vecinos(const QTextDocument &documento, int posicion)
{
    const QTextBlock bloque = documento.findBlock(posicion);
    const QString texto = bloque.text();
    const int i = posicion - bloque.position();
    return {i > 0 && i <= texto.size() ? texto.at(i - 1) : QChar(),
            i >= 0 && i < texto.size() ? texto.at(i) : QChar()};
}

bool dentroDePalabra(const QTextDocument &documento, int posicion)
{
    const Vecinos v = vecinos(documento, posicion);
    return esDePalabra(v.antes) && esDePalabra(v.despues);
}

} // namespace

bool esBlanco(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar::Nbsp;
}

bool son(const QTextDocument &documento, int inicio, int fin)
{
    if (inicio >= fin || dentroDePalabra(documento, inicio) || dentroDePalabra(documento, fin))
        return false;
    for (int i = inicio; i < fin; ++i) {
        if (esDePalabra(documento.characterAt(i)))
            return true;
    }
    return false;
}

int limiteCercano(const QTextDocument &documento, int posicion)
{
    if (!dentroDePalabra(documento, posicion))
        return posicion;
    int inicio = posicion;
    while (esDePalabra(vecinos(documento, inicio).antes))
        --inicio;
    int fin = posicion;
    while (esDePalabra(vecinos(documento, fin).despues))
        ++fin;
    return posicion - inicio <= fin - posicion ? inicio : fin;
}

std::pair<int, int> salida(const QTextDocument &documento, int inicio, int fin)
{
    if (!son(documento, inicio, fin))
        return {inicio, fin};
    const QChar antes = vecinos(documento, inicio).antes;
    const QChar despues = vecinos(documento, fin).despues;
    // The blank after it, when nothing but a blank, an opening or the paragraph's start stands
    // before it...
    if (esBlanco(despues) && (antes.isNull() || esBlanco(antes) || abre(antes)))
        return {inicio, fin + 1};
    // ...and the one before it, when a sentence's end or the paragraph's end follows.
    if (esBlanco(antes) && !esDePalabra(despues) && !abre(despues))
        return {inicio - 1, fin};
    return {inicio, fin};
}

Llegada llegada(const QTextDocument &documento, int posicion, QChar primero, QChar ultimo)
{
    const Vecinos v = vecinos(documento, posicion);
    Llegada lado;
    if (esBlanco(primero) && (v.antes.isNull() || esBlanco(v.antes)))
        lado.antes = Borde::sinBlancos;
    else if (!primero.isNull() && !esBlanco(primero) && !v.antes.isNull() && !esBlanco(v.antes)
             && !abre(v.antes))
        lado.antes = Borde::conEspacio;
    if (esBlanco(ultimo) && (v.despues.isNull() || esBlanco(v.despues)))
        lado.despues = Borde::sinBlancos;
    else if (!ultimo.isNull() && !esBlanco(ultimo) && (esDePalabra(v.despues) || abre(v.despues)))
        lado.despues = Borde::conEspacio;
    return lado;
}

} // namespace PalabrasEnteras
