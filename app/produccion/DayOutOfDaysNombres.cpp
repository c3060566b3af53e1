#include "DayOutOfDays.h"

#include <QStringView>

QString DayOutOfDays::nombrePropio(const QString &nombre)
{
    // Pieces end at the space alone, empty ones included, so the spacing survives as typed. The
    // name is copied once: a pasted name can be long, and a list of its pieces cost an
    // allocation per word.
    const QString bajo = nombre.toLower();
    QString resultado;
    resultado.reserve(bajo.size());
    for (qsizetype desde = 0; desde <= bajo.size();) {
        qsizetype hasta = bajo.indexOf(u' ', desde);
        if (hasta < 0)
            hasta = bajo.size();
        if (hasta > desde) {
            const QChar primera = bajo.at(desde);
            if (primera.unicode() < 0x80) {
                resultado += primera.toUpper();
                resultado += QStringView(bajo).sliced(desde + 1, hasta - desde - 1);
            } else {
                // One character may upper-case into several (ß becomes SS).
                const qsizetype ancho = primera.isHighSurrogate() && hasta - desde > 1 ? 2 : 1;
                resultado += QStringView(bajo).sliced(desde, ancho).toString().toUpper();
                resultado += QStringView(bajo).sliced(desde + ancho, hasta - desde - ancho);
            }
        }
        if (hasta < bajo.size())
            resultado += u' ';
        desde = hasta + 1;
    }
    return resultado;
}
