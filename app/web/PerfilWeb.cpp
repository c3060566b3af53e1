#include "PerfilWeb.h"

#include "web/DescargaWeb.h"
#include "web/Navegador.h"
#include "web/PaginaWeb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace Web {

namespace {

QPointer<QWebEngineProfile> &perfilVivo()
{
    static QPointer<QWebEngineProfile> perfil;
    return perfil;
}

// In the page's own world: the handlers the web app posts to. A body becomes JSON text before it
// leaves, because only text crosses from this world to the bridge's; nothing of the bridge is
// reachable from here.
QString scriptManejadores()
{
    return uR"JS((function () {
  function manejador(nombre) {
    return Object.freeze({
      postMessage: function (cuerpo) {
        var texto;
        try { texto = JSON.stringify({ nombre: nombre, cuerpo: cuerpo === undefined ? null : cuerpo }); }
        catch (e) { texto = JSON.stringify({ nombre: nombre, cuerpo: null }); }
        document.dispatchEvent(new CustomEvent('%1', { detail: texto }));
      }
    });
  }
  var manejadores = Object.freeze({ tavorlineMenus: manejador('tavorlineMenus'), imprimir: manejador('imprimir') });
  var webkit = window.webkit || {};
  try { Object.defineProperty(webkit, 'messageHandlers', { value: manejadores }); } catch (e) {}
  window.webkit = webkit;
})();)JS"_s.arg(QString::fromUtf16(eventoMensaje));
}

// In a world of its own: the channel to the application. Messages that arrive before the
// channel is up wait in order.
QString scriptCanal()
{
    QFile fuente(u":/qtwebchannel/qwebchannel.js"_s);
    QString canal;
    if (fuente.open(QIODevice::ReadOnly))
        canal = QString::fromUtf8(fuente.readAll());
    return canal + uR"JS(
(function () {
  var puente = null;
  var enEspera = [];
  document.addEventListener('%1', function (evento) {
    if (typeof evento.detail !== 'string')
      return;
    var mensaje = [window.location.origin, evento.detail];
    if (puente)
      puente.recibir(mensaje[0], mensaje[1]);
    else
      enEspera.push(mensaje);
  });
  new QWebChannel(qt.webChannelTransport, function (canal) {
    puente = canal.objects.puente;
    puente.documentoNuevo();
    enEspera.forEach(function (m) { puente.recibir(m[0], m[1]); });
    enEspera = [];
  });
})();)JS"_s.arg(QString::fromUtf16(eventoMensaje));
}

QWebEngineScript script(const QString &nombre, const QString &fuente, quint32 mundo)
{
    QWebEngineScript nuevo;
    nuevo.setName(nombre);
    nuevo.setSourceCode(fuente);
    nuevo.setInjectionPoint(QWebEngineScript::DocumentCreation);
    nuevo.setWorldId(mundo);
    nuevo.setRunsOnSubFrames(false);
    return nuevo;
}

} // namespace

QString carpetaDatos()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + u"/Tavorline Dravelin/web"_s;
}

QWebEngineProfile &perfil()
{
    QPointer<QWebEngineProfile> &vivo = perfilVivo();
    if (vivo)
        return *vivo;
    // Owned by the application object, so every page (owned by windows) goes first.
    auto *nuevo = new QWebEngineProfile(u"tavorline"_s, QCoreApplication::instance());
    nuevo->setPersistentStoragePath(carpetaDatos() + u"/almacen"_s);
    nuevo->setCachePath(carpetaDatos() + u"/cache"_s);
    nuevo->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    nuevo->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    nuevo->setHttpUserAgent(nuevo->httpUserAgent() + u' ' + QString::fromUtf16(nombreAgente));
    nuevo->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    nuevo->scripts()->insert(
        script(u"tavorline-manejadores"_s, scriptManejadores(), QWebEngineScript::MainWorld));
    nuevo->scripts()->insert(
        script(u"tavorline-canal"_s, scriptCanal(), QWebEngineScript::ApplicationWorld));
    // After the handlers, which it posts to.
    QFile imprenta(u":/web/imprenta.js"_s);
    if (imprenta.open(QIODevice::ReadOnly)) {
        nuevo->scripts()->insert(script(u"tavorline-imprenta"_s,
                                        QString::fromUtf8(imprenta.readAll()),
                                        QWebEngineScript::MainWorld));
    }
    // A download goes to the host whose page asked for it; one without a host is refused.
    QObject::connect(nuevo, &QWebEngineProfile::downloadRequested, nuevo,
                     [](QWebEngineDownloadRequest *descarga) {
                         auto *pagina = qobject_cast<PaginaWeb *>(descarga->page());
                         Navegador *navegador = pagina ? pagina->navegador() : nullptr;
                         if (navegador)
                             DescargaWeb::atender(*descarga, *navegador);
                         else
                             descarga->cancel();
                     });
    vivo = nuevo;
    return *nuevo;
}

void borrarDatos()
{
    const QString carpeta = carpetaDatos();
    if (QWebEngineProfile *vivo = perfilVivo()) {
        // The sign-in lives in the cookies, which go at once. The engine's cache clearing holds
        // back every later load of the profile while it runs, so a live profile keeps its disk
        // cache until the folder goes at a later sign-out made before any web view.
        vivo->cookieStore()->deleteAllCookies();
        vivo->clearAllVisitedLinks();
        // The engine offers no call that empties a live profile's storage: its folders go, and
        // the engine starts them afresh.
        const QDir almacen(vivo->persistentStoragePath());
        for (const QString &nombre : {u"Local Storage"_s, u"Session Storage"_s, u"IndexedDB"_s,
                                      u"Service Worker"_s, u"databases"_s})
            QDir(almacen.filePath(nombre)).removeRecursively();
        return;
    }
    QDir(carpeta).removeRecursively();
}

} // namespace Web
