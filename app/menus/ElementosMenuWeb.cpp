/*
 * Turns a list of web menu entries into Qt items appended to the caller's menu, calling itself for
 * submenus so that one callback serves the whole tree. Nothing is cleared first, so filling the
 * same menu twice repeats the entries. Choosing an item only reports its id; a changed mark shows
 * once the menu is built from new data.
 */
#include "ElementosMenuWeb.h"

#include "menus/MotivosMenu.h"
#include "menus/TeclasAtajo.h"

#include <QAction>
#include <QMenu>

namespace ElementosMenuWeb {

namespace {

// A web title may hold "&"; it is text, not a mnemonic.
QString comoTexto(const std::optional<QString> &titulo)
{
    // Qt draws "&&" as one ampersand, so "A & B" is stored as "A && B"; a missing title gives
    // empty text.
    return titulo.value_or(QString()).replace(u'&', QStringLiteral("&&"));
}

} // namespace

void llenar(QMenu &menu, const QList<ElementoMenuWeb> &items, const Ejecutar &ejecutar)
{
    for (const ElementoMenuWeb &elemento : items) {
        const bool activo = elemento.activo.value_or(true);
        switch (elemento.forma()) {
        case ElementoMenuWeb::Forma::separador:
            menu.addSeparator();
            continue;
        case ElementoMenuWeb::Forma::submenu: {
            QMenu *submenu = menu.addMenu(comoTexto(elemento.titulo));
            MotivosMenu::mostrarMotivos(*submenu);
            llenar(*submenu, *elemento.items, ejecutar);
            submenu->menuAction()->setEnabled(activo);
            MotivosMenu::explicar(*submenu->menuAction(),
                                  activo ? QString() : MotivosMenu::inactivoEnLaWeb());
            continue;
        }
        case ElementoMenuWeb::Forma::casilla:
        case ElementoMenuWeb::Forma::orden:
            break;
        }
        QAction *accion = menu.addAction(comoTexto(elemento.titulo));
        accion->setEnabled(activo);
        if (!activo)
            MotivosMenu::explicar(*accion, MotivosMenu::inactivoEnLaWeb());
        TeclasAtajo::aplicar(*accion, elemento.atajo);
        const bool casilla = elemento.forma() == ElementoMenuWeb::Forma::casilla;
        const bool marcado = elemento.marcado.value_or(false);
        if (casilla) {
            accion->setCheckable(true);
            accion->setChecked(marcado);
        }
        // Copied into the handler, as is the callback, because `items` may be gone when the user
        // chooses.
        const std::optional<QString> id = elemento.id;
        QObject::connect(accion, &QAction::triggered, &menu,
                         [accion, casilla, marcado, id, ejecutar] {
                             // The page owns the mark; Qt's own toggle is undone.
                             if (casilla)
                                 accion->setChecked(marcado);
                             // `setChecked` does not emit `triggered`, so restoring the mark
                             // cannot re-enter this handler. An entry without an id does nothing
                             // more.
                             if (id && ejecutar)
                                 ejecutar(*id);
                         });
    }
}

} // namespace ElementosMenuWeb
