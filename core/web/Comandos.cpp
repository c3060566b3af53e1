/*
 * Selects from the decoded web menus what the menu bar needs, building new lists and leaving the
 * given ones unchanged.
 */
#include "Comandos.h"

namespace Comandos {

QList<MenuWeb> propios(const QList<MenuWeb> &menus)
{
    QList<MenuWeb> resultado;
    for (const MenuWeb &menu : menus) {
        if (menu.id != idMenuArchivo && menu.id != idMenuEdicion)
            resultado.append(menu);
    }
    return resultado;
}

std::optional<MenuWeb> menu(const QList<MenuWeb> &menus, QStringView id)
{
    for (const MenuWeb &menu : menus) {
        if (menu.id == id)
            return menu;
    }
    return std::nullopt;
}

QList<ElementoMenuWeb> sinRepetidos(const QList<ElementoMenuWeb> &items)
{
    QList<ElementoMenuWeb> quedan;
    for (const ElementoMenuWeb &elemento : items) {
        if (elemento.id == u"menuArchivo:nuevoGuionEnPestana()"
            || elemento.id == u"menuArchivo:salir()")
            continue;
        quedan.append(elemento);
    }
    // Runs after the removal because taking an entry out can leave two separators side by side, or
    // one at either end.
    return sinSeparadoresSueltos(quedan);
}

} // namespace Comandos
