#pragma once

#include "web/MenuWeb.h"

#include <QList>
#include <QStringView>

#include <optional>

// How the menu bar picks from the web app's menus. The web app's File and Edit menus
// ("menuArchivo", "menuEdicion") fill the bar's own File and Edit menus; every other menu is a
// menu of its own.
namespace Comandos {

inline constexpr QStringView idMenuArchivo = u"menuArchivo";
inline constexpr QStringView idMenuEdicion = u"menuEdicion";

// The menus that are neither File nor Edit, in the page's order.
QList<MenuWeb> propios(const QList<MenuWeb> &menus);

// The first menu whose id is exactly `id`.
std::optional<MenuWeb> menu(const QList<MenuWeb> &menus, QStringView id);

// The web File entries without the two the bar already offers ("menuArchivo:nuevoGuionEnPestana()"
// and "menuArchivo:salir()"), then without loose separators.
QList<ElementoMenuWeb> sinRepetidos(const QList<ElementoMenuWeb> &items);

} // namespace Comandos
