/*
 * Runs the embedded web editor against the test service and checks where it meets the native
 * application: addresses, sign-in, windows, alerts, menus and zoom. editorWeb() shows a main
 * window around a VentanaWeb and waits for the page's menus; the tests then script the page, use
 * native widgets and read what the service was asked. Requests to the application end in two
 * replacements that last the whole suite, m_anfitrion for login sheets and m_abridor for windows.
 * The environment is reset before each test but m_grupo is shared, so tests that open windows also
 * see them closed.
 */
#include "servicio/AnfitrionCuenta.h"
#include "web/Contenido.h"
#include "web/Navegador.h"
#include "web/PaginaWeb.h"
#include "web/PantallaInicioSesion.h"
#include "web/VentanaWeb.h"

#include "EntornoWeb.h"
#include "NavegadorPrueba.h"
#include "Tareas.h"

#include "aplicacion/GrupoVentanasWeb.h"
#include "menus/BarraComandos.h"
#include "plataforma/AbridorVentanas.h"
#include "web/Web.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// The texts a user would see, in menu order; hidden actions and separators are left out.
QStringList entradas(const QMenu &menu)
{
    QStringList titulos;
    const auto acciones = menu.actions();
    for (QAction *accion : acciones) {
        if (accion->isVisible() && !accion->isSeparator())
            titulos.append(accion->text());
    }
    return titulos;
}

QStringList titulosDeLaBarra(const QMenuBar &barra)
{
    QStringList titulos;
    const auto acciones = barra.actions();
    for (QAction *accion : acciones) {
        if (accion->isVisible())
            titulos.append(accion->text());
    }
    return titulos;
}

} // namespace

