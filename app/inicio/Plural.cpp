#include "Plural.h"

#include <QCoreApplication>

namespace Plural {

QString guiones(qint64 cantidad)
{
    if (cantidad == 1)
        return QCoreApplication::translate("Plural", "1 guion");
    return QCoreApplication::translate("Plural", "%1 guiones").arg(cantidad);
}

} // namespace Plural
