#pragma once

#include <QString>

// How a script's title reads wherever the home names it: the title itself, or "Sin título" for a
// script without one.
namespace TituloGuion {

QString texto(const QString &titulo);

} // namespace TituloGuion
