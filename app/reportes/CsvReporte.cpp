#include "CsvReporte.h"

#include <QStringList>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// The C locale, made once: the decimal point must not follow the user's locale.
locale_t localeC()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

bool esEspacio(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\0';
}

// What strtod reads whole in the C locale: signs, exponents, hexadecimal, "inf" and "nan"
// included. A NUL inside the text stops strtod short of the end, so such a text is no number.
bool esNumero(const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    if (utf8.isEmpty() || esEspacio(utf8.front()))
        return false;
    char *fin = nullptr;
    strtod_l(utf8.constData(), &fin, localeC());
    return fin == utf8.constData() + utf8.size();
}

bool disparaFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

} // namespace

namespace CsvReporte {

QString celda(const QString &texto)
{
    QString resultado = texto;
    if (!resultado.isEmpty() && disparaFormula(resultado.front()) && !esNumero(resultado))
        resultado.prepend(u'\'');
    // Unit by unit: CR LF holds a CR, and that alone asks for quotes.
    bool comillas = false;
    for (QChar c : std::as_const(resultado)) {
        if (c == u'"' || c == u',' || c == u'\n' || c == u'\r') {
            comillas = true;
            break;
        }
    }
    if (!comillas)
        return resultado;
    resultado.replace(u'"', QStringLiteral("\"\""));
    return u'"' + resultado + u'"';
}

QByteArray bytes(const PdfReporte::Tabla &tabla)
{
    QStringList lineas;
    QStringList titulos;
    for (const PdfReporte::Columna &columna : tabla.columnas)
        titulos.append(celda(columna.titulo));
    lineas.append(titulos.join(u','));
    for (const PdfReporte::Fila &fila : tabla.filas) {
        if (fila.completa)
            continue;
        QStringList celdas;
        for (const QString &texto : fila.celdas)
            celdas.append(celda(texto));
        lineas.append(celdas.join(u','));
    }
    return QByteArray("\xEF\xBB\xBF") + (lineas.join(QStringLiteral("\r\n")) + u"\r\n").toUtf8();
}

} // namespace CsvReporte
