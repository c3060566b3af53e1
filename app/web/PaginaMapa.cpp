#include "web/PaginaMapa.h"

#include "plataforma/Escritorio.h"
#include "web/DestinoEnlace.h"

#include <QWebEngineNewWindowRequest>

namespace {

void abrirFuera(const QUrl &url)
{
    // Other schemes are dropped; a failure of the system's opener is not reported.
    if (Destinos::paraElSistema(url))
        Escritorio::actual().abrir(url);
}

} // namespace

PaginaMapa::PaginaMapa(QWebEngineProfile &perfil, const QUrl &mapa, QObject *padre)
    : QWebEnginePage(&perfil, padre)
    , m_mapa(mapa)
{
    connect(this, &QWebEnginePage::newWindowRequested, this, &PaginaMapa::abrirVentana);
}

bool PaginaMapa::esElMapa(const QUrl &url) const
{
    // "qrc:/mapas/mapa.html" comes back from the engine as "qrc:///mapas/mapa.html"; a fragment
    // stays on the page.
    return url.scheme() == m_mapa.scheme() && url.host().isEmpty() && url.path() == m_mapa.path()
        && !url.hasQuery();
}

bool PaginaMapa::acceptNavigationRequest(const QUrl &url, NavigationType tipo, bool marcoPrincipal)
{
    if (!marcoPrincipal)
        return false;
    if (esElMapa(url))
        return true;
    if (tipo == NavigationTypeLinkClicked)
        abrirFuera(url);
    return false;
}

void PaginaMapa::abrirVentana(QWebEngineNewWindowRequest &peticion)
{
    // Not opened in a view: the request is left unanswered, and the system gets the address.
    abrirFuera(peticion.requestedUrl());
}
