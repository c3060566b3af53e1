#include "comun/Blancos.h"

namespace {

// Whether a character joins the cluster of the one before it (a combining mark or a joiner), so
// that a blank before it is not a blank character.
bool seUne(QChar c)
{
    if (c.unicode() < 0x300)
        return false;
    return c.isMark() || c.unicode() == 0x200C || c.unicode() == 0x200D;
}

} // namespace

namespace Blancos {

bool esBlanco(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\0':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        // The one space separator in ASCII is the space: most characters of any text are
        // settled without a look into Unicode's tables.
        if (c.unicode() < 0x80)
            return c.unicode() == u' ';
        return c.category() == QChar::Separator_Space;
    }
}

QStringView recortarInicio(QStringView texto)
{
    qsizetype inicio = 0;
    while (inicio < texto.size() && esBlanco(texto[inicio])
           && !(inicio + 1 < texto.size() && seUne(texto[inicio + 1])))
        ++inicio;
    return texto.sliced(inicio);
}

QStringView recortarFin(QStringView texto)
{
    qsizetype fin = texto.size();
    while (fin > 0 && esBlanco(texto[fin - 1]) && !(fin < texto.size() && seUne(texto[fin])))
        --fin;
    return texto.first(fin);
}

QStringView sangria(QStringView texto)
{
    qsizetype fin = 0;
    while (fin < texto.size() && (texto[fin] == u' ' || texto[fin] == u'\t'))
        ++fin;
    // Text must follow at once: after a line break or another blank the spaces are layout.
    if (fin == 0 || fin == texto.size() || esBlanco(texto[fin]))
        return {};
    // The last space may carry a combining mark: then it is a character, not indentation.
    if (seUne(texto[fin]))
        --fin;
    return texto.first(fin);
}

QStringView espaciosFinales(QStringView texto)
{
    const auto espacio = [](QChar c) {
        return c == u'\t' || c == u' '
            || (c.unicode() >= 0x80 && c.category() == QChar::Separator_Space);
    };
    qsizetype inicio = texto.size();
    while (inicio > 0 && espacio(texto[inicio - 1]))
        --inicio;
    // Text must come right before them: after a line break or another blank they are layout.
    if (inicio == texto.size() || inicio == 0 || esBlanco(texto[inicio - 1]))
        return {};
    return texto.sliced(inicio);
}

QStringView recortar(QStringView texto)
{
    return recortarFin(recortarInicio(texto));
}

QStringView sinEspaciosNiTabuladores(QStringView texto)
{
    const auto espacio = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && espacio(texto[inicio]))
        ++inicio;
    while (fin > inicio && espacio(texto[fin - 1]))
        --fin;
    return texto.sliced(inicio, fin - inicio);
}

QString sinEspaciosNiTabuladores(const QString &texto)
{
    const QStringView recortado = sinEspaciosNiTabuladores(QStringView(texto));
    // Nothing trimmed: the same text, shared rather than copied.
    if (recortado.size() == texto.size())
        return texto;
    return recortado.toString();
}

} // namespace Blancos
