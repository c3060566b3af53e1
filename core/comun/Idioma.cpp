#include "Idioma.h"

#include <QLocale>
#include <QStringList>

namespace Idioma {

QString actual()
{
    // The desktop's own list of preferred languages (LANGUAGE, then LC_ALL/LC_MESSAGES/LANG).
    const QStringList preferidos = QLocale::system().uiLanguages();
    if (!preferidos.isEmpty() && preferidos.first().startsWith(u"en"))
        return QStringLiteral("en");
    return QStringLiteral("es");
}

} // namespace Idioma
