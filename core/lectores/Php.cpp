#include "Php.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The blanks that are always a character of their own: control characters never join a
// grapheme cluster, and "\r\n" is itself a blank, so removing it one code unit at a time gives
// the same text.
bool esControlBlanco(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u'\0':
    case u'\v':
        return true;
    default:
        return false;
    }
}

qsizetype inicioSinBlancos(QStringView texto)
{
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        const QChar c = texto[inicio];
        if (esControlBlanco(c) || (c == u' ' && Php::esLimite(texto, inicio + 1)))
            ++inicio;
        else
            break;
    }
    return inicio;
}

qsizetype finSinBlancos(QStringView texto)
{
    qsizetype fin = texto.size();
    while (fin > 0) {
        const QChar c = texto[fin - 1];
        if (esControlBlanco(c) || (c == u' ' && Php::esLimite(texto, fin - 1)))
            --fin;
        else
            break;
    }
    return fin;
}

} // namespace

namespace Php {

bool esLimite(QStringView texto, qsizetype posicion)
{
    if (posicion <= 0 || posicion >= texto.size())
        return true;
    const char16_t antes = texto[posicion - 1].unicode();
    const char16_t despues = texto[posicion].unicode();
    // Between two ASCII characters the only cluster is "\r\n"; most text is like that.
    if (antes < 0x80 && despues < 0x80)
        return !(antes == u'\r' && despues == u'\n');
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto.data(), texto.size());
    limites.setPosition(posicion);
    return limites.isAtBoundary();
}

QString ltrim(QStringView texto)
{
    return texto.sliced(inicioSinBlancos(texto)).toString();
}

QString rtrim(QStringView texto)
{
    return texto.first(finSinBlancos(texto)).toString();
}

QString trim(QStringView texto)
{
    const QStringView sinInicio = texto.sliced(inicioSinBlancos(texto));
    return sinInicio.first(finSinBlancos(sinInicio)).toString();
}

QString escaparHtml(QStringView texto)
{
    const auto especial = [](QChar c) {
        return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'';
    };
    if (std::none_of(texto.begin(), texto.end(), especial))
        return texto.toString();
    QString html;
    html.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case u'&':
            html += u"&amp;";
            break;
        case u'<':
            html += u"&lt;";
            break;
        case u'>':
            html += u"&gt;";
            break;
        case u'"':
            html += u"&quot;";
            break;
        case u'\'':
            html += u"&#039;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

} // namespace Php
