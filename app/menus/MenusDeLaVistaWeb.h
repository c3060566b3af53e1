#pragma once

#include "menus/ElementosMenuWeb.h"
#include "web/MenuWeb.h"

#include <QList>
#include <QObject>
#include <QPointer>

class MenuDeLaWeb;
class QAction;
class QMenuBar;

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

    QPointer<QMenuBar> m_barra;
    QPointer<QAction> m_antes;
    QList<QPointer<MenuDeLaWeb>> m_menus;
};
