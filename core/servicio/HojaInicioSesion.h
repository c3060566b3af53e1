#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The window in which the user signs in to the service: the system browser, or a web view of
// the application's own. The account opens one per login attempt and lets it go when a new
// attempt starts. A page shown outside the application (the system browser) never reports back
// here: its answer reaches the account through the "tavorline" scheme handler instead.
class HojaInicioSesion : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the authorization page.
    virtual void abrir(const QUrl &direccion) = 0;

Q_SIGNALS:
    // The page sent the browser to the callback address.
    void devuelta(const QUrl &url);
    // The user closed the window without signing in.
    void cancelada();
    // The window could not be shown or failed; `descripcion` is meant for the user.
    void fallida(const QString &descripcion);
};
