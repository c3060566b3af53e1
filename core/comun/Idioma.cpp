#include "Idioma.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>

namespace Idioma {

QString actual()
{
    // The language chosen in the settings ("AppleLanguages"), else the desktop's own list of
    // preferred languages (LANGUAGE, then LC_ALL/LC_MESSAGES/LANG).
    QStringList preferidos = QSettings().value(QStringLiteral("AppleLanguages")).toStringList();
    if (preferidos.isEmpty())
        preferidos = QLocale::system().uiLanguages();
    if (!preferidos.isEmpty() && preferidos.first().startsWith(u"en"))
        return QStringLiteral("en");
    return QStringLiteral("es");
}

} // namespace Idioma
