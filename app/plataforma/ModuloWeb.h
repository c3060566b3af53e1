#pragma once

#include <QString>

class AnfitrionWeb;
class QObject;
class QUuid;
class QWebEngineView;
class QWidget;

// The web views (the service's web app, the location maps) live in a library of their own,
// DravelinWeb, loaded the first time one is needed: the web engine's libraries cost tens of
// megabytes and part of the start-up to load and relocate, and a session on local scripts may
// never show a web view. The rest of the application reaches them only through this interface.
//
// The library registers its implementation as it loads (`registrar`), so a program linked with it
// (the tests of the web views) has it from the start; everything runs on the main thread. It
// loads through `CargaModulo` like the PDF and video modules (docs/modulos.md). The web app's
// windows open the application's windows through `AbridorVentanas`.
class ModuloWeb
{
public:
    virtual ~ModuloWeb() = default;

    // The module, loaded on first use from beside the application's library. A module that
    // cannot be loaded ends the program: the installation is broken. A program that shows web views
    // sets Qt::AA_ShareOpenGLContexts before its application object: the engine, loaded after it,
    // can no longer ask for the shared contexts itself, and fails at its first view without them.
    static ModuloWeb &cargar();
    // Whether it is loaded: before that, no web view exists.
    static bool cargado();
    // Called once by the library as it loads.
    static void registrar(ModuloWeb &modulo);

    // The main window's web editor of a cloud script, and an extra window for a host the web app
    // opened (see `VentanaWeb`).
    virtual QWidget *ventanaGuion(const QString &codigo) = 0;
    virtual QWidget *ventanaAparte(const QUuid &identificador) = 0;
    // The host a window of the two above shows; none for any other widget, or when the window's
    // origin could not be served.
    virtual AnfitrionWeb *anfitrion(QWidget *ventana) const = 0;

    // Forgets the web app's sign-in (`Web::borrarDatos`).
    virtual void borrarDatos() = 0;

    // The web view of a location map, added to `mapa`'s layout, showing the map page, which talks
    // to `puente` over a web channel as the object "mapa".
    virtual QWebEngineView *vistaMapa(QWidget &mapa, QObject &puente) = 0;
};
