#pragma once

#include "servicio/HojaInicioSesion.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

// The user's browser in the login tests: it loads the stand-in's authorization page and reports
// where the page sends it ("tavorline://auth?code=…&state=…"), without following the redirect.
namespace NavegadorPrueba {

// The "Location" of the page's answer; empty when it does not redirect.
QString redireccion(const QUrl &pagina);

} // namespace NavegadorPrueba

// A login window that only records the pages it was asked to show; the test plays the browser
// and the user (`devolver`, `cancelar`, `fallar`).
class HojaPrueba : public HojaInicioSesion
{
    Q_OBJECT

public:
    using HojaInicioSesion::HojaInicioSesion;

    void abrir(const QUrl &direccion) override
    {
        paginas.append(direccion);
        if (alAbrir)
            alAbrir(direccion);
    }
    void devolver(const QUrl &url) { Q_EMIT devuelta(url); }
    void cancelar() { Q_EMIT cancelada(); }
    void fallar(const QString &descripcion) { Q_EMIT fallida(descripcion); }

    QList<QUrl> paginas;
    std::function<void(const QUrl &)> alAbrir;
};