class tst_VentanaWeb : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The replacement is thus in place before m_entorno is built, and ends before the
    // object it refers to. The same holds for the pair below.
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};
    // How the web app's windows open windows, for the whole suite.
    AbridorVentanas m_abridor;
    const AbridorVentanas::Reemplazo m_abridorPuesto {m_abridor};

    EntornoWeb m_entorno;
    GrupoVentanasWeb *m_grupo = nullptr;
    // Ids asked of the opener since init(), in order. Besides UUIDs it can hold "principal".
    QStringList m_abiertas;
    // Does not own the sheet, which belongs to whoever asked for it; the pointer turns null when
    // the sheet is deleted.
    QPointer<HojaPrueba> m_hoja;

    // The main window's web editor of `codigo`, once its page has announced its menus.
    std::unique_ptr<QMainWindow> editorWeb(const QString &codigo)
    {
        auto ventana = std::make_unique<QMainWindow>();
        // The window owns this widget once it is made the central one, so the raw pointer is good
        // for as long as the window lives.
        VentanaWeb *contenido = VentanaWeb::guion(codigo);
        ventana->setCentralWidget(contenido);
        ventana->resize(1000, 700);
        ventana->show();
        // If no menus come within 30 s the window is destroyed on return and the caller gets null,
        // which it checks with QVERIFY.
        if (!QTest::qWaitFor([&] { return !contenido->navegador()->menus().isEmpty(); }, 30000))
            return {};
        return ventana;
    }

    // Only for windows whose central widget is a VentanaWeb, since the result of the cast is used
    // directly.
    static Navegador &navegadorDe(const QMainWindow &ventana)
    {
        return *qobject_cast<VentanaWeb *>(ventana.centralWidget())->navegador();
    }

    // Counts the sign-in requests that reached the service, so a test can tell a click that signs
    // in from one that only opens a sheet.
    int entradasPedidas() { return int(m_entorno.servicio.peticiones(u"sesion-web"_s).size()); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_VentanaWeb"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        m_grupo = new GrupoVentanasWeb(this);
        // The id is noted in any case, but only a valid UUID opens a window. "principal" does not
        // parse as one and gives a null QUuid, so a request for the main window is just recorded.
        m_abridor.abrir = [this](const QString &id) {
            m_abiertas.append(id);
            const QUuid uuid(id);
            if (!uuid.isNull())
                m_grupo->abrir(uuid);
        };
        // The caller receives ownership of the sheet; its address is noted first so that a test
        // can play the browser's part through it.
        m_anfitrion.hojas = [this] {
            auto hoja = std::make_unique<HojaPrueba>();
            m_hoja = hoja.get();
            return hoja;
        };
    }
    void init()
    {
        m_entorno.reiniciar();
        m_abiertas.clear();
    }

    void direccionDelGuion_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("direccion");
        QTest::newRow("raíz") << u"http://127.0.0.1:8123/"_s
                              << u"http://127.0.0.1:8123/pro/dravelin/c"_s;
        QTest::newRow("sin barra final")
            << u"https://h.test/app"_s << u"https://h.test/app/pro/dravelin/c"_s;
        QTest::newRow("con barra final")
            << u"https://h.test/app/"_s << u"https://h.test/app/pro/dravelin/c"_s;
    }
    void direccionDelGuion()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, direccion);
        QCOMPARE(VentanaWeb::direccionGuion(QUrl(servidor), u"c"_s), QUrl(direccion));
    }

    void elEditorWebCargaLaPaginaDelGuion()
    {
        auto ventana = editorWeb(u"c"_s);
        QVERIFY(ventana);
        const QJsonArray paginas = m_entorno.servicio.peticiones(u"pro/dravelin/c"_s, u"GET"_s);
        QVERIFY(!paginas.isEmpty());
        // The first request is the page itself, without a session; the policy signs in and
        // comes back to it.
        QCOMPARE(paginas.at(0)[u"consulta"].toString(), QString());
        Navegador &navegador = navegadorDe(*ventana);
        QVERIFY(navegador.principal());
        // The sign-in detour has ended by now and the page is back at the script's own address.
        QCOMPARE(navegador.pagina()->url(),
                 m_entorno.servicio.base().resolved(QUrl(u"pro/dravelin/c"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(ventana->windowTitle(), u"Guion c | Tavorline Dravelin"_s, 20000);
        QVERIFY(ventana->centralWidget()->minimumWidth() >= 800);
        QVERIFY(ventana->centralWidget()->minimumHeight() >= 500);
    }

    void dosVentanasDesdeLaPagina()
    {
        auto ventana = editorWeb(u"c"_s);
        QVERIFY(ventana);
        Navegador &principal = navegadorDe(*ventana);
        // Both windows are asked for in one script, so the second request comes before the first
        // has been served and must not take its place.
        principal.pagina()->runJavaScript(
            u"window.open('/pro/dravelin/d'); window.open('/pro/dravelin/e');"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_grupo->cantidad(), 2, 20000);
        // No window is left waiting for a host: the group has claimed both.
        QVERIFY(PendientesWeb::ventanas().isEmpty());
        QList<Navegador *> anfitriones;
        for (const QString &id : std::as_const(m_abiertas)) {
            auto *abierta = qobject_cast<QMainWindow *>(m_grupo->ventana(QUuid(id)));
            QVERIFY(abierta);
            anfitriones.append(&navegadorDe(*abierta));
        }
        QCOMPARE(anfitriones.size(), 2);
        // Each window has a Navegador of its own, and neither is the main window's.
        QVERIFY(anfitriones.at(0) != anfitriones.at(1));
        QVERIFY(!anfitriones.contains(&principal));
        QVERIFY(!anfitriones.at(0)->principal());
        // Each shows its page, with the session the profile keeps.
        QTRY_COMPARE_WITH_TIMEOUT(anfitriones.at(0)->pagina()->url().path(), u"/pro/dravelin/d"_s,
                                  20000);
        QTRY_COMPARE_WITH_TIMEOUT(anfitriones.at(1)->pagina()->url().path(), u"/pro/dravelin/e"_s,
                                  20000);
        for (const QString &id : std::as_const(m_abiertas))
            m_grupo->ventana(QUuid(id))->close();
        // Waits for the shared group to empty, so the next test can count from zero.
        QTRY_COMPARE(m_grupo->cantidad(), 0);
    }

    void ventanaSinAnfitrionTraeLaPrincipal()
    {
        // A UUID just created has no page waiting behind it, so the group opens nothing and asks
        // the opener for "principal" instead. The opener only records that word, so the call does
        // not come back to the group.
        const QUuid uuid = QUuid::createUuid();
        QCOMPARE(m_grupo->abrir(uuid), nullptr);
        QCOMPARE(m_grupo->cantidad(), 0);
        QCOMPARE(m_abiertas, QStringList {u"principal"_s});
    }

    void laPaginaCierraSuVentana()
    {
        auto ventana = editorWeb(u"c"_s);
        QVERIFY(ventana);
        navegadorDe(*ventana).pagina()->runJavaScript(u"window.open('/pro/dravelin/d')"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_grupo->cantidad(), 1, 20000);
        auto *abierta = qobject_cast<QMainWindow *>(m_grupo->ventana(QUuid(m_abiertas.at(0))));
        // Waits for the opened page before running the script, so that window.close() runs in that
        // page and not in a blank one.
        QTRY_COMPARE_WITH_TIMEOUT(navegadorDe(*abierta).pagina()->url().path(),
                                  u"/pro/dravelin/d"_s, 20000);
        // A page may close itself this way because a script opened its window.
        navegadorDe(*abierta).pagina()->runJavaScript(u"window.close()"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_grupo->cantidad(), 0, 20000);
    }

    void pantallaSinSesionIniciaEnElNavegador()
    {
        // Without a token there is nothing to exchange for a web session, so entrar() has to end
        // at the login screen.
        Cuenta::shared().setToken(std::nullopt);
        QMainWindow ventana;
        auto *navegador = new Navegador;
        auto *contenido = new Contenido(*navegador);
        // Contenido needs the Navegador to be built, so the parent can only be set afterwards.
        // From then on destroying the window frees both.
        navegador->setParent(contenido);
        ventana.setCentralWidget(contenido);
        ventana.show();
        navegador->setUltimaRuta(u"/pro/dravelin/c"_s);
        Tareas::esperar(navegador->entrar(navegador->ultimaRuta()));
        QVERIFY(navegador->necesitaSesion());
        PantallaInicioSesion &pantalla = *contenido->pantalla();
        QVERIFY(pantalla.isVisible());
        // The login screen covers exactly the area of the web view.
        QCOMPARE(pantalla.geometry(), navegador->vista()->geometry());
        QCOMPARE(pantalla.boton()->text(), u"Iniciar sesión"_s);
        QVERIFY(pantalla.boton()->isDefault());
        // Not production: the service's address shows.
        auto *servidor = pantalla.findChild<QLabel *>(u"servidor"_s);
        QVERIFY(servidor->isVisible());
        QCOMPARE(servidor->text(), m_entorno.servicio.base().toString());
        auto *pista = pantalla.findChild<QLabel *>(u"pista"_s);
        QVERIFY(pista->text().contains(u"correo"_s));

        QTest::mouseClick(pantalla.boton(), Qt::LeftButton);
        QVERIFY(m_hoja);
        QCOMPARE(m_hoja->paginas.size(), 1);
        // The click has only opened the login page in the sheet. The service must not be asked for
        // a web session until the browser comes back.
        QCOMPARE(entradasPedidas(), 0);
        QVERIFY(pista->text().contains(u"<b>Conectar</b>"_s));

        // The browser comes back: the window signs in at its last page by itself.
        m_hoja->devolver(QUrl(NavegadorPrueba::redireccion(m_hoja->paginas.constLast())));
        // The redirect is derived from the last page the sheet was given. Its return has to set
        // off one single sign-in without a second click.
        QTRY_COMPARE_WITH_TIMEOUT(entradasPedidas(), 1, 20000);
        // The service keeps the request body as text, so it is parsed here to reach its fields.
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(m_entorno.servicio.peticiones(u"sesion-web"_s)
                                          .at(0)[u"cuerpo"]
                                          .toString()
                                          .toUtf8())
                  .object();
        // The destination is the path stored with setUltimaRuta(), so signing in resumes where the
        // window was.
        QCOMPARE(cuerpo[u"destino"].toString(), u"/pro/dravelin/c"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!navegador->necesitaSesion(), 20000);
        QVERIFY(!pantalla.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(navegador->pagina()->url().path(), u"/pro/dravelin/c"_s, 20000);
    }

    void pantallaConSesionEntraSinNavegador()
    {
        QMainWindow ventana;
        auto *navegador = new Navegador;
        auto *contenido = new Contenido(*navegador);
        navegador->setParent(contenido);
        ventana.setCentralWidget(contenido);
        ventana.show();
        // Only the next sign-in fails, with a 500. The account itself still has its session, which
        // is why the button reads "Entrar" and not "Iniciar sesión".
        m_entorno.servicio.fallar({{"ruta", "sesion-web"}, {"estado", 500}});
        Tareas::esperar(navegador->entrar(u"/pro/dravelin/c"_s));
        QVERIFY(navegador->necesitaSesion());
        PantallaInicioSesion &pantalla = *contenido->pantalla();
        QCOMPARE(pantalla.boton()->text(), u"Entrar"_s);
        auto *error = pantalla.findChild<QLabel *>(u"error"_s);
        QVERIFY(error->isVisible());
        QVERIFY(!error->text().isEmpty());

        // init() does not clear m_hoja, and a sheet from an earlier test may or may not be alive.
        // The pages are therefore counted before the click and compared after it, to show that no
        // browser page was opened.
        const int hojas = m_hoja ? int(m_hoja->paginas.size()) : 0;
        navegador->setUltimaRuta(u"/pro/dravelin/c"_s);
        QTest::mouseClick(pantalla.boton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!navegador->necesitaSesion(), 20000);
        // Two requests in all: the one that got the 500 and the one from the click.
        QCOMPARE(entradasPedidas(), 2);
        QCOMPARE(m_hoja ? int(m_hoja->paginas.size()) : 0, hojas);
        // Windows that need no session are not touched by a new login.
        Q_EMIT Cuenta::shared().versionCambiada();
        QCOMPARE(entradasPedidas(), 2);
    }

    void elAvisoEsUnaAlertaQueSeBorraAlCerrar()
    {
        auto ventana = editorWeb(u"c"_s);
        QVERIFY(ventana);
        Navegador &navegador = navegadorDe(*ventana);
        auto *contenido = ventana->findChild<Contenido *>();
        navegador.setAviso(u"No se pudo descargar: prueba"_s);
        // The alert is not expected at once when the notice is set, so it is polled for before it
        // is used.
        QTRY_VERIFY(contenido->alerta());
        QMessageBox &alerta = *qobject_cast<QMessageBox *>(contenido->alerta());
        QCOMPARE(alerta.windowTitle(), u"Tavorline"_s);
        // Window modal blocks only the window it belongs to, so other windows can still be used
        // while the alert is up.
        QCOMPARE(alerta.windowModality(), Qt::WindowModal);
        QCOMPARE(alerta.informativeText(), u"No se pudo descargar: prueba"_s);
        QCOMPARE(alerta.buttons().size(), 1);
        QCOMPARE(alerta.buttons().at(0)->text(), u"Aceptar"_s);
        QTest::mouseClick(alerta.buttons().at(0), Qt::LeftButton);
        // Closing the alert has to clear the notice in Navegador as well as the alert in
        // Contenido. Both are polled because the closing may finish in the event loop.
        QTRY_COMPARE(navegador.aviso(), std::nullopt);
        QTRY_VERIFY(!contenido->alerta());
    }

    void laBarraMuestraLosMenusDeLaWeb()
    {
        auto ventana = editorWeb(u"c"_s);
        QVERIFY(ventana);
        Navegador &navegador = navegadorDe(*ventana);
        // The three callbacks do nothing, as the test never chooses an entry of the application's
        // own.
        auto *barra = new BarraComandos(*ventana,
                                        {[](const QString &) {}, [] {},
                                         [] {
                                         }});
        barra->setNavegador(&navegador);

        // This menu and the edit menu are kept by reference through the later
        // setNavegador(nullptr), so the bar must refill the same QMenu objects instead of making
        // new ones.
        QMenu &archivo = *ventana->menuBar()->findChild<QMenu *>(u"menuArchivo"_s);
        const QStringList enArchivo = entradas(archivo);
        QVERIFY(enArchivo.contains(u"Exportar…"_s));
        QVERIFY(enArchivo.contains(u"Historial"_s));
        QVERIFY(!enArchivo.contains(u"Nuevo guion en pestaña"_s));
        // The menu mixes entries from the page with the application's own, and "Salir" must not
        // appear twice.
        QCOMPARE(enArchivo.count(u"Salir"_s), 1);
        QVERIFY(!enArchivo.contains(u"Iniciar sesión…"_s));
        QVERIFY(!enArchivo.contains(u"Cerrar sesión…"_s));
        QMenu &edicion = *ventana->menuBar()->findChild<QMenu *>(u"menuEdicion"_s);
        QCOMPARE(entradas(edicion), (QStringList {u"Deshacer"_s, u"Buscar"_s}));
        const QStringList barraTitulos = titulosDeLaBarra(*ventana->menuBar());
        // The page's own menus reach the bar up to the sixth; a seventh must not show.
        for (int i = 1; i <= 6; ++i)
            QVERIFY(barraTitulos.contains(u"Propio %1"_s.arg(i)));
        QVERIFY(!barraTitulos.contains(u"Propio 7"_s));

        // Choosing a web entry hands its id to the page.
        for (QAction *accion : archivo.actions()) {
            if (accion->text() == u"Historial")
                accion->trigger();
        }
        // The page records the menu's name followed by the entry's id. It runs the entry in its
        // own process, so the result is polled, and comparing the whole list also shows that it
        // ran once.
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.ejecutados(),
                                  QStringList {u"menuArchivo:historial()"_s}, 20000);

        // Without the host the bar is the application's own again.
        barra->setNavegador(nullptr);
        // Which of the two shows depends on whether the account is signed in, so either will do.
        QVERIFY(entradas(archivo).contains(u"Iniciar sesión…"_s)
                || entradas(archivo).contains(u"Cerrar sesión…"_s));
        QVERIFY(!entradas(archivo).contains(u"Historial"_s));
        // The second entry tells whose menu it is: "Buscar" came with the page, "Rehacer" is the
        // application's.
        QCOMPARE(entradas(edicion), (QStringList {u"Deshacer"_s, u"Rehacer"_s}));
        QVERIFY(!titulosDeLaBarra(*ventana->menuBar()).contains(u"Propio 1"_s));
    }

    void recargarZoomYAtajosDeLaWeb()
    {
        auto ventana = editorWeb(u"c"_s);
        QVERIFY(ventana);
        Navegador &navegador = navegadorDe(*ventana);
        auto *barra = new BarraComandos(*ventana,
                                        {[](const QString &) {}, [] {},
                                         [] {
                                         }});
        barra->setNavegador(&navegador);
        QApplication::setActiveWindow(ventana.get());
        // Shortcuts only work in the active window, so no key is sent before the window is active.
        QVERIFY(QTest::qWaitForWindowActive(ventana.get()));
        QWebEngineView &vista = *navegador.vista();
        vista.setFocus();
        // The view hands its keyboard focus to an inner widget that passes keys to the page. Keys
        // sent to the view itself might not get there, so the proxy is used when there is one.
        QWidget *foco = vista.focusProxy() ? vista.focusProxy() : &vista;

        // Ctrl+R reloads the page.
        QSignalSpy recargada(navegador.pagina(), &QWebEnginePage::loadFinished);
        // The spy is already listening at this point, so even a quick reload cannot finish
        // unnoticed.
        QTest::keyClick(foco, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(recargada.wait(20000));
        // The reloaded page has to announce its menus before the bar is attached again; the
        // shortcut pressed further down belongs to one of those entries.
        QTRY_VERIFY_WITH_TIMEOUT(!navegador.menus().isEmpty(), 20000);
        barra->setNavegador(&navegador);

        // Zoom out stops at 0.5.
        auto *alejar = ventana->findChild<QAction *>(u"alejar"_s);
        // The step is 0.1, so going down from 0.55 would give 0.45 and must stop at 0.5 instead. A
        // second step stays there, and one step up then gives 0.6.
        vista.setZoomFactor(0.55);
        alejar->trigger();
        QVERIFY(qFuzzyCompare(vista.zoomFactor(), 0.5));
        alejar->trigger();
        QVERIFY(qFuzzyCompare(vista.zoomFactor(), 0.5));
        ventana->findChild<QAction *>(u"acercar"_s)->trigger();
        QVERIFY(qFuzzyCompare(vista.zoomFactor(), 0.6));
        ventana->findChild<QAction *>(u"tamanoReal"_s)->trigger();
        QVERIFY(qFuzzyCompare(vista.zoomFactor(), 1.0));

        // A web entry's shortcut pressed in the page runs it once.
        QTest::keyClick(foco, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.ejecutados(), QStringList {u"menuPropio1:accion()"_s},
                                  20000);
        // A round trip to the page gives a second run of the same key time to be recorded. The
        // list is then compared again, which would catch the page and the native action both
        // answering the shortcut.
        EntornoWeb::evaluar(*navegador.pagina(), u"1"_s);
        QCOMPARE(m_entorno.ejecutados(), QStringList {u"menuPropio1:accion()"_s});
    }
};

REGISTRAR_PRUEBA_WEB(tst_VentanaWeb)
#include "tst_VentanaWeb.moc"
