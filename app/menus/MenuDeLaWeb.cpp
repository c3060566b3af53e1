/*
 * Turns one web menu into a `QMenu`: title, hover handling for disabled entries, then the entries.
 */
#include "MenuDeLaWeb.h"

#include "menus/MotivosMenu.h"

MenuDeLaWeb::MenuDeLaWeb(const MenuWeb &menu, const ElementosMenuWeb::Ejecutar &ejecutar,
                         QWidget *padre)
    : QMenu(padre)
    , m_id(menu.id)
{
    QString titulo = menu.titulo;
    // Qt takes a single & in a title as a mnemonic mark, so "Q&A" has to become "Q&&A".
    setTitle(titulo.replace(u'&', QStringLiteral("&&")));
    MotivosMenu::mostrarMotivos(*this);
    ElementosMenuWeb::llenar(*this, menu.items, ejecutar);
}

MenuDeLaWeb *MenuDeLaWeb::crear(const std::optional<MenuWeb> &menu,
                                const ElementosMenuWeb::Ejecutar &ejecutar, QWidget *padre)
{
    if (!menu)
        return nullptr;
    return new MenuDeLaWeb(*menu, ejecutar, padre);
}
