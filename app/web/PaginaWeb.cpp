#include "PaginaWeb.h"

#include "plataforma/Escritorio.h"
#include "web/DialogosWeb.h"
#include "web/Imprenta.h"
#include "web/Navegador.h"
#include "web/PerfilWeb.h"
#include "web/PuenteMensajes.h"

#include "servicio/Cuenta.h"
#include "web/DestinoEnlace.h"

#include <QTimer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

QUrl servidor()
{
    return Cuenta::shared().servidor();
}

void abrirFuera(const QUrl &url)
{
    // A failure of the system's opener is not reported; other schemes are dropped.
    if (Destinos::paraElSistema(url))
        Escritorio::actual().abrir(url);
}

// The pages the page's main frame asks the network for: the engine knows their method, which
// the navigation policy does not see.
class Registro : public QWebEngineUrlRequestInterceptor
{
public:
    Registro(Navegador &navegador, QObject *padre)
        : QWebEngineUrlRequestInterceptor(padre)
        , m_navegador(&navegador)
    { }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            || info.requestMethod() != "GET")
            return;
        const QUrl url = info.requestUrl();
        if ((url.scheme() != u"http" && url.scheme() != u"https")
            || Destinos::de(url, servidor()) != DestinoEnlace::dentro)
            return;
        const QString ruta = url.path();
        if (ruta.isEmpty() || ruta == u"/" || ruta == u"/oauth/entrar")
            return;
        QString registrada = ruta;
        if (url.hasQuery())
            registrada += u'?' + url.query(QUrl::FullyEncoded);
        // The engine calls in on the main thread; a queued call keeps it so should that change.
        QMetaObject::invokeMethod(m_navegador, [navegador = m_navegador, registrada] {
            if (navegador)
                navegador->setUltimaRuta(registrada);
        });
    }

private:
    QPointer<Navegador> m_navegador;
};

} // namespace

PaginaWeb::PaginaWeb(Navegador &navegador, QObject *padre)
    : QWebEnginePage(&Web::perfil(), padre)
    , m_navegador(&navegador)
    , m_canal(new QWebChannel(this))
    , m_puente(new PuenteMensajes(*this))
    , m_interceptor(new Registro(navegador, this))
{
    m_canal->registerObject(m_puente->objectName(), m_puente);
    setWebChannel(m_canal, QWebEngineScript::ApplicationWorld);
    setUrlRequestInterceptor(m_interceptor);

    connect(this, &QWebEnginePage::newWindowRequested, this, &PaginaWeb::abrirVentana);
    connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
        // Only a view that sits in a window of its own closes it.
        if (QWebEngineView *vista = QWebEngineView::forPage(this); vista && vista->parentWidget())
            vista->window()->close();
    });
    connect(this, &QWebEnginePage::loadingChanged, this, &PaginaWeb::cargaCambiada);
    // A print the engine raises itself prints the page.
    connect(this, &QWebEnginePage::printRequested, this, [this] {
        if (m_navegador)
            Imprenta::imprimirPagina(*m_navegador);
    });
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus estado) {
                if (estado != NormalTerminationStatus && m_navegador)
                    m_navegador->procesoTerminado();
            });
}

PaginaWeb::~PaginaWeb() = default;

bool PaginaWeb::rutaDeInicio(const QString &ruta)
{
    return ruta == u"/pro" || ruta == u"/pro/dravelin" || ruta.startsWith(u"/pro/quorix");
}

bool PaginaWeb::acceptNavigationRequest(const QUrl &url, NavigationType tipo, bool marcoPrincipal)
{
    if (url.isEmpty())
        return true;
    if (!marcoPrincipal) {
        // An embedded frame stays inside the service too: a link the user follows there to
        // another site goes to the browser, and a frame loading another site by itself is
        // stopped rather than handed to the browser on every page that embeds it.
        switch (Destinos::de(url, servidor())) {
        case DestinoEnlace::fuera:
            if (tipo == NavigationTypeLinkClicked)
                abrirFuera(url);
            return false;
        case DestinoEnlace::googleNoPermitido:
            if (tipo == NavigationTypeLinkClicked && m_navegador)
                m_navegador->pedirSesion();
            return false;
        case DestinoEnlace::dentro:
            return true;
        }
        return false;
    }
    switch (Destinos::de(url, servidor())) {
    case DestinoEnlace::fuera:
        abrirFuera(url);
        return false;
    case DestinoEnlace::googleNoPermitido:
        if (m_navegador)
            m_navegador->pedirSesion();
        return false;
    case DestinoEnlace::dentro:
        break;
    }
    const QString ruta = url.path();
    if (ruta == u"/login" || ruta == u"/auth/google") {
        if (m_navegador)
            m_navegador->pedirSesion();
        return false;
    }
    if (tipo == NavigationTypeLinkClicked && m_navegador && m_navegador->irAlInicio
        && rutaDeInicio(ruta)) {
        // Later: leaving for the home window discards this page, which is still deciding.
        QTimer::singleShot(0, m_navegador, [navegador = m_navegador] {
            if (navegador && navegador->irAlInicio)
                navegador->irAlInicio();
        });
        return false;
    }
    if (ruta == u"/logout") {
        // The sign-out that asks first: offline work is never deleted unasked. The view follows
        // the web app's own logout page meanwhile.
        Cuenta::shared().cerrarConfirmando();
    }
    return true;
}

void PaginaWeb::abrirVentana(QWebEngineNewWindowRequest &peticion)
{
    const QUrl url = peticion.requestedUrl();
    if (!url.isEmpty() && Destinos::de(url, servidor()) != DestinoEnlace::dentro) {
        abrirFuera(url);
        return;
    }
    // Without a window to show it in, the page gets no new window.
    if (!m_navegador || !m_navegador->abrirVentana)
        return;
    auto *nuevo = new Navegador;
    peticion.openIn(nuevo->pagina());
    m_navegador->abrirVentana(nuevo);
}

void PaginaWeb::cargaCambiada(const QWebEngineLoadingInfo &carga)
{
    if (carga.status() != QWebEngineLoadingInfo::LoadFailedStatus || !m_navegador)
        return;
    // An HTTP error answer is a page of its own, and shows.
    if (carga.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return;
    // Aborted: the policy cancelled the load or turned it into a download, or a newer load
    // replaced it.
    constexpr int abortada = -3;
    if (carga.errorCode() == abortada)
        return;
    m_navegador->fallaCarga(carga.errorCode(), carga.errorString());
}

QWidget *PaginaWeb::ventana() const
{
    QWebEngineView *vista = QWebEngineView::forPage(this);
    return vista && vista->isVisible() ? vista->window() : nullptr;
}

void PaginaWeb::javaScriptAlert(const QUrl &, const QString &mensaje)
{
    DialogosWeb::alerta(ventana(), mensaje);
}

bool PaginaWeb::javaScriptConfirm(const QUrl &, const QString &mensaje)
{
    return DialogosWeb::confirmar(ventana(), mensaje);
}

bool PaginaWeb::javaScriptPrompt(const QUrl &, const QString &mensaje,
                                 const QString &predeterminado, QString *respuesta)
{
    const std::optional<QString> texto = DialogosWeb::preguntar(ventana(), mensaje, predeterminado);
    if (!texto)
        return false;
    *respuesta = *texto;
    return true;
}

QStringList PaginaWeb::chooseFiles(FileSelectionMode modo, const QStringList &anteriores,
                                   const QStringList &)
{
    return DialogosWeb::elegirArchivos(ventana(), modo, anteriores);
}
