#pragma once

#include "plataforma/AnfitrionWeb.h"
#include "web/MenuWeb.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class PaginaWeb;
class QWebEngineHttpRequest;
class QWebEngineView;

// The host of one web view showing the service's web app: it owns the view and its page,
// publishes the page's title, a notice for the user, the page's menus and whether the user must
// sign in, and signs the view in through the account whenever the page asks for a login.
// Everything runs on the main thread.
//
// The menus come from the page itself: when the page posts to "tavorlineMenus" (from the main
// frame of a page of the service's origin) the host evaluates the page's
// `TavorlineApp.menus()` and keeps what it declares; a chosen entry goes back through
// `TavorlineApp.ejecutar(id)`. Only the host of the main window's web editor performs the
// editor's pending web action.
class Navegador : public AnfitrionWeb
{
    Q_OBJECT
    Q_PROPERTY(QString titulo READ titulo NOTIFY tituloCambiado)
    Q_PROPERTY(QString aviso READ textoAviso NOTIFY avisoCambiado)
    Q_PROPERTY(bool necesitaSesion READ necesitaSesion NOTIFY necesitaSesionCambiado)

public:
    using Reloj = std::function<std::chrono::milliseconds()>;

    // A page load that has not finished in this time is stopped and reported.
    static constexpr std::chrono::milliseconds plazoCargaPredeterminado {60000};
    // A page that sends the user to the login within this time of a signed entry gets the login
    // screen instead of another entry.
    static constexpr std::chrono::milliseconds pausaEntradas {30000};

    explicit Navegador(QObject *padre = nullptr);
    ~Navegador() override;

    QWebEngineView *vista() const;
    PaginaWeb *pagina() const;

    const QString &titulo() const { return m_titulo; }
    const std::optional<QString> &aviso() const { return m_aviso; }
    QString textoAviso() const { return m_aviso.value_or(QString()); }
    void setAviso(std::optional<QString> aviso);
    const QList<MenuWeb> &menus() const override { return m_menus; }
    bool necesitaSesion() const { return m_necesitaSesion; }
    const std::optional<QString> &ultimaRuta() const { return m_ultimaRuta; }
    void setUltimaRuta(std::optional<QString> ruta) { m_ultimaRuta = std::move(ruta); }
    const std::optional<std::chrono::milliseconds> &ultimoIntento() const
    {
        return m_ultimoIntento;
    }

    // Set by the owning window: shows a window for a host the page opened, and leaves the web
    // app for the home window.
    std::function<void(Navegador *)> abrirVentana;
    std::function<void()> irAlInicio;

    // Whether this host shows the main window's web editor, the one that performs the editor's
    // pending web action.
    bool principal() const { return m_principal; }
    void setPrincipal(bool principal) { m_principal = principal; }

    // The window title for a page title: "A | B | Web" gives "A | B | Tavorline Dravelin".
    static QString titulo(const std::optional<QString> &tituloPagina);

    // Loads `peticion` in the view; a load that takes longer than the time limit is stopped and
    // becomes the notice.
    void cargar(const QWebEngineHttpRequest &peticion);
    void setPlazoCarga(std::chrono::milliseconds plazo);

    // Signs the view in at `destino` (a path of the web app) through the account.
    QCoro::Task<> entrar(std::optional<QString> destino);
    // The login screen's retry: a new entry at the last page.
    void reintentarSesion();
    // The page asked for a login.
    void pedirSesion();

    QCoro::Task<> leerMenus();
    void ejecutarMenu(const QString &id) override;
    void recargar() override;
    void cambiarZoom(const std::function<double(double)> &paso) override;

    // The monotonic clock of the pause between entries and of the renderer's restarts; tests
    // set their own.
    void setReloj(Reloj reloj);

    // The page replaced its document: its menus went with it.
    void documentoNuevo();
    // A load of the main frame failed with the engine's error.
    void fallaCarga(int codigo, const QString &descripcion);
    // The page's renderer ended abnormally: the page is loaded again after a pause that doubles
    // (1, 2 and 4 s), at most three times a minute; then the notice stays and nothing reloads.
    void procesoTerminado();
    static constexpr int maximoRecargas = 3;
    static constexpr std::chrono::milliseconds ventanaRecargas {60000};
    // The first pause before a reload; tests shorten it.
    void setPausaRecarga(std::chrono::milliseconds pausa) { m_pausaRecarga = pausa; }

    // The texts of the host's notices.
    static QString textoFallo(const QString &motivo);
    static QString textoSinRespuesta();

Q_SIGNALS:
    void tituloCambiado();
    void avisoCambiado();
    void necesitaSesionCambiado();

private:
    void setTitulo(const QString &titulo);
    void setMenus(QList<MenuWeb> menus);
    void setNecesitaSesion(bool necesita);
    void agotarPlazo();
    static QCoro::Task<> reentrar(QPointer<Navegador> navegador);

    QPointer<QWebEngineView> m_vista;
    QPointer<PaginaWeb> m_pagina;
    QString m_titulo;
    std::optional<QString> m_aviso;
    QList<MenuWeb> m_menus;
    bool m_necesitaSesion = false;
    std::optional<QString> m_ultimaRuta;
    std::optional<std::chrono::milliseconds> m_ultimoIntento;
    bool m_principal = false;
    Reloj m_reloj;
    QTimer m_plazoCarga;
    QList<std::chrono::milliseconds> m_recargas;
    std::chrono::milliseconds m_pausaRecarga {1000};
    QTimer m_recarga;
};
