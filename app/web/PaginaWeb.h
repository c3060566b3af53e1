#pragma once

#include <QPointer>
#include <QWebEnginePage>

class Navegador;
class PuenteMensajes;
class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineUrlRequestInterceptor;

// The page of one web host, in the shared profile. It carries the page's end of the message
// bridge (a web channel in a world of its own, out of reach of the page's scripts) and the
// navigation policy:
//
// - links that lead outside the service open with the system ("https", "http", "mailto", "tel";
//   other schemes are dropped); Google's sign-in, "/login" and "/auth/google" sign the view in
//   through the account instead; a clicked link to the web app's dashboard ("/pro",
//   "/pro/dravelin", "/pro/quorix…") leaves for the home window; "/logout" signs the account
//   out through the confirming sign-out, and the view follows the page;
// - an embedded frame stays on the service too: a link followed there to another site opens with
//   the system, and another site a frame loads by itself is not shown;
// - every GET page of the service loaded in the main frame (not "/" nor "/oauth/entrar") becomes
//   the host's `ultimaRuta`, with its query;
// - a window the page opens on the service gets a host of its own, shown by the owning window;
//   anything else the page opens goes to the system;
// - a failed load becomes the host's notice, except an aborted load and an HTTP error page,
//   which shows.
class PaginaWeb : public QWebEnginePage
{
    Q_OBJECT

public:
    PaginaWeb(Navegador &navegador, QObject *padre = nullptr);
    ~PaginaWeb() override;

    Navegador *navegador() const { return m_navegador.data(); }
    PuenteMensajes &puente() const { return *m_puente; }

    // Where a navigation may go from a page of the service; exposed for the window tests.
    static bool rutaDeInicio(const QString &ruta);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType tipo,
                                 bool marcoPrincipal) override;
    // The page's script dialogs and file chooser, on the view's window.
    void javaScriptAlert(const QUrl &origen, const QString &mensaje) override;
    bool javaScriptConfirm(const QUrl &origen, const QString &mensaje) override;
    bool javaScriptPrompt(const QUrl &origen, const QString &mensaje, const QString &predeterminado,
                          QString *respuesta) override;
    QStringList chooseFiles(FileSelectionMode modo, const QStringList &anteriores,
                            const QStringList &tipos) override;

private:
    // The window the view sits in, if any.
    QWidget *ventana() const;
    void abrirVentana(QWebEngineNewWindowRequest &peticion);
    void cargaCambiada(const QWebEngineLoadingInfo &carga);

    QPointer<Navegador> m_navegador;
    QWebChannel *m_canal = nullptr;
    PuenteMensajes *m_puente = nullptr;
    QWebEngineUrlRequestInterceptor *m_interceptor = nullptr;
};
