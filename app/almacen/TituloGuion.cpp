/*
 * Swaps a null or empty title for translated text; blanks pass through unchanged.
 */
#include "TituloGuion.h"

#include <QCoreApplication>

namespace TituloGuion {

QString texto(const QString &titulo)
{
    if (titulo.isEmpty())
        return QCoreApplication::translate("TituloGuion", "Sin título");
    return titulo;
}

} // namespace TituloGuion
