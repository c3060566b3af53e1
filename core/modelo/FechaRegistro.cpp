/*
 * Formats moments as text independent of their time zone.
 */
#include "FechaRegistro.h"

namespace FechaRegistro {

QString sello(const QDateTime &momento)
{
    // An invalid `momento` gives an empty string.
    return momento.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace FechaRegistro
