#include "DayOutOfDays.h"

#include <QStringList>

QString DayOutOfDays::nombrePropio(const QString &nombre)
{
    // Split at the space alone, keeping empty pieces, so the spacing survives as typed.
    QStringList piezas = nombre.toLower().split(u' ');
    for (QString &pieza : piezas) {
        if (pieza.isEmpty())
            continue;
        // One character may upper-case into several (ß becomes SS).
        const qsizetype ancho = pieza.at(0).isHighSurrogate() && pieza.size() > 1 ? 2 : 1;
        pieza = pieza.left(ancho).toUpper() + pieza.mid(ancho);
    }
    return piezas.join(u' ');
}
