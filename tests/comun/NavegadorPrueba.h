#pragma once

#include "servicio/HojaInicioSesion.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The user's browser in the login tests: it loads the stand-in's authorization page, presses its
// "Conectar" button as the person signing in does, and reports where that sends it
// ("tavorline://auth?code=…&state=…"), without following the redirect.
namespace NavegadorPrueba {

// What the browser sends when a button of a page is pressed: the request of the form the button
// belongs to, with the form's fields (the button's own too, when it has a name).
struct Envio
{
    QUrl destino;
    QByteArray metodo;
    // For a POST, the fields as "application/x-www-form-urlencoded"; a GET has them in `destino`.
    QByteArray cuerpo;
};

// Pressing the button that reads `boton` in the HTML `html` of the page at `pagina`; none when no
// form of the page has such a button.
std::optional<Envio> pulsar(const QUrl &pagina, const QString &html, const QString &boton);

// The "Location" of the page's answer; when the page answers with a page instead, the "Location"
// after pressing its "Conectar" button. Empty when neither sends the browser anywhere.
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
