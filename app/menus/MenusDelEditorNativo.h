#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AccionesEditor;
class ControlEditor;
class MenuDelEditor;
class QAction;
class QMenuBar;

// The native editor's five menus in the menu bar, placed before `antes`: present while there is
// an editor controller in front, gone (and with them their shortcuts) while there is none.
class MenusDelEditorNativo : public QObject
{
    Q_OBJECT

public:
    MenusDelEditorNativo(QMenuBar &barra, QAction *antes, AccionesEditor *generales,
                         QObject *padre = nullptr);
    ~MenusDelEditorNativo() override;

    ControlEditor *control() const;
    void setControl(ControlEditor *control);

    // The five, in the bar's order, present or not.
    QList<MenuDelEditor *> menus() const;

private:
    QPointer<QMenuBar> m_barra;
    QPointer<QAction> m_antes;
    QPointer<ControlEditor> m_control;
    QList<QPointer<MenuDelEditor>> m_menus;
    bool m_enLaBarra = false;
};
