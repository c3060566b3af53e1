// Rewriting the parts of a scene heading: its interior/exterior prefix, its location (the set)
// and its time of day.

#include "Desglose.h"

#include "produccion/FilaEscena.h"

#include <QRegularExpression>

namespace Desglose {

namespace {

// The spaces are part of the separator, so a hyphen inside a name, as in "SEMI-SÓTANO", does not
// split the heading.
const QString separador = QStringLiteral(" - ");

} // namespace

Prefijo prefijo(QStringView encabezado)
{
    // The first alternative that matches wins, so the combined forms must come before the single
    // ones: with "int" first, "INT./EXT. CASA" would end its prefix at "INT.".
    static const QRegularExpression patron(
        QStringLiteral("^(int\\.?\\s*/\\s*ext\\.?|ext\\.?\\s*/\\s*int\\.?|i\\.?\\s*/\\s*e\\.?"
                       "|int\\.?|ext\\.?|est\\.?)"),
        QRegularExpression::CaseInsensitiveOption);
    Prefijo tramo;
    while (tramo.inicio < encabezado.size() && encabezado.at(tramo.inicio).isSpace())
        ++tramo.inicio;
    tramo.fin = tramo.inicio;
    const QStringView resto = encabezado.mid(tramo.inicio);
    const QRegularExpressionMatch hallado = patron.match(resto);
    if (!hallado.hasMatch())
        return tramo;
    // Counted from the first non-blank character, hence the addition below: in "  INT. CASA"
    // `inicio` is 2, this is 4 and the final `fin` is 6.
    const qsizetype fin = hallado.capturedEnd();
    // ESTUDIO or INTERIOR start with a prefix's letters without holding one.
    if (fin < resto.size() && resto.at(fin - 1).isLetter() && resto.at(fin).isLetter())
        return tramo;
    tramo.fin = tramo.inicio + fin;
    return tramo;
}

QString conPrefijo(const QString &encabezado, const QString &nuevo)
{
    // Without a prefix `fin` equals `inicio`, so the new prefix goes before the whole text. The
    // loop drops leftover stops and spaces: "INT. CASA - DÍA" with "EXT." gives "EXT. CASA - DÍA".
    qsizetype inicio = prefijo(encabezado).fin;
    while (inicio < encabezado.size()
           && (encabezado.at(inicio) == u'.' || encabezado.at(inicio).isSpace()))
        ++inicio;
    return nuevo + u' ' + encabezado.mid(inicio);
}

QString conLocacion(const QString &encabezado, const QString &nueva)
{
    const QString locacion = sinBlancos(nueva);
    if (locacion.isEmpty())
        return encabezado;
    qsizetype inicio = prefijo(encabezado).fin;
    while (inicio < encabezado.size()
           && (encabezado.at(inicio) == u'.' || esBlanco(encabezado.at(inicio))))
        ++inicio;
    // The last separator starts the time of day, so a location may hold separators itself: in
    // "INT. CASA - COCINA - DÍA" the replaced part is "CASA - COCINA". With no separator the
    // location runs to the end.
    qsizetype fin = encabezado.lastIndexOf(separador);
    if (fin < inicio)
        fin = encabezado.size();
    return encabezado.left(inicio) + locacion + encabezado.mid(fin);
}

QString conTiempo(const QString &encabezado, const QString &tiempo)
{
    static const QRegularExpression puntoFinal(QStringLiteral("\\.\\s*$"));
    QString resto = encabezado;
    // The final stop goes first, otherwise a heading without a time would become "INT. CASA. -
    // NOCHE.". With one, "INT. CASA - DÍA." is cut to "INT. CASA" and ends as "INT. CASA -
    // NOCHE.".
    resto.remove(puntoFinal);
    const qsizetype corte = resto.lastIndexOf(separador);
    if (corte >= 0)
        resto.truncate(corte);
    return resto + separador + tiempo + u'.';
}

bool renombrarSet(const QString &viejo, const QString &nuevo, QList<Renglon> &en)
{
    const QString nombre = sinBlancos(nuevo);
    if (nombre.isEmpty())
        return false;
    const QString buscado = viejo.toUpper();
    // A new name that differs only in letter case counts as no change.
    if (nombre.toUpper() == buscado)
        return false;
    bool cambio = false;
    for (Renglon &renglon : en) {
        if (renglon.tipo != u"scene_heading")
            continue;
        const QString texto = renglon.texto();
        if (sinBlancos(FilaEscena::analizar(texto).locacion).toUpper() != buscado)
            continue;
        // The heading becomes a single run of text, and `htmlCrudo` is emptied so that its earlier
        // content does not stay beside the new text.
        renglon.tramos = {Tramo {conLocacion(texto, nombre), {}}};
        renglon.htmlCrudo.reset();
        cambio = true;
    }
    return cambio;
}

} // namespace Desglose
