/*
 * Builds the canvas grey from fractional channels, leaving alpha at opaque.
 */
#include "ColoresWeb.h"

namespace Web {

QColor colorLienzo()
{
    return QColor::fromRgbF(0.831f, 0.831f, 0.847f);
}

} // namespace Web
