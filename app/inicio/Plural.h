#pragma once

#include <QString>

// Count phrases: the number in plain digits and the noun agreeing with it. Scripts for the home
// window, scenes for the characters window and the presence comparison.
namespace Plural {

// "1 guion"; any other number, 0 too, "N guiones".
QString guiones(qint64 cantidad);
// "1 escena"; any other number, 0 too, "N escenas".
QString escenas(qint64 cantidad);
// "1 escena juntos"; any other number "N escenas juntos".
QString escenasJuntos(qint64 cantidad);

} // namespace Plural
