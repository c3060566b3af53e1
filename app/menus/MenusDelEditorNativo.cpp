/*
 * Creates the editor's menus once and afterwards only inserts them into the bar or removes them.
 * `setControl` gives every menu the new controller first, then touches the bar if there was a
 * change between having a controller and having none.
 */
#include "MenusDelEditorNativo.h"

#include "editor/ControlEditor.h"
#include "menus/MenuDelEditor.h"
#include "menus/MenusEditor.h"

#include <QMenuBar>

MenusDelEditorNativo::MenusDelEditorNativo(QMenuBar &barra, QAction *antes,
                                           AccionesEditor *generales, QObject *padre)
    : QObject(padre)
    , m_barra(&barra)
    , m_antes(antes)
{
    for (std::size_t i = 0; i < MenusEditor::menus().size(); ++i)
        m_menus.append(new MenuDelEditor(int(i), generales, &barra));
}

MenusDelEditorNativo::~MenusDelEditorNativo()
{
    // The menus are the bar's children; they go with this set when it goes first.
    for (const QPointer<MenuDelEditor> &menu : std::as_const(m_menus))
        delete menu.data();
}

QList<MenuDelEditor *> MenusDelEditorNativo::menus() const
{
    QList<MenuDelEditor *> lista;
    for (const QPointer<MenuDelEditor> &menu : m_menus) {
        if (menu)
            lista.append(menu);
    }
    return lista;
}

ControlEditor *MenusDelEditorNativo::control() const
{
    return m_control;
}

void MenusDelEditorNativo::setControl(ControlEditor *control)
{
    m_control = control;
    const QList<MenuDelEditor *> todos = menus();
    for (MenuDelEditor *menu : todos)
        menu->setControl(control);
    const bool presentes = control != nullptr;
    // Switching from one script's controller to another stops here, so the menus keep their place
    // and are not inserted twice.
    if (presentes == m_enLaBarra || !m_barra)
        return;
    m_enLaBarra = presentes;
    for (MenuDelEditor *menu : todos) {
        // Each menu goes in front of the same action, which keeps the table's order; with a null
        // `m_antes` they are appended at the end.
        if (presentes)
            m_barra->insertMenu(m_antes, menu);
        else
            m_barra->removeAction(menu->menuAction());
    }
}
