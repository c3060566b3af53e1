#include "NombreVisible.h"

#include <QLocale>

namespace NombreVisible {

QString capitalizado(const QString &nombre)
{
    static const QLocale espanol(QLocale::Spanish);
    const QString bajas = espanol.toLower(nombre);
    QString resultado;
    resultado.reserve(bajas.size());
    bool inicio = true;
    for (qsizetype i = 0; i < bajas.size(); ++i) {
        const QChar c = bajas.at(i);
        if (!c.isLetterOrNumber() && !c.isMark() && !c.isSurrogate()) {
            // A word starts after anything that is no letter or digit: "casa-cocina" gives
            // "Casa-Cocina", as the platform's capitalising does.
            inicio = c != u'\'';
            resultado.append(c);
            continue;
        }
        if (inicio && c.isLetter()) {
            // One letter may upper-case into several (ß becomes SS): keep only the first.
            resultado.append(espanol.toUpper(QString(c)).left(1));
        } else {
            resultado.append(c);
        }
        inicio = false;
    }
    return resultado;
}

} // namespace NombreVisible
