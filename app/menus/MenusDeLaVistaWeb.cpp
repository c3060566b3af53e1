/*
 * Puts the page's own menus on the menu bar and takes them off again. `mostrar` starts by removing
 * the previous set, so an empty list just clears the bar, and the destructor removes whatever is
 * left.
 */
#include "MenusDeLaVistaWeb.h"

#include "menus/MenuDeLaWeb.h"

#include <QMenuBar>

MenusDeLaVistaWeb::MenusDeLaVistaWeb(QMenuBar &barra, QAction *antes, QObject *padre)
    : QObject(padre)
    , m_barra(&barra)
    , m_antes(antes)
{ }

MenusDeLaVistaWeb::~MenusDeLaVistaWeb()
{
    quitar();
}

void MenusDeLaVistaWeb::mostrar(const QList<MenuWeb> &propios,
                                const ElementosMenuWeb::Ejecutar &ejecutar)
{
    quitar();
    auto *barra = qobject_cast<QMenuBar *>(m_barra.data());
    if (!barra)
        return;
    // `first` needs a count within the list: eight menus give 6, two give 2.
    for (const MenuWeb &menu : propios.first(std::min(propios.size(), maximo))) {
        auto *nuevo = new MenuDeLaWeb(menu, ejecutar, barra);
        barra->insertMenu(m_antes, nuevo);
        m_menus.append(nuevo);
    }
}

QList<MenuDeLaWeb *> MenusDeLaVistaWeb::menus() const
{
    QList<MenuDeLaWeb *> lista;
    for (const QPointer<MenuDeLaWeb> &menu : m_menus) {
        if (menu)
            lista.append(menu);
    }
    return lista;
}

void MenusDeLaVistaWeb::quitar()
{
    // Later: the old menus may be the ones whose entry is being chosen right now.
    for (const QPointer<MenuDeLaWeb> &menu : std::as_const(m_menus)) {
        if (!menu)
            continue;
        // `deleteLater` leaves the menu alive until the event loop runs, so its action is taken
        // off the bar at once.
        if (m_barra)
            m_barra->removeAction(menu->menuAction());
        menu->deleteLater();
    }
    m_menus.clear();
}
