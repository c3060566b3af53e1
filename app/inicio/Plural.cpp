/*
 * Picks between a fixed singular text and a plural one with `%1`, as two separate translatable
 * texts, so each language words both in full.
 */
#include "Plural.h"

#include <QCoreApplication>

namespace Plural {

QString guiones(qint64 cantidad)
{
    if (cantidad == 1)
        return QCoreApplication::translate("Plural", "1 guion");
    // A plain `%1` adds no thousands separators: 1200 gives "1200 guiones".
    return QCoreApplication::translate("Plural", "%1 guiones").arg(cantidad);
}

QString escenas(qint64 cantidad)
{
    if (cantidad == 1)
        return QCoreApplication::translate("Plural", "1 escena");
    return QCoreApplication::translate("Plural", "%1 escenas").arg(cantidad);
}

QString escenasJuntos(qint64 cantidad)
{
    if (cantidad == 1)
        return QCoreApplication::translate("Plural", "1 escena juntos");
    return QCoreApplication::translate("Plural", "%1 escenas juntos").arg(cantidad);
}

} // namespace Plural
