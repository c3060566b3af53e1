#pragma once

#include "web/MenuWeb.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;

// The entries of a web app's menu as items of a `QMenu`. Titles are shown exactly as the web app
// gives them, never translated; choosing an entry hands its id back through `ejecutar` (an
// entry without an id does nothing). A check entry shows the page's mark and leaves it alone
// when chosen: the new state comes with the page's next menus.
namespace ElementosMenuWeb {

using Ejecutar = std::function<void(const QString &id)>;

void llenar(QMenu &menu, const QList<ElementoMenuWeb> &items, const Ejecutar &ejecutar);

} // namespace ElementosMenuWeb
