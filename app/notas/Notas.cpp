#include "Notas.h"

#include "texto/EstiloGuion.h"

#include <QStringList>

namespace Notas {

QString iniciales(const QString &nombre)
{
    const QStringList piezas = nombre.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letras;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, piezas.size()); ++i) {
        // A letter outside the basic plane is two UTF-16 units; it stays whole.
        const QString &pieza = piezas.at(i);
        letras += pieza.left(pieza.at(0).isHighSurrogate() && pieza.size() > 1 ? 2 : 1);
    }
    return letras.isEmpty() ? QStringLiteral("?") : letras.toUpper();
}

QColor paleta(const QString &color)
{
    // The system blue of the light appearance.
    return EstiloGuion::color(color).value_or(QColor(0, 122, 255));
}

} // namespace Notas
