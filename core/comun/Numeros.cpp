/*
 * Parses whole texts into numbers, integers by hand and decimals through strtod_l, and gives
 * nothing unless every character belongs to the number.
 */
#include "Numeros.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Numeros {

std::optional<std::int64_t> entero(QStringView texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    qsizetype inicio = 0;
    const bool negativo = texto.front() == u'-';
    if (texto.front() == u'+' || negativo)
        inicio = 1;
    if (inicio == texto.size())
        return std::nullopt;

    // Accumulate towards the negative side, which holds one value more than the positive side.
    std::int64_t valor = 0;
    constexpr std::int64_t minimo = std::numeric_limits<std::int64_t>::min();
    for (qsizetype i = inicio; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int cifra = c - u'0';
        // Tests before multiplying, since signed overflow is undefined: at -922337203685477580 a
        // further 8 still fits and gives the minimum, while a 9 is refused.
        if (valor < (minimo + cifra) / 10)
            return std::nullopt;
        valor = valor * 10 - cifra;
    }
    if (negativo)
        return valor;
    // 9223372036854775808 without a minus gets here as the minimum, which has no positive
    // counterpart to negate to.
    if (valor == minimo)
        return std::nullopt;
    return -valor;
}

std::optional<double> decimal(QStringView texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    // strtod skips leading white space by itself; the rule refuses it.
    for (const QChar c : texto) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    if (texto.front().isSpace())
        return std::nullopt;

    // Made once and kept for the life of the process; plain strtod would follow the program's
    // locale, where the decimal point may be a comma.
    static const locale_t localeC = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const QByteArray bytes = texto.toLatin1();
    char *fin = nullptr;
    errno = 0;
    const double valor = strtod_l(bytes.constData(), &fin, localeC);
    // strtod_l stops at the first character it cannot use, so "1.5x" leaves `fin` short of the
    // end.
    if (fin != bytes.constData() + bytes.size())
        return std::nullopt;
    return valor;
}

} // namespace Numeros
