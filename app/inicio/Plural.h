#pragma once

#include <QString>

// Count phrases: the number in plain digits and the noun agreeing with it.
namespace Plural {

// "1 guion"; any other number, 0 too, "N guiones".
QString guiones(qint64 cantidad);

} // namespace Plural
