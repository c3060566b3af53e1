#include "servicio/AnfitrionCuenta.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorAPI.h"
#include "servicio/ErrorRed.h"
#include "servicio/Llavero.h"

#include "NavegadorPrueba.h"
#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Expected whenever a callback does not belong to the pending attempt: none was started, the state
// differs, the callback was already used, or a newer attempt replaced it.
const QString noPedido
    = u"El navegador devolvió un inicio de sesión que la app no pidió. Vuelve a intentarlo."_s;

} // namespace

class tst_Cuenta : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    // Must stay declared after m_anfitrion: members are built in order and destroyed in reverse,
    // so the object it refers to exists for its whole life.
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    ServicioPrueba m_servicio;
    ServicioPrueba::Usuario m_ana;
    QTemporaryDir m_ajustes;
    // Not owned. The store belongs to Llavero once init() hands it over, and this pointer is
    // replaced before the next test.
    Llavero::AlmacenMemoria *m_llavero = nullptr;
    // Becomes null by itself when the window is destroyed, which is how tests check that a
    // finished attempt does not leave its window behind.
    QPointer<HojaPrueba> m_hoja;

    // The callback the stand-in's authorization page sends the browser to, for the page the
    // account asked the login window to show.
    QString devolucion()
    {
        // Without a window or a page there is no callback, so the caller gets an empty string.
        if (!m_hoja || m_hoja->paginas.isEmpty())
            return {};
        return NavegadorPrueba::redireccion(m_hoja->paginas.constLast());
    }

    // Returns the callback with only its state exchanged, so that a rejection can be put down to
    // the state. For example, "?state=abc&code=y" with "x" becomes "?code=y&state=x".
    static QString conEstado(const QString &direccion, const QString &estado)
    {
        const QUrl url(direccion, QUrl::StrictMode);
        QUrlQuery consulta(url);
        // addQueryItem() appends and does not replace, so without this removal the address would
        // carry two states.
        consulta.removeAllQueryItems(u"state"_s);
        consulta.addQueryItem(u"state"_s, estado);
        QUrl cambiada = url;
        cambiada.setQuery(consulta);
        return cambiada.toString(QUrl::FullyEncoded);
    }

    int canjes() { return int(m_servicio.peticiones(u"token"_s, u"POST"_s).size()); }

    // Waits until the exchange started by a valid callback has finished one way or the other.
    static bool esperarCanje(Cuenta &cuenta)
    {
        // The spies start after recibir() has returned, so this relies on the result arriving
        // through the event loop. Either signal ends the wait; callers must check which outcome
        // they got.
        QSignalSpy version(&cuenta, &Cuenta::versionCambiada);
        QSignalSpy error(&cuenta, &Cuenta::errorCambiado);
        return QTest::qWaitFor([&] { return !version.isEmpty() || !error.isEmpty(); }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        // Settings go to a temporary folder, away from those of the real user. The path only
        // affects QSettings objects created after this call, so it is set before any account
        // exists.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_Cuenta"_s);
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        // Installed before the first test, since starting a sign-in needs a factory to obtain a
        // window from.
        usarHojasDePrueba();
    }
    void init()
    {
        // Qt Test calls init() before every test function and again for each data row, so rows do
        // not see one another's requests or tokens.
        m_servicio.reiniciar();
        m_ana = m_servicio.crearUsuario({{"nombre", "Ana"}, {"correo", "ana@t.test"}});
        auto llavero = std::make_unique<Llavero::AlmacenMemoria>();
        // Taken before the move, which leaves the local unique_ptr null.
        m_llavero = llavero.get();
        Llavero::usarAlmacen(std::move(llavero));
    }
    void cleanupTestCase() { m_servicio.detener(); }

    void alCrearseLeeElTokenDeSuDireccionSinPedirNada()
    {
        const QUrl base = m_servicio.base();
        QString sinBarra = base.toString();
        // Removes the final slash of the base address. The token is then stored under a nearly
        // identical address, and the account must not pick it up.
        sinBarra.chop(1);
        Llavero::guardar(u"de otra dirección"_s, QUrl(sinBarra));
        {
            const Cuenta cuenta(base);
            QVERIFY(!cuenta.conSesion());
        }
        Llavero::guardar(m_ana.token, base);
        // Clears the record so that the count at the end covers only what creating the next
        // account sends.
        m_servicio.borrarPeticiones();
        const Cuenta cuenta(base);
        QCOMPARE(cuenta.token(), std::optional<QString>(m_ana.token));
        // Loading a stored token is not a new sign-in, so the version stays at 0.
        QCOMPARE(cuenta.version(), 0);
        QVERIFY(!cuenta.esperandoNavegador());
        QCOMPARE(cuenta.servidor(), base);
        QCOMPARE(m_servicio.peticiones().size(), 0);
    }

    void iniciarBorraElErrorYEsperaAntesDeAbrirLaPagina()
    {
        Cuenta cuenta(m_servicio.base());
        // No attempt has been started, so this callback leaves an error for the next start to
        // clear.
        cuenta.recibir(u"tavorline://auth?state=x&code=y"_s);
        QCOMPARE(cuenta.error(), std::optional<QString>(noPedido));

        bool esperabaAlAbrir = false;
        bool sinErrorAlAbrir = false;
        m_anfitrion.hojas = [&] {
            auto hoja = std::make_unique<HojaPrueba>();
            // Samples the account at the moment the page opens; checking after
            // iniciarEnNavegador() would not show the order of the steps.
            hoja->alAbrir = [&](const QUrl &) {
                esperabaAlAbrir = cuenta.esperandoNavegador();
                sinErrorAlAbrir = !cuenta.error();
            };
            m_hoja = hoja.get();
            return hoja;
        };
        cuenta.iniciarEnNavegador();
        // The temporary factory holds references to this function's locals, so it is replaced
        // before any check can return early and leave it to a later test.
        usarHojasDePrueba();
        QVERIFY(esperabaAlAbrir);
        QVERIFY(sinErrorAlAbrir);
        QCOMPARE(m_hoja->paginas.size(), 1);
        QCOMPARE(m_hoja->paginas.at(0).path(), u"/oauth/autorizar"_s);
        QCOMPARE(m_hoja->paginas.at(0).host(), m_servicio.base().host());
    }

    void cerrarLaVentanaTerminaLaEsperaSinMensaje()
    {
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        // Created after the start, so the only change it can see is the end of the wait.
        QSignalSpy espera(&cuenta, &Cuenta::esperandoNavegadorCambiado);
        m_hoja->cancelar();
        QVERIFY(espera.wait());
        QVERIFY(!cuenta.esperandoNavegador());
        QCOMPARE(cuenta.error(), std::nullopt);
        QVERIFY(!cuenta.conSesion());
        // The window is released later, from the event loop, hence the retrying check.
        QTRY_VERIFY(!m_hoja);
    }

    void unaVentanaQueFallaMuestraSuDescripcion()
    {
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        m_hoja->fallar(u"No hay red."_s);
        QTRY_VERIFY(!cuenta.esperandoNavegador());
        QCOMPARE(cuenta.error(), std::optional<QString>(u"No hay red."_s));
    }

    void sinVentanaDeInicioElInicioFallaConUnMensaje()
    {
        // With no factory the failure is immediate: the checks below run without giving the event
        // loop a turn.
        m_anfitrion.hojas = nullptr;
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        usarHojasDePrueba();
        QVERIFY(!cuenta.esperandoNavegador());
        QCOMPARE(cuenta.error(), std::optional<QString>(Cuenta::textoSinNavegador()));
    }

    void unaDevolucionValidaIniciaLaSesion()
    {
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        const QString url = devolucion();
        QSignalSpy version(&cuenta, &Cuenta::versionCambiada);
        QSignalSpy token(&cuenta, &Cuenta::tokenCambiado);
        // Through the login window, as a web view of the application would hand it back.
        m_hoja->devolver(QUrl(url, QUrl::StrictMode));
        QVERIFY(version.wait());
        // One sign-in announces the version and the token exactly once each.
        QCOMPARE(version.size(), 1);
        QCOMPARE(token.size(), 1);
        QCOMPARE(cuenta.version(), 1);
        QVERIFY(!cuenta.esperandoNavegador());
        QCOMPARE(cuenta.error(), std::nullopt);
        QVERIFY(cuenta.conSesion());
        QCOMPARE(Llavero::leer(m_servicio.base()), cuenta.token());
        // The token is filed under the service's full base address, and nothing else is stored.
        QCOMPARE(m_llavero->entradas().keys(), QStringList {m_servicio.base().toString()});

        // Then the usage report, with the new token.
        QTRY_COMPARE(m_servicio.peticiones(u"app-mac/uso"_s).size(), 1);
        const QJsonObject uso = m_servicio.peticiones(u"app-mac/uso"_s).at(0).toObject();
        QCOMPARE(uso[u"cabeceras"][u"authorization"].toString(), u"Bearer "_s + *cuenta.token());
        QTRY_VERIFY(!m_hoja);
    }

    void laMismaDevolucionDosVecesNoCambiaNada()
    {
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        const QString url = devolucion();
        cuenta.recibir(url);
        QVERIFY(esperarCanje(cuenta));
        const std::optional<QString> token = cuenta.token();
        QVERIFY(token);

        // The first delivery used up the attempt, so the same address is now treated as one nobody
        // asked for, and the session already open is untouched.
        cuenta.recibir(url);
        QCOMPARE(cuenta.error(), std::optional<QString>(noPedido));
        QCOMPARE(cuenta.token(), token);
        QCOMPARE(cuenta.version(), 1);
        QVERIFY(!cuenta.esperandoNavegador());
        // Gives a wrongly started second exchange time to reach the service before counting.
        QTest::qWait(50);
        QCOMPARE(canjes(), 1);
    }

    void unEstadoAjenoNoCambiaNadaMasQueElTexto_data()
    {
        // "%S-" and "%M" are markers too: the first means the own state without its last
        // character, the second the own state with its case changed.
        QTest::addColumn<QString>("estado"); // "%S": the attempt's own state
        QTest::newRow("otro estado") << u"AAAAAAAAAAAAAAAAAAAAAA"_s;
        QTest::newRow("un carácter de más") << u"%Sx"_s;
        QTest::newRow("un carácter de menos") << u"%S-"_s;
        QTest::newRow("otras mayúsculas") << u"%M"_s;
        QTest::newRow("vacío") << QString();
    }
    void unEstadoAjenoNoCambiaNadaMasQueElTexto()
    {
        QFETCH(QString, estado);
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        const QString buena = devolucion();
        const QString propio = QUrlQuery(buena).queryItemValue(u"state"_s);
        // Handled before the replacements, which would otherwise turn "%S-" into the state
        // followed by a dash.
        if (estado == u"%S-")
            estado = propio.chopped(1);
        // Changing case must yield a different text: "aB3" becomes "AB3", but "AB3" is already
        // upper case and so becomes "ab3".
        estado.replace(u"%S"_s, propio)
            .replace(u"%M"_s, propio.toUpper() == propio ? propio.toLower() : propio.toUpper());
        // Stays empty through the rejection, proving that the wait was not ended and restarted.
        QSignalSpy cambios(&cuenta, &Cuenta::esperandoNavegadorCambiado);

        cuenta.recibir(conEstado(buena, estado));
        QCOMPARE(cuenta.error(), std::optional<QString>(noPedido));
        QVERIFY(cuenta.esperandoNavegador());
        QVERIFY(!cuenta.conSesion());
        QCOMPARE(cuenta.version(), 0);
        QTest::qWait(50);
        QCOMPARE(canjes(), 0);
        QVERIFY(m_llavero->entradas().isEmpty());
        QCOMPARE(cambios.size(), 0);

        // The attempt is still pending: the right callback still signs in.
        cuenta.recibir(buena);
        QVERIFY(esperarCanje(cuenta));
        QVERIFY(cuenta.conSesion());
        QCOMPARE(cuenta.version(), 1);
    }

    void unaDevolucionDeUnIntentoAnteriorNoSirve()
    {
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        // Read before the second start, because devolucion() follows m_hoja, which then points to
        // the newer window.
        const QString antigua = devolucion();
        cuenta.iniciarEnNavegador();
        cuenta.recibir(antigua);
        QCOMPARE(cuenta.error(), std::optional<QString>(noPedido));
        QVERIFY(cuenta.esperandoNavegador());
    }

    void elRechazoDelServicioNoEsUnInicioDeSesion()
    {
        // With this hook set before the start, the page's callback is answered like one with a
        // foreign state, and the attempt remains pending.
        m_servicio.gancho("POST", u"inicio"_s, QJsonObject {{"rechazar", true}});
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        cuenta.recibir(devolucion());
        QCOMPARE(cuenta.error(), std::optional<QString>(noPedido));
        QVERIFY(cuenta.esperandoNavegador());
    }

    void unCanjeFallidoMuestraSuError_data()
    {
        QTest::addColumn<QJsonObject>("fallo");
        QTest::addColumn<QString>("texto"); // empty: the network error's own description
        // The expected text joins the HTTP status with the "message" field of the reply body.
        QTest::newRow("500") << QJsonObject {{"ruta", "token"},
                                             {"estado", 500},
                                             {"cuerpo", QJsonObject {{"message", "Caído."}}}}
                             << u"Error 500: Caído."_s;
        // Qt resends once when a kept-alive connection drops before any reply.
        QTest::newRow("sin respuesta")
            << QJsonObject {{"ruta", "token"}, {"cortar", true}, {"veces", 3}} << QString();
    }
    void unCanjeFallidoMuestraSuError()
    {
        QFETCH(QJsonObject, fallo);
        QFETCH(QString, texto);
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        const QString url = devolucion();
        m_servicio.fallar(fallo);
        cuenta.recibir(url);
        // The wait for the browser ends as soon as a valid callback is accepted, before the
        // exchange has an answer.
        QVERIFY(!cuenta.esperandoNavegador());
        QVERIFY(esperarCanje(cuenta));
        QVERIFY(cuenta.error());
        if (!texto.isEmpty())
            QCOMPARE(*cuenta.error(), texto);
        else
            QCOMPARE(*cuenta.error(), ErrorRed(QNetworkReply::RemoteHostClosedError).descripcion());
        QVERIFY(!cuenta.conSesion());
        QCOMPARE(cuenta.version(), 0);
        QVERIFY(m_llavero->entradas().isEmpty());
    }

    void siElLlaveroRechazaElTokenSigueSinSesion()
    {
        // The exchange itself succeeds here; only saving fails. A token that cannot be stored must
        // not open a session, raise the version or trigger the usage report.
        m_llavero->rechazar(true);
        Cuenta cuenta(m_servicio.base());
        cuenta.iniciarEnNavegador();
        cuenta.recibir(devolucion());
        QVERIFY(esperarCanje(cuenta));
        QVERIFY(cuenta.error());
        QVERIFY(cuenta.error()->startsWith(u"El llavero del sistema no guardó la sesión"_s));
        QVERIFY(!cuenta.conSesion());
        QCOMPARE(cuenta.version(), 0);
        QTest::qWait(50);
        QCOMPARE(m_servicio.peticiones(u"app-mac/uso"_s).size(), 0);
    }

    void urlSesionWebSinTokenNoPideNada()
    {
        Cuenta cuenta(m_servicio.base());
        m_servicio.borrarPeticiones();
        QCOMPARE(Tareas::esperar(cuenta.urlSesionWeb(u"inicio"_s)), std::nullopt);
        QCOMPARE(m_servicio.peticiones().size(), 0);
    }

    void urlSesionWebDevuelveLaDireccionFirmada_data()
    {
        QTest::addColumn<std::optional<QString>>("destino");
        QTest::addColumn<QJsonObject>("cuerpo");
        QTest::newRow("con destino")
            << std::optional<QString>(u"pro/guiones"_s) << QJsonObject {{"destino", "pro/guiones"}};
        // A missing destination is sent as an empty object, "{}", not as a null or empty field.
        QTest::newRow("sin destino") << std::optional<QString>() << QJsonObject();
    }
    void urlSesionWebDevuelveLaDireccionFirmada()
    {
        QFETCH(std::optional<QString>, destino);
        QFETCH(QJsonObject, cuerpo);
        Llavero::guardar(m_ana.token, m_servicio.base());
        Cuenta cuenta(m_servicio.base());
        m_servicio.responder({{"metodo", "POST"},
                              {"ruta", "sesion-web"},
                              {"estado", 200},
                              {"cuerpo", QJsonObject {{"url", "https://t.test/pro/sesion?t=1"}}}});
        QCOMPARE(Tareas::esperar(cuenta.urlSesionWeb(destino)),
                 std::optional<QUrl>(QUrl(u"https://t.test/pro/sesion?t=1"_s)));
        const QJsonArray enviadas = m_servicio.peticiones(u"sesion-web"_s);
        QCOMPARE(enviadas.size(), 1);
        const QJsonObject peticion = enviadas.at(0).toObject();
        // Compares the raw body text, so extra fields or a different layout would fail as well.
        QCOMPARE(peticion[u"cuerpo"].toString(),
                 QString::fromUtf8(QJsonDocument(cuerpo).toJson(QJsonDocument::Compact)));
        QCOMPARE(peticion[u"cabeceras"][u"authorization"].toString(), u"Bearer "_s + m_ana.token);
    }

    void urlSesionWebConTokenCaducadoCierraLaSesion()
    {
        Llavero::guardar(m_ana.token, m_servicio.base());
        Cuenta cuenta(m_servicio.base());
        m_servicio.responder({{"metodo", "POST"},
                              {"ruta", "sesion-web"},
                              {"estado", 200},
                              {"cuerpo", QJsonObject {{"url", "https://t.test/"}}}});
        // Makes the token invalid after the account has loaded it, so the account still counts as
        // signed in until this request. The result is an empty value and not an error, and the
        // token is also removed from the keychain.
        m_servicio.gancho("POST", u"tokens/revocar"_s, QJsonObject {{"token", m_ana.token}});
        QSignalSpy token(&cuenta, &Cuenta::tokenCambiado);
        QCOMPARE(Tareas::esperar(cuenta.urlSesionWeb(u"inicio"_s)), std::nullopt);
        QVERIFY(!cuenta.conSesion());
        QCOMPARE(token.size(), 1);
        QCOMPARE(Llavero::leer(m_servicio.base()), std::nullopt);
    }

    void urlSesionWebPasaLosDemasErrores()
    {
        Llavero::guardar(m_ana.token, m_servicio.base());
        Cuenta cuenta(m_servicio.base());
        m_servicio.fallar({{"ruta", "sesion-web"}, {"estado", 500}});
        // Unlike an expired token, a 500 reaches the caller as an ErrorAPI and leaves both the
        // session and the stored token in place.
        const auto error = Tareas::error<ErrorAPI>(cuenta.urlSesionWeb(std::nullopt));
        QVERIFY(error);
        QCOMPARE(error->estado(), 500);
        QVERIFY(cuenta.conSesion());
        QCOMPARE(Llavero::leer(m_servicio.base()), std::optional<QString>(m_ana.token));
    }

private:
    // Login windows that the test drives; tests that install another factory put this one back.
    void usarHojasDePrueba()
    {
        m_anfitrion.hojas = [this] {
            auto hoja = std::make_unique<HojaPrueba>();
            // Noted before the unique_ptr is returned, since ownership then passes to the caller.
            m_hoja = hoja.get();
            return hoja;
        };
    }
};

// The moc include that follows is required because a class with Q_OBJECT is defined in this source
// file and not in a header.
REGISTRAR_PRUEBA_SIN_GUI(tst_Cuenta)
#include "tst_Cuenta.moc"
