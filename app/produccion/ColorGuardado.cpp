/*
 * Turns a stored colour text into a QColor, or into no value when it cannot be read. The text is
 * normalised once, then its prefix picks one of two parsers, which both work on that trimmed,
 * lower-cased copy.
 */
#include "ColorGuardado.h"

#include "comun/Blancos.h"
#include "comun/Numeros.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>

namespace {

qreal acotar(qreal valor)
{
    return std::clamp(valor, 0.0, 1.0);
}

std::optional<QColor> colorRgb(const QString &texto)
{
    QList<double> numeros;
    // Punctuation and letters only separate the runs: "rgba(220, 38, 38, 0.5)" gives 220, 38, 38
    // and 0.5. A run that does not parse is skipped, and the next number takes its place.
    static const QRegularExpression tramos(QStringLiteral("[0-9.]+"));
    for (auto it = tramos.globalMatch(texto); it.hasNext();) {
        if (const auto numero = Numeros::decimal(it.next().capturedView()))
            numeros.append(*numero);
    }
    if (numeros.size() < 3)
        return std::nullopt;
    // Components above 255 or an alpha above 1 are clamped: an extended-range colour would
    // paint differently on every surface.
    const qreal alfa = numeros.size() > 3 ? acotar(numeros.at(3)) : 1.0;
    return QColor::fromRgbF(acotar(numeros.at(0) / 255), acotar(numeros.at(1) / 255),
                            acotar(numeros.at(2) / 255), alfa);
}

std::optional<QColor> colorHex(QString digitos)
{
    if (digitos.size() == 3) {
        QString doble;
        for (const QChar c : std::as_const(digitos))
            doble += QString(2, c);
        digitos = doble;
    }
    if (digitos.size() != 6)
        return std::nullopt;
    // Checked before the conversion because toUInt would turn a failure into 0, which is black,
    // and accepts a "0x" prefix.
    for (const QChar c : digitos) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f)
            return std::nullopt;
    }
    // Two digits per channel, red highest: "dc2626" gives 0xdc, 220, for red and 0x26, 38, for
    // green and blue.
    const uint valor = digitos.toUInt(nullptr, 16);
    return QColor::fromRgbF(((valor >> 16) & 0xff) / 255.0, ((valor >> 8) & 0xff) / 255.0,
                            (valor & 0xff) / 255.0, 1.0);
}

} // namespace

namespace ColorGuardado {

std::optional<QColor> leer(const QString &texto)
{
    if (texto.isNull())
        return std::nullopt;
    const QString limpio = Blancos::sinEspaciosNiTabuladores(texto).toLower();
    if (limpio.isEmpty())
        return std::nullopt;
    if (limpio.startsWith(QLatin1String("rgb")))
        return colorRgb(limpio);
    if (limpio.startsWith(u'#'))
        return colorHex(limpio.mid(1));
    return std::nullopt;
}

} // namespace ColorGuardado
