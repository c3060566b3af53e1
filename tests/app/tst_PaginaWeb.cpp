/*
 * Runs Navegador and its page in a real web engine against a local test service and checks where
 * each navigation ends: in the view, in the system's opener, in the home window, in a notice or in
 * a file on disk. Handlers registered for three schemes record addresses in Sistema objects, so a
 * test reads what was handed out instead of launching an application. The tests share one
 * environment, which is started once and reset, along with those records, before each test.
 * Results arrive through the event loop, so the tests wait on signals or poll before they compare.
 */
#include "servicio/AnfitrionCuenta.h"
#include "web/DescargaWeb.h"
#include "web/Navegador.h"
#include "web/PaginaWeb.h"

#include "EntornoWeb.h"
#include "EscritorioPrueba.h"
#include "ServidorGuionizado.h"
#include "Tareas.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Stands for the system's opener of outside addresses, one per scheme.
class Sistema : public QObject
{
    Q_OBJECT

public:
    // Addresses in order of arrival. Repeats are kept, so the size also tells how many times the
    // system was asked.
    QList<QUrl> abiertas;

public Q_SLOTS:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must stay a slot
    // called "abrir" that takes one QUrl.
    void abrir(const QUrl &url) { abiertas.append(url); }
};

// The page's navigation policy, called as the engine calls it.
class PaginaPolitica : public PaginaWeb
{
public:
    using PaginaWeb::acceptNavigationRequest;
    using PaginaWeb::PaginaWeb;
};

class tst_PaginaWeb : public QObject
{
    Q_OBJECT

    EntornoWeb m_entorno;
    // One receiver per scheme, so a test can tell which kind of address was handed over and also
    // that another kind was not.
    Sistema m_correo;
    Sistema m_ftp;
    Sistema m_web;

    // Enters the given path and waits for the page's menus, which come some time after the entry
    // itself has finished. Returns null if none appear in 30 seconds, so callers check the pointer
    // before they use it.
    std::unique_ptr<Navegador> abrirGuion(const QString &destino)
    {
        auto navegador = std::make_unique<Navegador>();
        Tareas::esperar(navegador->entrar(destino));
        if (!QTest::qWaitFor([&] { return !navegador->menus().isEmpty(); }, 30000))
            return {};
        return navegador;
    }

    // True means that the load ended within 30 seconds, not that it succeeded: the argument of
    // loadFinished is not looked at. The spy is made before load() so that the signal cannot be
    // missed.
    static bool cargar(Navegador &navegador, const QUrl &url)
    {
        QSignalSpy cargada(navegador.pagina(), &QWebEnginePage::loadFinished);
        navegador.pagina()->load(url);
        return cargada.wait(30000);
    }

    // A link the page creates, clicked by script.
    static void pulsarEnlace(Navegador &navegador, const QString &href)
    {
        // The closing "1" gives the script a plain number as its result, whatever the click sets
        // off.
        EntornoWeb::evaluar(*navegador.pagina(),
                            u"var a = document.createElement('a'); a.href = %1;"
                            u"document.body.appendChild(a); a.click(); 1"_s.arg(literal(href)));
    }

