/*
 * Gives two fixed colours and the card background, which is read from a palette at each call.
 */
#include "Marca.h"

#include <QGuiApplication>

namespace Marca {

QColor ambar()
{
    return QColor::fromRgbF(0.984f, 0.749f, 0.141f, 1.0f);
}

QColor ambarTexto()
{
    return QColor::fromRgbF(0.706f, 0.325f, 0.035f, 1.0f);
}

QColor tarjeta(const QPalette &paleta)
{
    return paleta.color(QPalette::Base);
}

QColor tarjeta()
{
    return tarjeta(QGuiApplication::palette());
}

} // namespace Marca
