#include "web/Navegador.h"
#include "web/PaginaWeb.h"
#include "web/PerfilWeb.h"
#include "web/PuenteMensajes.h"

#include "EntornoWeb.h"
#include "Tareas.h"

#include "almacen/Navegacion.h"
#include "servicio/ClienteAPI.h"
#include "web/MenuWeb.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Names TavorlineApp without a guard, so it suits pages that have the app. Its result is what the
// host's menus and the dump file are compared with.
const QString leerMenusPagina = u"JSON.stringify(window.TavorlineApp.menus())"_s;

} // namespace

class tst_Navegador : public QObject
{
    Q_OBJECT

    EntornoWeb m_entorno;
    QTemporaryDir m_volcados;

    // A host signed in at the script page of `codigo`, its menus read once.
    std::unique_ptr<Navegador> abrirGuion(const QString &codigo, bool principal = false)
    {
        auto navegador = std::make_unique<Navegador>();
        // Set before entering: the main host takes a pending action at its first reading with
        // menus, which happens inside this function.
        navegador->setPrincipal(principal);
        QSignalSpy menus(navegador.get(), &Navegador::menusCambiados);
        Tareas::esperar(navegador->entrar(u"/pro/dravelin/"_s + codigo));
        // Gives up with null after 30 s without menus, because QVERIFY cannot be used in a
        // function that returns a value; callers check the pointer before using it.
        if (!QTest::qWaitFor([&] { return !navegador->menus().isEmpty(); }, 30000))
            return {};
        return navegador;
    }

    // Replaces the page's menus through its own hook, which announces them, and waits for the
    // host's reading.
    static bool cambiarMenus(Navegador &navegador, const QString &menusJs)
    {
        // The spy has to exist before the script runs, or the announcement could be missed.
        // menusJs is pasted in as source, so it is a JavaScript expression, such as [] or an
        // object with unquoted keys.
        QSignalSpy recibidos(&navegador.pagina()->puente(), &PuenteMensajes::recibido);
        navegador.pagina()->runJavaScript(u"window.pruebaCambiarMenus("_s + menusJs + u")"_s);
        if (!recibidos.wait(20000))
            return false;
        // The reading evaluates the page once more: a later evaluation answers after it.
        EntornoWeb::evaluar(*navegador.pagina(), u"1"_s);
        EntornoWeb::evaluar(*navegador.pagina(), u"1"_s);
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_volcados.isValid());
        const QString fallo = m_entorno.iniciar(u"tst_Navegador"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setAccionWebPendiente(std::nullopt);
        // A dump path left by one test would make the next one's readings write that file.
        qunsetenv("TAVORLINE_VOLCAR_MENUS");
    }

    // The title is cut at " | " and, with two or more parts, the last becomes the application's
    // name: A | B | Web gives A | B | Tavorline Dravelin. A lone part stays as it is, and so does
    // A|Web, whose bar has no spaces around it. No title and an empty one both give the name
    // alone.
    void tituloDeLaPagina_data()
    {
        QTest::addColumn<std::optional<QString>>("pagina");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("sin título") << std::optional<QString>() << u"Tavorline Dravelin"_s;
        QTest::newRow("vacío") << std::optional<QString>(u""_s) << u"Tavorline Dravelin"_s;
        QTest::newRow("una parte") << std::optional<QString>(u"Inicio"_s) << u"Inicio"_s;
        QTest::newRow("dos partes")
            << std::optional<QString>(u"Guion X | Web"_s) << u"Guion X | Tavorline Dravelin"_s;
        QTest::newRow("tres partes")
            << std::optional<QString>(u"A | B | Web"_s) << u"A | B | Tavorline Dravelin"_s;
        QTest::newRow("barra sin espacios") << std::optional<QString>(u"A|Web"_s) << u"A|Web"_s;
    }
    void tituloDeLaPagina()
    {
        QFETCH(std::optional<QString>, pagina);
        QFETCH(QString, titulo);
        QCOMPARE(Navegador::titulo(pagina), titulo);
    }

