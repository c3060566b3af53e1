#pragma once

#include "menus/ElementosMenuWeb.h"
#include "web/MenuWeb.h"

#include <QMenu>

#include <optional>

// One of the web app's own menus as a top-level menu of the bar, titled as the web app titles
// it.
class MenuDeLaWeb : public QMenu
{
    Q_OBJECT

public:
    MenuDeLaWeb(const MenuWeb &menu, const ElementosMenuWeb::Ejecutar &ejecutar,
                QWidget *padre = nullptr);

    // No menu at all for no web menu.
    static MenuDeLaWeb *crear(const std::optional<MenuWeb> &menu,
                              const ElementosMenuWeb::Ejecutar &ejecutar, QWidget *padre = nullptr);

    const QString &id() const { return m_id; }

private:
    QString m_id;
};
