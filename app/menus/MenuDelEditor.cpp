/*
 * Builds the menu found at one index of the editor's table and hands each new controller on to its
 * entries.
 */
#include "MenuDelEditor.h"

#include "editor/ControlEditor.h"
#include "menus/ElementosMenuEditor.h"
#include "menus/MenusEditor.h"

MenuDelEditor::MenuDelEditor(int indice, AccionesEditor *generales, QWidget *padre)
    : QMenu(padre)
    , m_indice(indice)
{
    // Release builds drop this check; `at` below still throws on a bad index.
    Q_ASSERT(indice >= 0 && std::size_t(indice) < MenusEditor::menus().size());
    const MenusEditor::Menu &menu = MenusEditor::menus().at(std::size_t(indice));
    setTitle(MenusEditor::traducir(menu.titulo));
    m_elementos = new ElementosMenuEditor(*this, menu.elementos, generales);
}

void MenuDelEditor::setControl(ControlEditor *control)
{
    m_elementos->setControl(control);
}
