#include "almacen/Navegacion.h"
#include "menus/Actualizaciones.h"
#include "aplicacion/Delegado.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/EditorNativo.h"
#include "servicio/AnfitrionCuenta.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"
#include "sesion/SesionGuion.h"
#include "sesion/SesionesAbiertas.h"

#include "NavegadorPrueba.h"
#include "ServicioPrueba.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One open script in the quit negotiation: it answers after a short wait, as a script that
// flushes its editor or waits for its sends does, and records that it was asked.
struct Participante
{
    QString nombre;
    bool respuesta = true;
    QStringList *preguntas = nullptr;
    QObject sesion {};

    SesionesAbiertas::AlSalir alSalir()
    {
        return [this]() -> QCoro::Task<bool> {
            preguntas->append(nombre);
            QTimer reloj;
            reloj.start(20ms);
            co_await reloj;
            co_return respuesta;
        };
    }
};

QMessageBox *alerta()
{
    const auto abiertas = QApplication::topLevelWidgets();
    for (QWidget *ventana : abiertas) {
        if (auto *caja = qobject_cast<QMessageBox *>(ventana); caja && caja->isVisible())
            return caja;
    }
    return nullptr;
}

} // namespace

class tst_Delegado : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    QTemporaryDir m_carpeta;
    QTemporaryDir m_ejecucion;
    ServicioPrueba m_servicio;
    QPointer<HojaPrueba> m_hoja;

    // The application itself, launched as the desktop launches it for an address while this
    // process is the running instance: it hands the address over and ends.
    int segundoLanzamiento(const QStringList &argumentos, const QString &carpeta = {})
    {
        QProcess proceso;
        if (!carpeta.isEmpty())
            proceso.setWorkingDirectory(carpeta);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u"XDG_RUNTIME_DIR"_s, m_ejecucion.path());
        entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::ForwardedChannels);
        proceso.start(QStringLiteral(DRAVELIN_EJECUTABLE), argumentos);
        if (!QTest::qWaitFor([&] { return proceso.state() == QProcess::NotRunning; }, 15000)) {
            proceso.kill();
            proceso.waitForFinished();
            return -1;
        }
        return proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QVERIFY(m_ejecucion.isValid());
        // This user's runtime folder, where both launches look for the instance's socket.
        qputenv("XDG_RUNTIME_DIR", m_ejecucion.path().toLocal8Bit());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_Delegado"_s);
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        m_servicio.crearUsuario({{"nombre", "Ana"}});
        QSettings().setValue(u"servidor"_s, m_servicio.base().toString());
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        m_anfitrion.hojas = [this] {
            auto hoja = std::make_unique<HojaPrueba>();
            m_hoja = hoja.get();
            return hoja;
        };
    }
    void cleanupTestCase() { m_servicio.detener(); }

    void sinGuionesAbiertosSaleEnseguida()
    {
        SesionesAbiertas registro;
        Delegado delegado(registro);
        QSignalSpy aceptada(&delegado, &Delegado::salidaAceptada);
        delegado.salir();
        QCOMPARE(aceptada.size(), 1);
        QVERIFY(!delegado.negociando());
    }

    void elPrimeroQueRehusaCancelaYAlSegundoNoSeLePregunta()
    {
        QStringList preguntas;
        Participante primero {u"primero"_s, false, &preguntas};
        Participante segundo {u"segundo"_s, true, &preguntas};
        SesionesAbiertas registro;
        registro.registrar(&primero.sesion, primero.alSalir());
        registro.registrar(&segundo.sesion, segundo.alSalir());
        Delegado delegado(registro);
        QSignalSpy aceptada(&delegado, &Delegado::salidaAceptada);
        QSignalSpy cancelada(&delegado, &Delegado::salidaCancelada);

        delegado.salir();
        QVERIFY(delegado.negociando());
        // A second request while the first script answers does not ask anyone again.
        delegado.salir();
        QVERIFY(cancelada.wait(5000));
        QTest::qWait(60);
        QCOMPARE(preguntas, QStringList {u"primero"_s});
        QCOMPARE(aceptada.size(), 0);
        QCOMPARE(cancelada.size(), 1);
        // Nothing was closed: both scripts are still open.
        QCOMPARE(registro.abiertas(), (QList<QObject *> {&primero.sesion, &segundo.sesion}));

        // A later quit asks again from the first, and goes ahead when both agree.
        primero.respuesta = true;
        preguntas.clear();
        delegado.salir();
        QVERIFY(aceptada.wait(5000));
        QCOMPARE(preguntas, (QStringList {u"primero"_s, u"segundo"_s}));
    }

    void unGuionQueFallaAlResponderCancelaLaSalida()
    {
        QStringList preguntas;
        QObject fallido;
        Participante segundo {u"segundo"_s, true, &preguntas};
        SesionesAbiertas registro;
        registro.registrar(&fallido, []() -> QCoro::Task<bool> {
            QTimer reloj;
            reloj.start(10ms);
            co_await reloj;
            throw std::runtime_error("sin núcleo");
        });
        registro.registrar(&segundo.sesion, segundo.alSalir());
        Delegado delegado(registro);
        QSignalSpy cancelada(&delegado, &Delegado::salidaCancelada);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no pudo responder al salir"_s));
        delegado.salir();
        QVERIFY(cancelada.wait(5000));
        QVERIFY(!delegado.negociando());
        QVERIFY(preguntas.isEmpty());
    }

    void unGuionCerradoMientrasOtroRespondeNoSePregunta()
    {
        QStringList preguntas;
        Participante primero {u"primero"_s, true, &preguntas};
        auto segundo = std::make_unique<Participante>(u"segundo"_s, true, &preguntas);
        SesionesAbiertas registro;
        registro.registrar(&primero.sesion, primero.alSalir());
        registro.registrar(&segundo->sesion, segundo->alSalir());
        Delegado delegado(registro);
        QSignalSpy aceptada(&delegado, &Delegado::salidaAceptada);
        delegado.salir();
        segundo.reset();
        QVERIFY(aceptada.wait(5000));
        QCOMPARE(preguntas, QStringList {u"primero"_s});
        QCOMPARE(registro.abiertas(), QList<QObject *> {&primero.sesion});
    }

    void reiniciarSaleYSoloReiniciaSiSeSale()
    {
        QStringList preguntas;
        Participante unico {u"unico"_s, false, &preguntas};
        SesionesAbiertas registro;
        registro.registrar(&unico.sesion, unico.alSalir());
        Delegado delegado(registro);
        QSignalSpy aceptada(&delegado, &Delegado::salidaAceptada);
        QSignalSpy cancelada(&delegado, &Delegado::salidaCancelada);

        delegado.reiniciar();
        QVERIFY(cancelada.wait(5000));
        QVERIFY(!delegado.reiniciarAlTerminar());

        unico.respuesta = true;
        delegado.reiniciar();
        QVERIFY(aceptada.wait(5000));
        QVERIFY(delegado.reiniciarAlTerminar());
    }

    // The whole application: "Salir" from the menu with two open scripts, the first refusing.
    void salirDelMenuConUnGuionQueRehusaDejaLaAppAbierta()
    {
        InstanciaUnica instancia(m_ejecucion.filePath(u"otra"_s));
        TavorlineDravelinApp app(instancia);
        VentanaPrincipal *ventana = app.principal();
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana));

        QStringList preguntas;
        Participante primero {u"primero"_s, false, &preguntas};
        Participante segundo {u"segundo"_s, true, &preguntas};
        SesionesAbiertas::shared().registrar(&primero.sesion, primero.alSalir());
        SesionesAbiertas::shared().registrar(&segundo.sesion, segundo.alSalir());
        QSignalSpy aceptada(&app.delegado(), &Delegado::salidaAceptada);
        QSignalSpy cancelada(&app.delegado(), &Delegado::salidaCancelada);

        auto *salir = ventana->findChild<QAction *>(u"salir"_s);
        QVERIFY(salir);
        QCOMPARE(salir->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        salir->trigger();
        QVERIFY(cancelada.wait(5000));
        QCOMPARE(preguntas, QStringList {u"primero"_s});
        QCOMPARE(aceptada.size(), 0);
        QVERIFY(ventana->isVisible());

        // Closing the window is a quit request too.
        preguntas.clear();
        QVERIFY(!ventana->close());
        QVERIFY(cancelada.wait(5000));
        QCOMPARE(preguntas, QStringList {u"primero"_s});
        QVERIFY(ventana->isVisible());
    }

    // While the application runs, the desktop launches it again with the browser's answer; the
    // address reaches the account of the running process, which completes the login.
    void unSegundoLanzamientoLlevaLaDireccionALaCuenta()
    {
        InstanciaUnica instancia;
        QCOMPARE(instancia.nombrePorDefecto(), m_ejecucion.filePath(u"tavorline-dravelin"_s));
        QVERIFY(instancia.escuchar());
        TavorlineDravelinApp app(instancia);
        QSignalSpy activacion(&app.delegado(), &Delegado::activacionPedida);
        Cuenta &cuenta = Cuenta::shared();
        QCOMPARE(cuenta.servidor(), m_servicio.base());

        // An address that answers no login of ours reaches the account, which refuses it.
        QCOMPARE(segundoLanzamiento({u"tavorline://auth?code=x&state=y"_s}), 0);
        QTRY_COMPARE(cuenta.error(), std::optional(Cuenta::textoNoPedido()));
        QCOMPARE(activacion.size(), 1);
        QVERIFY(!cuenta.conSesion());

        // Anything else is a file path; one of no script format is refused with the formats the
        // application opens, and nothing is opened.
        QCOMPARE(segundoLanzamiento({u"no es una dirección"_s}), 0);
        QTRY_VERIFY(alerta());
        QCOMPARE(alerta()->text(),
                 u"Tavorline Dravelin abre archivos .guion, .fdx, .fountain y .pdf."_s);
        alerta()->reject();
        QCOMPARE(activacion.size(), 2);
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);

        // The answer to the login the account opened signs the user in.
        cuenta.iniciarEnNavegador();
        QVERIFY(m_hoja);
        const QString devolucion = NavegadorPrueba::redireccion(m_hoja->paginas.constLast());
        QVERIFY(devolucion.startsWith(u"tavorline://auth?"_s));
        QSignalSpy version(&cuenta, &Cuenta::versionCambiada);
        QCOMPARE(segundoLanzamiento({devolucion}), 0);
        // The exchange may finish while this process waits for the second launch to end.
        QTRY_COMPARE_WITH_TIMEOUT(version.size(), 1, 10000);
        QVERIFY(cuenta.conSesion());
        QCOMPARE(cuenta.error(), std::nullopt);
        QCOMPARE(activacion.size(), 3);
    }

    // While the application runs, the desktop launches it again with a script file named
    // relative to another folder: the running instance makes a new local script of it, opens it
    // in the main window and imports the file. A missing file is said to be missing.
    void unSegundoLanzamientoAbreUnArchivoDeGuion()
    {
        QTemporaryDir locales;
        QTemporaryDir otra;
        QSettings().setValue(u"carpetaLocal"_s, locales.path());
        QSettings().setValue(u"modoGuardado"_s, u"local"_s);
        QFile fdx(otra.filePath(u"Acto 1.fdx"_s));
        QVERIFY(fdx.open(QIODevice::WriteOnly));
        fdx.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\">"
                  "<Content><Paragraph Type=\"Scene Heading\"><Text>INT. FARO - NOCHE</Text>"
                  "</Paragraph><Paragraph Type=\"Action\"><Text>Lucas enciende la luz.</Text>"
                  "</Paragraph></Content></FinalDraft>\n");
        fdx.close();

        InstanciaUnica instancia;
        QVERIFY(instancia.escuchar());
        TavorlineDravelinApp app(instancia);
        app.principal()->show();

        QCOMPARE(segundoLanzamiento({u"Acto 1.fdx"_s}, otra.path()), 0);
        const QString nuevo = QDir(locales.path()).filePath(u"Acto 1.guion"_s);
        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(u"archivo:"_s + nuevo));
        auto *editor = qobject_cast<EditorNativo *>(app.principal()->centralWidget());
        QVERIFY(editor);
        QStringList textos;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                textos.clear();
                for (const Renglon &renglon : editor->sesion().renglones())
                    textos.append(renglon.texto());
                return textos == QStringList({u"INT. FARO - NOCHE"_s, u"Lucas enciende la luz."_s});
            }(),
            10000);

        QCOMPARE(segundoLanzamiento({u"Falta.fountain"_s}, otra.path()), 0);
        QTRY_VERIFY(alerta());
        QCOMPARE(alerta()->text(),
                 u"No se encontró «%1»."_s.arg(otra.filePath(u"Falta.fountain"_s)));
        alerta()->reject();
        Navegacion::shared().setGuion(std::nullopt);
        QSettings().remove(u"modoGuardado"_s);
        QSettings().remove(u"carpetaLocal"_s);
    }

    void alTerminarDeLanzarAplicaLaAparienciaYArrancaLosAvisos()
    {
        QSettings().setValue(u"apariencia"_s, u"oscuro"_s);
        m_servicio.borrarPeticiones();
        SesionesAbiertas registro;
        Delegado delegado(registro);
        delegado.alTerminarDeLanzar();
        QCOMPARE(QApplication::style()->name().toLower(), u"fusion"_s);
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 100);
        QVERIFY(Actualizaciones::shared().iniciado());
        // The usage report leaves on the next turn of the event loop.
        QTRY_VERIFY(!m_servicio.peticiones(u"app-mac/uso"_s).isEmpty());

        // Back to the desktop's own appearance.
        QSettings().setValue(u"apariencia"_s, u"sistema"_s);
        delegado.alTerminarDeLanzar();
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 100);
    }
};

REGISTRAR_PRUEBA(tst_Delegado)

#include "tst_Delegado.moc"