    // A link that covers the top of the page, clicked with the mouse: the engine hands a scheme
    // of another application on only for the user's own gesture.
    static bool pulsarConRaton(Navegador &navegador, const QString &href)
    {
        QWebEngineView &vista = *navegador.vista();
        // The window is shown on the first click only. Later clicks in the same test find it
        // visible and reuse it.
        if (!vista.isVisible()) {
            vista.resize(800, 600);
            vista.show();
            if (!QTest::qWaitForWindowExposed(&vista))
                return false;
        }
        // The link is created once per document and afterwards only gets a new address. Its
        // listener is therefore attached once, and one click adds exactly one to
        // window.pulsaciones.
        EntornoWeb::evaluar(*navegador.pagina(),
                            u"var a = document.getElementById('pulsable');"
                            u"if (!a) { a = document.createElement('a'); a.id = 'pulsable';"
                            u"  a.textContent = 'enlace';"
                            u"  a.style = 'position:fixed;left:0;top:0;width:600px;height:300px;"
                            u"display:block;background:#ccc'; document.body.appendChild(a);"
                            u"  a.addEventListener('click', function () {"
                            u"    window.pulsaciones = (window.pulsaciones || 0) + 1; }); }"
                            u"a.href = %1; 1"_s.arg(literal(href)));
        // The element is on screen once the page has painted it.
        if (!QTest::qWaitFor(
                [&] {
                    // Tests the same point that is clicked below, (100, 100), which lies inside
                    // the 600 × 300 link and the 800 × 600 view.
                    return EntornoWeb::evaluar(*navegador.pagina(),
                                               u"document.elementFromPoint(100, 100) === "
                                               u"document.getElementById('pulsable')"_s)
                        .toBool();
                },
                20000))
            return false;
        const auto pulsaciones = [&navegador] {
            return EntornoWeb::evaluar(*navegador.pagina(), u"window.pulsaciones || 0"_s).toInt();
        };
        // The counter lives in the page and goes on growing over several clicks on one document,
        // so the wait below compares with the value before this click and not with zero.
        const int antes = pulsaciones();
        // The engine draws and takes input in a child widget that the view names as its focus
        // proxy. A mouse event sent to the view itself might not reach the page.
        QWidget *destino = vista.focusProxy() ? vista.focusProxy() : &vista;
        QTest::mouseClick(destino, Qt::LeftButton, {}, QPoint(100, 100));
        // The page has taken this click before the link changes again: a loaded machine may
        // otherwise deliver it after the next address is set.
        return QTest::qWaitFor([&] { return pulsaciones() > antes; }, 20000);
    }

