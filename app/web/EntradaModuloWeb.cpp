// The web module's side of `ModuloWeb`: what the rest of the application asks of the web views,
// registered as the library loads.
#include "plataforma/ModuloWeb.h"

#include "plataforma/AnfitrionWeb.h"
#include "servicio/ClienteAPI.h"
#include "web/Navegador.h"
#include "web/PaginaMapa.h"
#include "web/PerfilWeb.h"
#include "web/VentanaWeb.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The map pages' profile: off the record (no name, so nothing is written to disk), apart from the
// web app's, and saying which application asks for the tiles, as tile servers require.
QWebEngineProfile &perfilMapas()
{
    static QPointer<QWebEngineProfile> perfil;
    if (!perfil) {
        perfil = new QWebEngineProfile(QCoreApplication::instance());
        perfil->setHttpUserAgent(ClienteAPI::agente());
        perfil->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        perfil->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    return *perfil;
}

class EntradaModuloWeb final : public ModuloWeb
{
public:
    EntradaModuloWeb() { ModuloWeb::registrar(*this); }

    QWidget *ventanaGuion(const QString &codigo) override { return VentanaWeb::guion(codigo); }

    QWidget *ventanaAparte(const QUuid &identificador) override
    {
        return VentanaWeb::aparte(identificador);
    }

    AnfitrionWeb *anfitrion(QWidget *ventana) const override
    {
        const auto *web = qobject_cast<VentanaWeb *>(ventana);
        return web ? web->navegador() : nullptr;
    }

    void borrarDatos() override { Web::borrarDatos(); }

    QWebEngineView *vistaMapa(QWidget &mapa, QObject &puente) override
    {
        auto *vista = new QWebEngineView(&mapa);
        auto *pagina
            = new PaginaMapa(perfilMapas(), QUrl(QStringLiteral("qrc:/mapas/mapa.html")), vista);
        pagina->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        vista->setPage(pagina);
        vista->setContextMenuPolicy(Qt::NoContextMenu);
        auto *canal = new QWebChannel(pagina);
        canal->registerObject(QStringLiteral("mapa"), &puente);
        pagina->setWebChannel(canal);
        mapa.layout()->addWidget(vista);
        vista->load(pagina->mapa());
        return vista;
    }

protected:
};

// Made as the library loads, before anything can ask for it.
EntradaModuloWeb entrada;

} // namespace
