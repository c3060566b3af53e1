#include "ServicioPrueba.h"
#include "Tareas.h"

#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/Navegacion.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "inicio/Biblioteca.h"
#include "plataforma/HojaNavegador.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The desktop as the person's machine has it, for this test: the browser loads the service's
// authorization page, which answers with a redirect to "tavorline://auth?…"; the browser hands
// that address to the desktop, which launches the application with it, as the desktop entry's
// "Exec=tavorline-dravelin %U" says. That second launch finds the running application and
// forwards the address to it.
class Escritorio : public QObject
{
    Q_OBJECT

public:
    QProcessEnvironment entorno;
    QStringList devoluciones;
    QList<int> salidas;

public Q_SLOTS:
    // What `QDesktopServices::openUrl` calls for "http" addresses while this is installed.
    void abrir(const QUrl &url)
    {
        QNetworkRequest peticion(url);
        peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *respuesta = m_red.get(peticion);
        connect(respuesta, &QNetworkReply::finished, this, [this, respuesta] {
            respuesta->deleteLater();
            const QString destino = QString::fromUtf8(respuesta->rawHeader("Location"));
            devoluciones.append(destino);
            if (destino.startsWith(u"tavorline:"))
                lanzar(destino);
        });
    }

private:
    // Not waited for here: the running instance in this very process answers the forwarding.
    void lanzar(const QString &direccion)
    {
        auto *proceso = new QProcess(this);
        proceso->setProcessEnvironment(entorno);
        proceso->setProcessChannelMode(QProcess::ForwardedChannels);
        connect(proceso, &QProcess::finished, this,
                [this, proceso](int codigo, QProcess::ExitStatus estado) {
                    salidas.append(estado == QProcess::NormalExit ? codigo : -1);
                    proceso->deleteLater();
                });
        proceso->start(QStringLiteral(DRAVELIN_EJECUTABLE), {direccion});
    }

    QNetworkAccessManager m_red;
};

} // namespace

// The README's way to try the cloud features without the online service: the stand-in service
// started by hand on loopback with a person to sign in, the application pointed at it through
// its settings file, and the sign-in completed through the application's own "tavorline://"
// link as a second launch forwards it. Then a script is made on that service and read back.
class tst_ServicioLocal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_casa;
    ServicioPrueba m_servicio;
    Escritorio m_escritorio;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        // A machine of its own: home, settings, data and the runtime folder where the running
        // instance listens, shared with the second launch.
        const QString config = m_casa.filePath(u"config"_s);
        const QString ejecucion = m_casa.filePath(u"ejecucion"_s);
        QVERIFY(QDir().mkpath(config) && QDir().mkpath(ejecucion));
        QFile::setPermissions(ejecucion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", m_casa.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_casa.filePath(u"datos"_s).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_casa.filePath(u"cache"_s).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", ejecucion.toLocal8Bit());
        QCoreApplication::setOrganizationName(u"Tavorline"_s);
        QCoreApplication::setApplicationName(u"Tavorline Dravelin"_s);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);

        // 1. The stand-in service, with a person its authorization page signs in.
        QVERIFY2(m_servicio.iniciar({u"--usuario"_s, u"Ana"_s}), qPrintable(m_servicio.error()));

        // 2. The application pointed at it: the "servidor" line of its settings file.
        QFile ajustes(config + u"/Tavorline/Tavorline Dravelin.conf"_s);
        QVERIFY(QDir().mkpath(QFileInfo(ajustes).path()));
        QVERIFY(ajustes.open(QIODevice::WriteOnly));
        ajustes.write("[General]\nservidor=" + m_servicio.base().toString().toUtf8() + "\n");
        ajustes.close();
        QCOMPARE(QSettings().value(u"servidor"_s).toString(), m_servicio.base().toString());

        // The application's own login window (the user's browser), with the keychain in memory.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        Cuenta::usarHojas([] { return std::make_unique<HojaNavegador>(); });
        m_escritorio.entorno = QProcessEnvironment::systemEnvironment();
        m_escritorio.entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QDesktopServices::setUrlHandler(u"http"_s, &m_escritorio, "abrir");
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(u"http"_s);
        m_servicio.detener();
    }

    // 3. First start: "Iniciar sesión" on the welcome opens the service's page in the browser;
    // its answer comes back through the "tavorline://" link and a second launch, and signs the
    // person in. A new script then goes to the service, which has it for that person.
    void iniciarSesionYCrearUnGuionEnElServicioLocal()
    {
        InstanciaUnica instancia;
        QVERIFY(instancia.escuchar());
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Cuenta &cuenta = Cuenta::shared();
        QCOMPARE(cuenta.servidor(), m_servicio.base());
        QVERIFY(!cuenta.conSesion());

        auto *bienvenida = ventana.findChild<QWidget *>(u"bienvenidaApp"_s);
        QVERIFY(bienvenida);
        auto *iniciar = bienvenida->findChild<QPushButton *>(u"iniciar"_s);
        QVERIFY(iniciar && iniciar->isVisible());
        QTest::mouseClick(iniciar, Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(cuenta.conSesion(), 30000);
        QCOMPARE(m_escritorio.devoluciones.size(), 1);
        QVERIFY(m_escritorio.devoluciones.first().startsWith(u"tavorline://auth"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.salidas, QList<int>({0}), 15000);
        QCOMPARE(cuenta.error(), std::nullopt);
        const Usuario yo = Tareas::esperar(cuenta.cliente().yo());
        QCOMPARE(yo.nombre, u"Ana"_s);

        QTRY_VERIFY_WITH_TIMEOUT(!Biblioteca::shared().cargando(), 10000);
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QTest::keyClick(&ventana, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(Navegacion::shared().guion().has_value(), 10000);
        const QString codigo = *Navegacion::shared().guion();
        QVERIFY2(!codigo.startsWith(u"archivo:"_s), qPrintable(codigo));

        // Read back: the service lists it among the person's scripts, and holds it as theirs.
        const QList<GuionResumen> suyos = Tareas::esperar(cuenta.cliente().guiones());
        QVERIFY(std::any_of(suyos.cbegin(), suyos.cend(),
                            [&codigo](const GuionResumen &guion) { return guion.id == codigo; }));
        const QJsonObject guardado = m_servicio.gancho("GET", u"guiones/"_s + codigo).toObject();
        QCOMPARE(guardado.value(u"dueno"_s).toInteger(), yo.id);
    }
};

QTEST_MAIN(tst_ServicioLocal)

#include "tst_ServicioLocal.moc"
