#pragma once

#include "menus/ElementosMenuWeb.h"
#include "web/MenuWeb.h"

#include <QList>
#include <QObject>
#include <QPointer>

class MenuDeLaWeb;
class QAction;
class QMenuBar;
class QWidget;

// The web app's own menus in the menu bar (those that are neither File nor Edit, see
// `Comandos::propios`): the first six, each a `MenuDeLaWeb`, placed before `antes`. New menus
// from the page replace the old ones whole.
class MenusDeLaVistaWeb : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maximo = 6;

    MenusDeLaVistaWeb(QMenuBar &barra, QAction *antes, QObject *padre = nullptr);
    ~MenusDeLaVistaWeb() override;

    void mostrar(const QList<MenuWeb> &propios, const ElementosMenuWeb::Ejecutar &ejecutar);

    QList<MenuDeLaWeb *> menus() const;

private:
    void quitar();

    // Held as a widget: this object is the bar's child, so the bar may be half destroyed (a plain
    // QWidget already) when this one goes and takes its menus off it.
    QPointer<QWidget> m_barra;
    QPointer<QAction> m_antes;
    QList<QPointer<MenuDeLaWeb>> m_menus;
};