    // Turns any text into a JavaScript expression by letting JSON do the quoting. The text is
    // wrapped in an array, the root a JSON document can have, and the script takes its first
    // element: it's becomes ["it's"][0], which evaluates to the same text with quotes and
    // backslashes intact.
    static QString literal(const QString &texto)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray {texto}).toJson(QJsonDocument::Compact))
            + u"[0]"_s;
    }

    // The number of requests for a web session that the service has recorded, which is how the
    // tests count entries.
    int entradasPedidas() { return int(m_entorno.servicio.peticiones(u"sesion-web"_s).size()); }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty text means the environment started. Otherwise the text is the reason, and a
        // failure here keeps Qt Test from running the test functions.
        const QString fallo = m_entorno.iniciar(u"tst_PaginaWeb"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        // From here on these schemes no longer reach the desktop, so no mail program or browser
        // opens while the tests run.
        QDesktopServices::setUrlHandler(u"mailto"_s, &m_correo, "abrir");
        QDesktopServices::setUrlHandler(u"ftp"_s, &m_ftp, "abrir");
        QDesktopServices::setUrlHandler(u"https"_s, &m_web, "abrir");
    }
    void cleanupTestCase()
    {
        // The registrations point at members of this object, so they are removed before it is
        // destroyed.
        QDesktopServices::unsetUrlHandler(u"mailto"_s);
        QDesktopServices::unsetUrlHandler(u"ftp"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
    }
    void init()
    {
        // Requests and opened addresses are compared as exact counts, so nothing may carry over
        // from the previous test or data row.
        m_entorno.reiniciar();
        m_correo.abiertas.clear();
        m_ftp.abiertas.clear();
        m_web.abiertas.clear();
    }

    void enlacesDeFueraVanAlSistema()
    {
        auto navegador = abrirGuion(u"/pro/dravelin/c"_s);
        QVERIFY(navegador);
        // Kept to show at the end that none of the three clicks moved the view.
        const QUrl pagina = navegador->pagina()->url();

        // "ftp" is neither followed nor handed on; "mailto" goes to the system only.
        QVERIFY(pulsarConRaton(*navegador, u"ftp://ejemplo.test/guion.pdf"_s));
        QVERIFY(pulsarConRaton(*navegador, u"mailto:ana@tavorline.test"_s));
        // The ftp link was clicked first, so by the time the mail address arrives the ftp one has
        // had its chance to be handed on. Checking m_ftp in the other order would prove less.
        QTRY_COMPARE_WITH_TIMEOUT(m_correo.abiertas.size(), 1, 20000);
        QCOMPARE(m_correo.abiertas.at(0), QUrl(u"mailto:ana@tavorline.test"_s));
        QVERIFY(m_ftp.abiertas.isEmpty());

        // Another site opens in the browser, never in the view.
        pulsarEnlace(*navegador, u"https://ejemplo.test/ayuda"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_web.abiertas.size(), 1, 20000);
        QCOMPARE(m_web.abiertas.at(0), QUrl(u"https://ejemplo.test/ayuda"_s));
        // A round trip to the page gives a navigation that was wrongly let through time to show
        // before the address is compared.
        EntornoWeb::evaluar(*navegador->pagina(), u"1"_s);
        QCOMPARE(navegador->pagina()->url(), pagina);
    }

    void laPaginaDelLoginVuelveALaUltimaRuta()
    {
        std::chrono::milliseconds ahora = 1000s;
        auto navegador = std::make_unique<Navegador>();
        // The clock reads the local variable by reference, so the test moves time forward by
        // changing "ahora" and never has to sleep.
        navegador->setReloj([&] { return ahora; });
        Tareas::esperar(navegador->entrar(u"/pro/dravelin/c?x=1"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!navegador->menus().isEmpty(), 30000);
        // The entry's own path never counts; the page it led to does, with its query.
        QCOMPARE(navegador->ultimaRuta(), std::optional<QString>(u"/pro/dravelin/c?x=1"_s));
        QCOMPARE(entradasPedidas(), 1);

        ahora += 40s;
        // The script's result is not waited for, since it asks for another document. What tells
        // that it worked is the second session request.
        navegador->pagina()->runJavaScript(u"location.href = '/login'"_s);
        QTRY_COMPARE_WITH_TIMEOUT(entradasPedidas(), 2, 20000);
        // Index 1 exists because the wait above has just seen two requests. The body is the JSON
        // sent for the second entry, whose "destino" must be the last route with its query.
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(m_entorno.servicio.peticiones(u"sesion-web"_s)
                                          .at(1)[u"cuerpo"]
                                          .toString()
                                          .toUtf8())
                  .object();
        QCOMPARE(cuerpo[u"destino"].toString(), u"/pro/dravelin/c?x=1"_s);
        // The web app's login page itself was never asked for.
        QCOMPARE(m_entorno.servicio.peticiones(u"login"_s).size(), 0);
    }

    void elInicioDeLaAppWebSoloConUnEnlace()
    {
        auto navegador = abrirGuion(u"/pro/dravelin/c"_s);
        QVERIFY(navegador);
        // Counts across the whole test: 0 after the load, 1 after the first click, 2 after the
        // second.
        int inicios = 0;
        navegador->irAlInicio = [&inicios] {
            ++inicios;
        };

        // Typed: stays in the view.
        QVERIFY(cargar(*navegador, m_entorno.servicio.base().resolved(QUrl(u"pro"_s))));
        QCOMPARE(navegador->pagina()->url().path(), u"/pro"_s);
        QCOMPARE(inicios, 0);

        // Clicked: the home window, and the page stays.
        QVERIFY(cargar(*navegador, m_entorno.servicio.base().resolved(QUrl(u"pro/dravelin/c"_s))));
        pulsarEnlace(*navegador, u"/pro/dravelin"_s);
        QTRY_COMPARE_WITH_TIMEOUT(inicios, 1, 20000);
        QCOMPARE(navegador->pagina()->url().path(), u"/pro/dravelin/c"_s);
        pulsarEnlace(*navegador, u"/pro/quorix/tablero"_s);
        QTRY_COMPARE_WITH_TIMEOUT(inicios, 2, 20000);
    }

    void elLogoutCierraLaSesionPreguntando_data()
    {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("acepta") << true;
        QTest::newRow("cancela") << false;
    }
    void elLogoutCierraLaSesionPreguntando()
    {
        QFETCH(bool, acepta);
        int preguntas = 0;
        Cuenta::PasosCierre pasos;
        // The answer is captured by value and the counter by reference. The lambda is a coroutine
        // whose captures live in the closure, so the object that holds it must outlast the
        // question; "anfitrion" does, as it is declared before the navigator.
        pasos.confirmar = [&preguntas, acepta]() -> QCoro::Task<bool> {
            ++preguntas;
            co_return acepta;
        };
        AnfitrionCuenta anfitrion;
        anfitrion.pasos = pasos;
        // Locals are destroyed in reverse order, so the navigator goes first, then this
        // replacement, and the host it refers to last.
        const AnfitrionCuenta::Reemplazo anfitrionPuesto(anfitrion);
        auto navegador = abrirGuion(u"/pro/dravelin/c"_s);
        QVERIFY(navegador);
        pulsarEnlace(*navegador, u"/logout"_s);
        QTRY_COMPARE_WITH_TIMEOUT(navegador->pagina()->url().path(), u"/logout"_s, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(preguntas, 1, 20000);
        // Accepting leaves no session and sends one "salir" request; cancelling keeps the session
        // and sends none.
        QTRY_COMPARE_WITH_TIMEOUT(Cuenta::shared().conSesion(), !acepta, 20000);
        QCOMPARE(m_entorno.servicio.peticiones(u"salir"_s).size(), acepta ? 1 : 0);
    }

    void losMenusSiguenAlDocumento()
    {
        auto navegador = abrirGuion(u"/pro/dravelin/c"_s);
        QVERIFY(navegador);
        // A copy, so the later comparison is with the menus as they were before the address
        // changed.
        const QList<MenuWeb> menus = navegador->menus();
        // A change of address within the document keeps them.
        EntornoWeb::evaluar(*navegador->pagina(),
                            u"history.pushState({}, '', '/pro/dravelin/c/escena'); 1"_s);
        QCOMPARE(navegador->pagina()->url().path(), u"/pro/dravelin/c/escena"_s);
        // Another round trip to the page, so that a late clearing of the menus would be seen by
        // the comparison below.
        EntornoWeb::evaluar(*navegador->pagina(), u"1"_s);
        QCOMPARE(navegador->menus(), menus);
        // A new document starts without them.
        QVERIFY(cargar(*navegador, m_entorno.servicio.base().resolved(QUrl(u"pro"_s))));
        QTRY_VERIFY_WITH_TIMEOUT(navegador->menus().isEmpty(), 20000);
    }

    void unaCargaFallidaEsUnAviso()
    {
        // The service's own address while nothing answers there.
        m_entorno.servicio.detener();
        Navegador navegador;
        // Made before the load, so that a notice given at once is caught too.
        QSignalSpy aviso(&navegador, &Navegador::avisoCambiado);
        navegador.cargar(QWebEngineHttpRequest(m_entorno.servicio.base().resolved(QUrl(u"pro"_s))));
        QVERIFY(aviso.wait(30000));
        QVERIFY(navegador.aviso()->startsWith(u"No se pudo abrir la página: "_s));
        // Longer than the fixed beginning, so some reason follows it.
        QVERIFY(navegador.aviso()->size() > u"No se pudo abrir la página: "_s.size());
    }

    void unaPaginaDeErrorHttpSeMuestra()
    {
        Navegador navegador;
        QSignalSpy estados(navegador.pagina(), &QWebEnginePage::loadingChanged);
        QSignalSpy cargada(navegador.pagina(), &QWebEnginePage::loadFinished);
        navegador.cargar(
            QWebEngineHttpRequest(m_entorno.servicio.base().resolved(QUrl(u"no-existe"_s))));
        // The engine counts an answer with an error status as a page that arrived. The service's
        // own text is shown and no notice is given, unlike when nothing answers.
        QVERIFY(cargada.wait(30000));
        QCOMPARE(navegador.aviso(), std::nullopt);
        QCOMPARE(navegador.pagina()->url().path(), u"/no-existe"_s);
        QVERIFY(EntornoWeb::evaluar(*navegador.pagina(), u"document.body.innerText"_s)
                    .toString()
                    .contains(u"No existe."_s));
    }

    void elRenderizadorQueMuereSeRecargaTresVeces()
    {
        auto navegador = abrirGuion(u"/pro/dravelin/c"_s);
        QVERIFY(navegador);
        // Time stands still, so all the deaths fall at the same instant however long the reloads
        // really take, and none can count as old.
        const std::chrono::milliseconds ahora = 5000s;
        navegador->setReloj([&] { return ahora; });
        navegador->setPausaRecarga(20ms);
        QWebEnginePage &pagina = *navegador->pagina();
        for (int vez = 0; vez < Navegador::maximoRecargas; ++vez) {
            // Read anew each time, because a reload runs in another process. It must be above
            // zero: kill() with 0 would signal the test's own process group.
            const qint64 proceso = pagina.renderProcessPid();
            QVERIFY(proceso > 0);
            // Made before the kill, so the loadFinished it waits for belongs to the reload and not
            // to an earlier load.
            QSignalSpy cargada(&pagina, &QWebEnginePage::loadFinished);
            QCOMPARE(::kill(pid_t(proceso), SIGKILL), 0);
            QVERIFY2(cargada.wait(30000), qPrintable(u"recarga %1"_s.arg(vez + 1)));
            // The new process must be known before the next turn, or the last kill after the loop,
            // uses its number.
            QTRY_VERIFY_WITH_TIMEOUT(pagina.renderProcessPid() > 0, 20000);
            QCOMPARE(navegador->aviso(), std::nullopt);
        }
        QSignalSpy aviso(navegador.get(), &Navegador::avisoCambiado);
        // Counts loads that start, unlike the spy of the same name in the loop. It must still be
        // empty when the notice comes: the page was given up, not reloaded.
        QSignalSpy cargada(&pagina, &QWebEnginePage::loadStarted);
        QCOMPARE(::kill(pid_t(pagina.renderProcessPid()), SIGKILL), 0);
        QVERIFY(aviso.wait(30000));
        QCOMPARE(navegador->aviso(), std::optional<QString>(u"La página dejó de responder."_s));
        QCOMPARE(cargada.size(), 0);
    }

    // Embedded frames follow the same line between the service and the rest: a link followed
    // there to another site goes to the browser, another site loading there on its own is
    // stopped, and the service's host spoken in another scheme is another site.
    void laPoliticaAlcanzaALosMarcos_data()
    {
        // "{servicio}" and "{https}" in an address are filled in by the test. "principal" says
        // whether the main frame navigates, "sigue" is the answer expected from the policy, and
        // "alNavegador" tells whether the system's opener must receive the address.
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("principal");
        QTest::addColumn<bool>("sigue");
        QTest::addColumn<bool>("alNavegador");
        const int enlace = QWebEnginePage::NavigationTypeLinkClicked;
        const int otra = QWebEnginePage::NavigationTypeOther;
        QTest::newRow("enlace de un marco a otro sitio")
            << u"https://ejemplo.test/marco"_s << enlace << false << false << true;
        // The same kind of address as the row above, but nobody clicked: it is refused and must
        // not open a browser either.
        QTest::newRow("un marco carga otro sitio")
            << u"https://ejemplo.test/anuncio"_s << otra << false << false << false;
        QTest::newRow("enlace de un marco al servicio")
            << u"{servicio}/pro/dravelin/c"_s << enlace << false << true << false;
        QTest::newRow("marco en blanco") << u"about:blank"_s << otra << false << true << false;
        QTest::newRow("enlace de un marco al host del servicio en https")
            << u"{https}/pro/dravelin/c"_s << enlace << false << false << true;
        QTest::newRow("enlace al host del servicio en https")
            << u"{https}/pro/dravelin/c"_s << enlace << true << false << true;
        QTest::newRow("enlace al servicio")
            << u"{servicio}/pro/dravelin/c"_s << enlace << true << true << false;
    }
    void laPoliticaAlcanzaALosMarcos()
    {
        QFETCH(QString, direccion);
        QFETCH(int, tipo);
        QFETCH(bool, principal);
        QFETCH(bool, sigue);
        QFETCH(bool, alNavegador);
        // The stand-in service speaks plain http; the same host and port in https is not it.
        const QUrl base = m_entorno.servicio.base();
        QCOMPARE(base.scheme(), u"http"_s);
        QUrl https = base;
        https.setScheme(u"https"_s);
        // The port is written out because the default one changes with the scheme. A base at port
        // 8123 gives https on 8123, and a base without a port gives https on 80, so only the
        // scheme differs.
        https.setPort(base.port(80));
        direccion.replace(u"{servicio}"_s, base.toString(QUrl::StripTrailingSlash));
        direccion.replace(u"{https}"_s, https.toString(QUrl::StripTrailingSlash));

        Navegador navegador;
        // A page of its own, apart from the one the navigator shows. The policy is asked directly
        // and nothing is loaded.
        PaginaPolitica pagina(navegador);
        QCOMPARE(pagina.acceptNavigationRequest(QUrl(direccion),
                                                QWebEnginePage::NavigationType(tipo), principal),
                 sigue);
        // Compared without waiting, so an address must have been handed over by the time the
        // policy returns. The whole list is compared, which also rules out a second opening.
        QCOMPARE(m_web.abiertas, alNavegador ? QList<QUrl> {QUrl(direccion)} : QList<QUrl> {});
    }

    // A download goes to a hidden name beside the chosen one and takes that name only when it
    // has arrived whole: one cut short leaves the file that was there, and nothing else. The
    // engine resumes a cut download several times; the user is asked for a place once.
    void unaDescargaSoloReemplazaAlTerminar_data()
    {
        // How many of the 100000 announced bytes the server really sends.
        QTest::addColumn<int>("enviados");
        QTest::addColumn<bool>("completa");
        QTest::newRow("cortada a la mitad") << 50000 << false;
        QTest::newRow("entera") << 100000 << true;
    }
    void unaDescargaSoloReemplazaAlTerminar()
    {
        QFETCH(int, enviados);
        QFETCH(bool, completa);
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString ruta = carpeta.filePath(u"guion.pdf"_s);
        {
            // The scope closes the file, so the old contents are on disk before the download
            // begins.
            QFile anterior(ruta);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("el guion de antes");
        }
        const QByteArray cuerpo(100000, 'n');
        // The request is ignored, so a resumed download gets the same answer as the first. The
        // length always says 100000: with 50000 sent, the closed connection leaves the body short,
        // and that is what cuts the download.
        ServidorGuionizado servidor([&](int, const QByteArray &) -> QByteArray {
            return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                   "Content-Disposition: attachment; filename=\"guion.pdf\"\r\n"
                   "Content-Length: 100000\r\nConnection: close\r\n\r\n"
                + cuerpo.left(enviados);
        });
        QStringList sugeridos;
        EscritorioPrueba escritorio;
        // Answers with the same path each time it is asked and notes the suggested name, so the
        // list at the end also gives the number of questions.
        escritorio.responderSiempre([&](const Escritorio::Pedido &pedido) {
            sugeridos.append(pedido.nombre);
            return std::optional<QString>(ruta);
        });

        Navegador navegador;
        navegador.pagina()->download(servidor.base().resolved(QUrl(u"guion.pdf"_s)));
        const auto leer = [&ruta] {
            QFile archivo(ruta);
            return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
        };
        // Hidden and system files are listed too, or a partial file left behind would go
        // unnoticed.
        const auto nombres = [&carpeta] {
            return QDir(carpeta.path())
                .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        // A whole download is recognised by the file's contents, a cut one by its notice. By then
        // the old file must still be intact.
        if (completa) {
            QTRY_COMPARE_WITH_TIMEOUT(leer(), cuerpo, 30000);
            QCOMPARE(navegador.aviso(), std::nullopt);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(navegador.aviso().has_value(), 30000);
            QVERIFY2(navegador.aviso()->startsWith(u"No se pudo descargar: "_s),
                     qPrintable(*navegador.aviso()));
            QCOMPARE(leer(), QByteArray("el guion de antes"));
        }
        QCOMPARE(sugeridos, QStringList {u"guion.pdf"_s});
        // Polled, because the partial file may go a moment after the notice or the final contents
        // appear.
        QTRY_COMPARE(nombres(), QStringList {u"guion.pdf"_s});
    }

    void rutaDeInicio_data()
    {
        // Paths alone are enough here: the rule is a static function and needs neither a page nor
        // the service.
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("inicio");
        QTest::newRow("pro") << u"/pro"_s << true;
        QTest::newRow("dravelin") << u"/pro/dravelin"_s << true;
        QTest::newRow("un guion") << u"/pro/dravelin/c"_s << false;
        QTest::newRow("quorix") << u"/pro/quorix"_s << true;
        // Anything under "quorix" counts as home, while a path below "dravelin" is a script and
        // does not.
        QTest::newRow("dentro de quorix") << u"/pro/quorix/tablero"_s << true;
        // The match is exact: a slash at the end is enough for "/pro/" not to be home.
        QTest::newRow("pro con barra") << u"/pro/"_s << false;
    }
    void rutaDeInicio()
    {
        QFETCH(QString, ruta);
        QFETCH(bool, inicio);
        QCOMPARE(PaginaWeb::rutaDeInicio(ruta), inicio);
    }
};

// The moc file included after this holds the meta-object code of the Q_OBJECT classes defined
// above. It needs their full definitions, so it stays at the end.
REGISTRAR_PRUEBA_WEB(tst_PaginaWeb)
#include "tst_PaginaWeb.moc"
