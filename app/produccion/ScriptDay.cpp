/*
 * Two passes reduce typed text to a script day: the first keeps numbers, F and B, the second drops
 * every letter after the prefix, so «B12F» gives «12» and «fb3b» gives «FB3».
 */
#include "ScriptDay.h"

#include <QStringView>

namespace ScriptDay {

QString limpiar(const QString &texto)
{
    QString guardado;
    for (const QChar c : texto.toUpper()) {
        if (c.isNumber() || c == u'F' || c == u'B')
            guardado.append(c);
    }
    QString prefijo;
    if (guardado.startsWith(u"FB"))
        prefijo = QStringLiteral("FB");
    else if (guardado.startsWith(u'F'))
        prefijo = QStringLiteral("F");
    QString resto;
    for (const QChar c : QStringView(guardado).mid(prefijo.size())) {
        if (c.isNumber())
            resto.append(c);
    }
    return prefijo + resto;
}

} // namespace ScriptDay
