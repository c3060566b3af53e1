#pragma once

#include <QMenu>

class AccionesEditor;
class ControlEditor;
class ElementosMenuEditor;

// One of the native editor's five menus in the menu bar: `indice` is its place in
// `MenusEditor::menus()` (0 to 4), its title the translation of that menu's title and its items
// those of `ElementosMenuEditor` for that menu's entries.
class MenuDelEditor : public QMenu
{
    Q_OBJECT

public:
    MenuDelEditor(int indice, AccionesEditor *generales, QWidget *padre = nullptr);

    int indice() const { return m_indice; }
    void setControl(ControlEditor *control);
    ElementosMenuEditor &elementos() const { return *m_elementos; }

private:
    int m_indice;
    ElementosMenuEditor *m_elementos;
};
