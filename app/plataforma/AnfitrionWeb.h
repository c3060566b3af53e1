#pragma once

#include "web/MenuWeb.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// What a window's menus need of the host of a web view (`Navegador`): the menus its page
// declares, running one of their entries, reloading the page and its zoom. The host itself lives
// in the web module (`ModuloWeb`), which the rest of the application does not link.
class AnfitrionWeb : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const QList<MenuWeb> &menus() const = 0;
    virtual void ejecutarMenu(const QString &id) = 0;
    virtual void recargar() = 0;
    // The page's zoom factor becomes `paso` of the present one.
    virtual void cambiarZoom(const std::function<double(double)> &paso) = 0;

Q_SIGNALS:
    void menusCambiados();
};