    void entrarFirmadoLlegaALaPaginaConSusMenus()
    {
        const QString volcado = m_volcados.filePath(u"menus.json"_s);
        QFile::remove(volcado);
        qputenv("TAVORLINE_VOLCAR_MENUS", volcado.toLocal8Bit());
        auto navegador = abrirGuion(u"c"_s);
        QVERIFY(navegador);

        // The signed entry carries the application's header and user agent.
        const QJsonArray entradas = m_entorno.servicio.peticiones(u"oauth/entrar"_s, u"GET"_s);
        QCOMPARE(entradas.size(), 1);
        const QJsonObject cabeceras = entradas.at(0)[u"cabeceras"].toObject();
        QCOMPARE(cabeceras[u"x-tavorline-app"].toString(), u"1"_s);
        QVERIFY(cabeceras[u"user-agent"].toString().endsWith(u" TavorlineDravelin/0.1"_s));
        QVERIFY(entradas.at(0)[u"consulta"].toString().contains(u"ticket="_s));
        const QJsonArray paginas = m_entorno.servicio.peticiones(u"pro/dravelin/c"_s, u"GET"_s);
        QCOMPARE(paginas.size(), 1);
        QVERIFY(paginas.at(0)[u"cabeceras"][u"user-agent"].toString().contains(
            u"TavorlineDravelin/0.1"_s));

        QCOMPARE(navegador->pagina()->url().path(), u"/pro/dravelin/c"_s);
        QTRY_COMPARE_WITH_TIMEOUT(navegador->titulo(), u"Guion c | Tavorline Dravelin"_s, 20000);
        QVERIFY(!navegador->necesitaSesion());
        QVERIFY(navegador->ultimoIntento().has_value());

        const QString texto = EntornoWeb::evaluar(*navegador->pagina(), leerMenusPagina).toString();
        // The text is read again straight from the page: the host must hold its parsed form, and
        // the dump its exact bytes.
        QCOMPARE(navegador->menus(), MenuWeb::lista(texto.toUtf8()));
        QCOMPARE(navegador->menus().size(), 10);
        QFile archivo(volcado);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), texto.toUtf8());
    }

    // The values are JavaScript source, not JSON. Each is read as no menus: a single malformed
    // item, like the one with the numeric id 7, discards the whole list rather than that item.
    void menusVaciosOMalFormadosNoEscribenNada_data()
    {
        QTest::addColumn<QString>("menus");
        QTest::newRow("lista vacía") << u"[]"_s;
        QTest::newRow("menú sin título") << u"[{id: 'a', items: []}]"_s;
        QTest::newRow("entrada con tipo erróneo")
            << u"[{id: 'a', titulo: 'A', items: [{id: 7}]}]"_s;
        QTest::newRow("no es una lista") << u"{id: 'a', titulo: 'A', items: []}"_s;
    }
    void menusVaciosOMalFormadosNoEscribenNada()
    {
        QFETCH(QString, menus);
        auto navegador = abrirGuion(u"c"_s);
        QVERIFY(navegador);
        const QString volcado = m_volcados.filePath(u"vacios.json"_s);
        QFile::remove(volcado);
        // Set after the script opens, so the first good reading does not create the file whose
        // absence is checked at the end.
        qputenv("TAVORLINE_VOLCAR_MENUS", volcado.toLocal8Bit());
        QSignalSpy cambiados(navegador.get(), &Navegador::menusCambiados);
        QVERIFY(cambiarMenus(*navegador, menus));
        QTRY_VERIFY_WITH_TIMEOUT(navegador->menus().isEmpty(), 20000);
        QCOMPARE(cambiados.size(), 1);
        QVERIFY(!QFile::exists(volcado));
    }

    void paginaSinAppNoTieneMenus()
    {
        auto navegador = abrirGuion(u"c"_s);
        QVERIFY(navegador);
        EntornoWeb::evaluar(*navegador->pagina(), u"window.TavorlineApp = undefined; 1"_s);
        QCOMPARE(EntornoWeb::evaluar(*navegador->pagina(),
                                     u"JSON.stringify(window.TavorlineApp ? "
                                     u"window.TavorlineApp.menus() : [])"_s)
                     .toString(),
                 u"[]"_s);
        // Removing the app changes nothing in the host by itself; the list empties with the next
        // reading, asked for here by leerMenus().
        QVERIFY(!navegador->menus().isEmpty());
        Tareas::esperar(navegador->leerMenus());
        QVERIFY(navegador->menus().isEmpty());
    }

    // Ids that would end or spoil a string literal if pasted in unescaped: quotes, closing braces,
    // a backslash with a line break, and U+2028, which older JavaScript treats as a line end. The
    // last row is an ordinary id.
    void ejecutarMenuPasaElIdComoTexto_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("comillas y código") << u"a\"');alert(1)//"_s;
        QTest::newRow("cierre de función") << u"x'}); alert(2); ({a:'"_s;
        QTest::newRow("barra invertida y salto") << u"\\\n\u2028</script>"_s;
        QTest::newRow("del menú") << u"menuArchivo:exportar()"_s;
    }
    void ejecutarMenuPasaElIdComoTexto()
    {
        QFETCH(QString, id);
        auto navegador = abrirGuion(u"c"_s);
        QVERIFY(navegador);
        navegador->ejecutarMenu(id);
        QTRY_VERIFY_WITH_TIMEOUT(!m_entorno.ejecutados().isEmpty(), 20000);
        QCOMPARE(m_entorno.ejecutados(), QStringList {id});
        // A count above zero would mean that part of the id had run as code.
        QCOMPARE(EntornoWeb::evaluar(*navegador->pagina(), u"window.alertas.length"_s).toInt(), 0);
    }

    void ejecutarMenuSinAppNoHaceNada()
    {
        auto navegador = abrirGuion(u"c"_s);
        QVERIFY(navegador);
        EntornoWeb::evaluar(*navegador->pagina(), u"window.TavorlineApp = undefined; 1"_s);
        navegador->ejecutarMenu(u"menuArchivo:exportar()"_s);
        // A later script runs after the call, which found no app and sent nothing.
        EntornoWeb::evaluar(*navegador->pagina(), u"1"_s);
        QVERIFY(m_entorno.ejecutados().isEmpty());
    }

    // The extra host opens first, while the action is still pending; once the main host had taken
    // it, that check would prove nothing. The action can reach the page later than it is taken,
    // hence the waits on ejecutados().
    void accionPendienteLaTomaSoloElPrincipal()
    {
        const QString accion = u"menuPropio1:accion()"_s;
        Navegacion::shared().setAccionWebPendiente(accion);

        // A host of an extra window reads menus and leaves the action alone.
        auto aparte = abrirGuion(u"c"_s);
        QVERIFY(aparte);
        QCOMPARE(Navegacion::shared().accionWebPendiente(), std::optional<QString>(accion));

        // The main window's host takes it at its first reading with menus.
        auto principal = abrirGuion(u"d"_s, true);
        QVERIFY(principal);
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.ejecutados(), QStringList {accion}, 20000);
        QCOMPARE(Navegacion::shared().accionWebPendiente(), std::nullopt);

        // A reading of "[]" leaves a new action waiting.
        Navegacion::shared().setAccionWebPendiente(accion);
        QVERIFY(cambiarMenus(*principal, u"[]"_s));
        QCOMPARE(Navegacion::shared().accionWebPendiente(), std::optional<QString>(accion));
        // A menu with no items is enough for the reading to count as one with menus.
        QVERIFY(cambiarMenus(*principal, u"[{id: 'm', titulo: 'M', items: []}]"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.ejecutados(), (QStringList {accion, accion}), 20000);
        QCOMPARE(Navegacion::shared().accionWebPendiente(), std::nullopt);

        // Consumed once: the next reading performs nothing.
        QVERIFY(cambiarMenus(*principal, u"[{id: 'n', titulo: 'N', items: []}]"_s));
        // One more round trip gives a third run time to show up before the record is compared.
        EntornoWeb::evaluar(*principal->pagina(), u"1"_s);
        QCOMPARE(m_entorno.ejecutados(), (QStringList {accion, accion}));
    }

    // The clock goes like this: the first call at 1000 s makes request 1 and notes the time; at
    // 1010 s, 10 s later, the host shows the login screen and forgets the attempt; a further call
    // at 1010 s finds none and makes request 2; at 1050 s, 40 s after that entry, request 3 goes
    // out. The length of the pause therefore lies between 10 s and 40 s.
    void pedirSesionRespetaLaPausa()
    {
        // Declared before the host, whose clock holds a reference to it, so it is destroyed after
        // the host.
        std::chrono::milliseconds ahora = 1000s;
        auto navegador = std::make_unique<Navegador>();
        navegador->setReloj([&] { return ahora; });
        navegador->setUltimaRuta(u"/pro/dravelin/c"_s);

        // A new host asks the account at once.
        navegador->pedirSesion();
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.servicio.peticiones(u"sesion-web"_s).size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(navegador->ultimoIntento().has_value(), 20000);
        QCOMPARE(*navegador->ultimoIntento(), 1000s);
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(m_entorno.servicio.peticiones(u"sesion-web"_s)
                                          .at(0)[u"cuerpo"]
                                          .toString()
                                          .toUtf8())
                  .object();
        // The route given to setUltimaRuta() travels as destino, so the sign-in is asked for the
        // page the host was on.
        QCOMPARE(cuerpo[u"destino"].toString(), u"/pro/dravelin/c"_s);

        // 10 s later the page asks again: the login screen, no request.
        ahora += 10s;
        navegador->pedirSesion();
        QVERIFY(navegador->necesitaSesion());
        QVERIFY(!navegador->ultimoIntento().has_value());
        QCOMPARE(m_entorno.servicio.peticiones(u"sesion-web"_s).size(), 1);

        // With no recent entry the next request asks again.
        navegador->pedirSesion();
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.servicio.peticiones(u"sesion-web"_s).size(), 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!navegador->necesitaSesion(), 20000);

        // 40 s after an entry: one request at once.
        ahora += 40s;
        navegador->pedirSesion();
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.servicio.peticiones(u"sesion-web"_s).size(), 3, 20000);
        QVERIFY(!navegador->necesitaSesion());
    }

    void sinSesionPideIniciarlaYNoCarga()
    {
        Cuenta::shared().setToken(std::nullopt);
        Navegador navegador;
        QSignalSpy necesita(&navegador, &Navegador::necesitaSesionCambiado);
        Tareas::esperar(navegador.entrar(u"/pro/dravelin/c"_s));
        QVERIFY(navegador.necesitaSesion());
        QCOMPARE(necesita.size(), 1);
        QVERIFY(navegador.pagina()->url().isEmpty());
        // Signed out, the account asks the service nothing. (A page of the previous test may
        // still be arriving: only this host's requests count.)
        QCOMPARE(m_entorno.servicio.peticiones(u"sesion-web"_s).size(), 0);
    }

    // A 500 from sesion-web ends in the login state plus an error in the shared account, whose
    // text must not mention the ticket. The page is left without an address, so nothing was
    // loaded.
    void entradaFallidaDejaElErrorEnLaCuenta()
    {
        m_entorno.servicio.fallar({{"ruta", "sesion-web"}, {"estado", 500}});
        Navegador navegador;
        Tareas::esperar(navegador.entrar(u"/pro/dravelin/c"_s));
        QVERIFY(navegador.necesitaSesion());
        QVERIFY(Cuenta::shared().error().has_value());
        QVERIFY(!Cuenta::shared().error()->contains(u"ticket"_s));
        QVERIFY(navegador.pagina()->url().isEmpty());
    }

    // The service holds its answer for 600000 ms, ten minutes, while the host's limit is 200 ms
    // and the spy waits 20 s: a notice about this load within that time does not depend on the
    // service ever answering.
    void cargaQueNoTerminaSeDetiene()
    {
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", "pro/dravelin/lento"}, {"retrasoMs", 600000}});
        Navegador navegador;
        navegador.setPlazoCarga(200ms);
        QSignalSpy aviso(&navegador, &Navegador::avisoCambiado);
        navegador.cargar(QWebEngineHttpRequest(
            m_entorno.servicio.base().resolved(QUrl(u"pro/dravelin/lento"_s))));
        QVERIFY(aviso.wait(20000));
        QVERIFY(navegador.aviso()->startsWith(u"No se pudo abrir la página: "_s));
        QVERIFY(navegador.aviso()->size() > u"No se pudo abrir la página: "_s.size());
    }

    // The frame is built from srcdoc and so shares the page's origin; what sets its messages apart
    // is the frame itself. It tries the message handler, inside a try since that object may not
    // exist there, then the event on its own document, and last sets pruebaMarcoListo on the
    // parent.
    void avisoDeUnSubmarcoNoCuenta()
    {
        auto navegador = abrirGuion(u"c"_s);
        QVERIFY(navegador);
        const QList<MenuWeb> antes = navegador->menus();
        QSignalSpy recibidos(&navegador->pagina()->puente(), &PuenteMensajes::recibido);
        // New menus the page does not announce, then a frame of the same origin that tries both
        // ways of announcing them.
        EntornoWeb::evaluar(*navegador->pagina(),
                            u"window.TavorlineApp.menus = function () {"
                            u"  return [{id: 'x', titulo: 'X', items: []}]; };"
                            u"var marco = document.createElement('iframe');"
                            u"marco.srcdoc = '<script>"
                            u"try { window.webkit.messageHandlers.tavorlineMenus.postMessage({}); }"
                            u" catch (e) {}"
                            u"document.dispatchEvent(new CustomEvent(\"tavorline-mensaje\", "
                            u"{detail: JSON.stringify({nombre: \"tavorlineMenus\", cuerpo: {}})}));"
                            u"parent.pruebaMarcoListo = true;</script>';"
                            u"document.body.appendChild(marco); 1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            EntornoWeb::evaluar(*navegador->pagina(), u"window.pruebaMarcoListo === true"_s)
                .toBool(),
            20000);
        // The main frame's next message comes after anything the frame could have sent.
        navegador->pagina()->runJavaScript(
            u"window.webkit.messageHandlers.imprimir.postMessage({})"_s);
        // The imprimir message is a fence: had either attempt got through, that one would come
        // first and the count would be above 1.
        QTRY_VERIFY_WITH_TIMEOUT(!recibidos.isEmpty(), 20000);
        QCOMPARE(recibidos.size(), 1);
        QCOMPARE(recibidos.at(0).at(0).toString(), u"imprimir"_s);
        QCOMPARE(recibidos.at(0).at(1).toBool(), true);
        EntornoWeb::evaluar(*navegador->pagina(), u"1"_s);
        // The page's menus() now answers with x, so a reading set off by the frame would show up
        // here as a different list.
        QCOMPARE(navegador->menus(), antes);
    }

    void avisoDeOtroOrigenNoCuenta_data()
    {
        QTest::addColumn<bool>("delServicio");
        QTest::newRow("otro puerto") << false;
        QTest::newRow("el servicio") << true;
    }
    // The two services share a host and differ by port, which is enough to make another origin.
    // The message reaches the bridge in both rows; the signal's second argument tells whether it
    // came from the service's origin, and the menus are taken only when it did.
    void avisoDeOtroOrigenNoCuenta()
    {
        QFETCH(bool, delServicio);
        // The navigation policy keeps pages of other origins out of the view; a document given
        // to the view with another origin stands for one that got there.
        ServicioPrueba otro;
        QVERIFY2(otro.iniciar(), qPrintable(otro.error()));
        QCOMPARE(otro.base().host(), m_entorno.servicio.base().host());
        const QUrl origen = delServicio ? m_entorno.servicio.base() : otro.base();

        Navegador navegador;
        QSignalSpy recibidos(&navegador.pagina()->puente(), &PuenteMensajes::recibido);
        navegador.pagina()->setHtml(
            u"<!doctype html><title>Otro</title><script>"
            u"window.TavorlineApp = { menus: function () {"
            u"  return [{id: 'x', titulo: 'X', items: []}]; } };"
            u"window.addEventListener('load', function () {"
            u"  window.webkit.messageHandlers.tavorlineMenus.postMessage({}); });"
            u"</script>"_s,
            origen);
        QVERIFY(recibidos.wait(30000));
        QCOMPARE(recibidos.at(0).at(0).toString(), u"tavorlineMenus"_s);
        QCOMPARE(recibidos.at(0).at(1).toBool(), delServicio);
        if (delServicio)
            QTRY_COMPARE_WITH_TIMEOUT(navegador.menus().size(), 1, 20000);
        else
            QVERIFY(navegador.menus().isEmpty());
    }

    // The log is emptied once the host is open, so that it holds just the load made here. That
    // request must carry no session cookie, which shows that borrarDatos() reaches the profile
    // already in use.
    void borrarDatosOlvidaLaSesionWeb()
    {
        auto navegador = abrirGuion(u"c"_s);
        QVERIFY(navegador);
        Web::borrarDatos();
        m_entorno.servicio.borrarPeticiones();
        navegador->pagina()->load(m_entorno.servicio.base().resolved(QUrl(u"pro/dravelin/c"_s)));
        // Without its cookie the script page sends the view to the web app's login, and so
        // soon after an entry the host shows the login screen.
        QTRY_VERIFY_WITH_TIMEOUT(navegador->necesitaSesion(), 20000);
        const QJsonArray pedidas = m_entorno.servicio.peticiones(u"pro/dravelin/c"_s);
        QCOMPARE(pedidas.size(), 1);
        QVERIFY(!pedidas.at(0)[u"cabeceras"][u"cookie"].toString().contains(u"tavorline-sesion"_s));
    }

    // Both hosts use one profile, so a sign-in in one holds in the other. ForcePersistentCookies
    // saves session cookies to disk as well. The storage and cache paths must lie in the
    // environment's folder, away from the user's own data.
    void perfilCompartidoConAgenteYCarpetas()
    {
        Navegador uno;
        Navegador dos;
        QCOMPARE(uno.pagina()->profile(), dos.pagina()->profile());
        QWebEngineProfile *perfil = uno.pagina()->profile();
        QVERIFY(!perfil->isOffTheRecord());
        QCOMPARE(perfil->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
        QVERIFY(perfil->httpUserAgent().endsWith(u" TavorlineDravelin/0.1"_s));
        QVERIFY(perfil->persistentStoragePath().startsWith(m_entorno.carpeta.path()));
        QVERIFY(perfil->cachePath().startsWith(m_entorno.carpeta.path()));
    }
};

REGISTRAR_PRUEBA_WEB(tst_Navegador)
#include "tst_Navegador.moc"
