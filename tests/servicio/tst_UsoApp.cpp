#include "comun/Idioma.h"
#include "comun/TemporizadorContinuo.h"
#include "servicio/CentroNotificaciones.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"
#include "servicio/UsoApp.h"

#include "ServicioPrueba.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/utsname.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Qt Test runs the private slots in declaration order and feeds a slot from the one of the same
// name ending in _data. Helpers that are not tests must therefore stay out of the slots section.
class tst_UsoApp : public QObject
{
    Q_OBJECT

    ServicioPrueba m_servicio;
    // Holds the INI file in place of the user's own settings; the directory is removed when this
    // object is destroyed.
    QTemporaryDir m_ajustes;

    QJsonArray informes() { return m_servicio.peticiones(u"app-mac/uso"_s, u"POST"_s); }
    // The recorded body is text, so it is parsed again here. Text that is not a JSON object gives
    // an empty object, and the comparisons on its keys then fail.
    static QJsonObject cuerpo(const QJsonValue &peticion)
    {
        return QJsonDocument::fromJson(peticion[u"cuerpo"].toString().toUtf8()).object();
    }

    // The running kernel as the kernel itself names it, to compare with what is sent.
    static QString kernel()
    {
        // Zeroed so that a failing uname leaves an empty release, which the check for at least two
        // parts then rejects.
        utsname nombre {};
        uname(&nombre);
        return QString::fromUtf8(nombre.release);
    }

private Q_SLOTS:
    // The order matters: format, path and application names come before the first QSettings
    // object, which takes its file from them, and the service starts before its address is stored.
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_UsoApp"_s);
        QCoreApplication::setApplicationVersion(u"1.4"_s);
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        // The shared account reads its base URL from the settings when first used.
        QSettings().setValue(u"servidor"_s, m_servicio.base().toString());
        // Installed ahead of the first Cuenta::shared() in this class, so the tokens set by the
        // tests go to memory.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QCOMPARE(Cuenta::shared().servidor(), m_servicio.base());
    }
    // Some tests end with a token still set, and the counts below start from zero, so both are
    // cleared before each test.
    void init()
    {
        m_servicio.reiniciar();
        Cuenta::shared().setToken(std::nullopt);
    }
    // Qt Test calls this even after a failed test, so a loop left running cannot add reports to
    // the next test's count.
    void cleanup() { UsoApp::detener(); }
    void cleanupTestCase() { m_servicio.detener(); }

    void unInformeLlevaLosDatosDeEstaInstalacion()
    {
        // With no stored identifier the first report has to create one; the second shows that it
        // is kept and not made anew.
        QSettings().remove(u"instalacion"_s);
        Tareas::esperar(UsoApp::avisar());
        Tareas::esperar(UsoApp::avisar());
        const QJsonArray enviados = informes();
        QCOMPARE(enviados.size(), 2);

        const QJsonObject primero = cuerpo(enviados.at(0));
        const QString id = primero[u"identificador"].toString();
        QVERIFY(
            QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s)
                .match(id)
                .hasMatch());
        QCOMPARE(QSettings().value(u"instalacion"_s).toString(), id);
        QCOMPARE(cuerpo(enviados.at(1))[u"identificador"].toString(), id);
        QCOMPARE(UsoApp::instalacion(), id);

        QCOMPARE(primero[u"version"].toString(), u"1.4"_s);
        QCOMPARE(primero[u"idioma"].toString(), Idioma::actual());
        QVERIFY(primero[u"idioma"] == u"es"_s || primero[u"idioma"] == u"en"_s);
        // This build declares no build number, so the key is left out.
        QVERIFY(!primero.contains(u"build"));
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
        // whole list also catches an extra field.
        QCOMPARE(primero.keys(), (QStringList {"identificador", "idioma", "sistema", "version"}));
    }

    // The expected text is built from the kernel release alone. A release of 6.1.0-13 on Linux
    // gives "Linux 6.1" in the body, but only "Linux 6" in the user agent.
    void elSistemaYElAgenteNombranElSistemaReal()
    {
        const QStringList partes = kernel().split(u'.');
        QVERIFY(partes.size() >= 2);
        QString menor = partes.at(1);
        // Cuts the second part at its first non-digit: a release of 6.1-rc2 yields "1-rc2", which
        // becomes "1". When all are digits, find_if returns the end and nothing is cut.
        menor.truncate(
            int(std::find_if(menor.begin(), menor.end(), [](QChar c) { return !c.isDigit(); })
                - menor.begin()));
#ifdef Q_OS_LINUX
        // Written out because QSysInfo::kernelType() gives "linux" in lower case.
        const QString nombre = u"Linux"_s;
#else
        const QString nombre = QSysInfo::kernelType();
#endif
        const QString sistema = nombre + u' ' + partes.at(0) + u'.' + menor;
        QCOMPARE(UsoApp::sistema(), sistema);
        QVERIFY(!sistema.contains(u"macOS"_s));

        Tareas::esperar(UsoApp::avisar());
        const QJsonValue enviado = informes().at(0);
        QCOMPARE(cuerpo(enviado)[u"sistema"].toString(), sistema);
        QCOMPARE(enviado[u"cabeceras"][u"user-agent"].toString(),
                 u"Tavorline Dravelin/1.4 ("_s + nombre + u' ' + partes.at(0) + u')');
    }

    // An empty optional in the second column means the text is refused. A leading sign is
    // accepted, while a leading blank, dots or an empty text give no number, just as a missing
    // text does.
    void elNumeroDeBuild_data()
    {
        QTest::addColumn<std::optional<QString>>("texto");
        QTest::addColumn<std::optional<qint64>>("build");
        QTest::newRow("123") << std::optional<QString>(u"123"_s) << std::optional<qint64>(123);
        QTest::newRow("con signo") << std::optional<QString>(u"+7"_s) << std::optional<qint64>(7);
        QTest::newRow("negativo") << std::optional<QString>(u"-3"_s) << std::optional<qint64>(-3);
        QTest::newRow("1.2.3") << std::optional<QString>(u"1.2.3"_s) << std::optional<qint64>();
        QTest::newRow("blanco") << std::optional<QString>(u" 1"_s) << std::optional<qint64>();
        QTest::newRow("vacío") << std::optional<QString>(u""_s) << std::optional<qint64>();
        QTest::newRow("ninguno") << std::optional<QString>() << std::optional<qint64>();
    }
    void elNumeroDeBuild()
    {
        QFETCH(std::optional<QString>, texto);
        QFETCH(std::optional<qint64>, build);
        QCOMPARE(UsoApp::build(texto), build);
    }

    // Calls the client directly, since the application under test has no build number to send. The
    // whole text is compared because a number and a string differ only in the quotes: "build":123,
    // not "build":"123". The order of the fields in the initializer is irrelevant, as QJsonObject
    // sorts them.
    void unBuildSeMandaComoEntero()
    {
        const ClienteAPI cliente(m_servicio.base(), std::nullopt);
        Tareas::esperar(cliente.avisarUso(u"id"_s, u"2.0"_s, 123, u"Linux 6.1"_s, u"en"_s));
        QCOMPARE(informes().at(0)[u"cuerpo"].toString(),
                 QString::fromUtf8(QJsonDocument(QJsonObject {{"identificador", "id"},
                                                              {"version", "2.0"},
                                                              {"sistema", "Linux 6.1"},
                                                              {"idioma", "en"},
                                                              {"build", 123}})
                                       .toJson(QJsonDocument::Compact)));
    }

    void sinVersionSeMandaCero()
    {
        QCoreApplication::setApplicationVersion(QString());
        QCOMPARE(UsoApp::version(), u"0"_s);
        // The version belongs to the whole process, so the value set in initTestCase is put back
        // for the tests that follow.
        QCoreApplication::setApplicationVersion(u"1.4"_s);
        QCOMPARE(UsoApp::version(), u"1.4"_s);
    }

    void elTokenVaSoloConSesion()
    {
        const ServicioPrueba::Usuario ana = m_servicio.crearUsuario();
        // Sent while init() has left the account without a token, so it must come before setToken
        // for the first recorded request to be the anonymous one.
        Tareas::esperar(UsoApp::avisar());
        Cuenta::shared().setToken(ana.token);
        Tareas::esperar(UsoApp::avisar());
        const QJsonArray enviados = informes();
        QCOMPARE(enviados.size(), 2);
        QVERIFY(!enviados.at(0)[u"cabeceras"].toObject().contains(u"authorization"));
        QCOMPARE(enviados.at(1)[u"cabeceras"][u"authorization"].toString(),
                 u"Bearer "_s + ana.token);
    }

    // The 401 row matters most: even when the service refuses the token, a report must not sign
    // the account out.
    void losFallosSeDescartan_data()
    {
        QTest::addColumn<QJsonObject>("fallo");
        QTest::newRow("500") << QJsonObject {{"ruta", "app-mac/uso"}, {"estado", 500}};
        QTest::newRow("404") << QJsonObject {{"ruta", "app-mac/uso"}, {"estado", 404}};
        QTest::newRow("401") << QJsonObject {{"ruta", "app-mac/uso"}, {"estado", 401}};
        QTest::newRow("sin respuesta")
            << QJsonObject {{"ruta", "app-mac/uso"}, {"cortar", true}, {"veces", 3}};
    }
    void losFallosSeDescartan()
    {
        QFETCH(QJsonObject, fallo);
        Cuenta::shared().setToken(u"caducado"_s);
        m_servicio.fallar(fallo);
        Tareas::esperar(UsoApp::avisar());
        // A lost report does nothing to the account.
        QCOMPARE(Cuenta::shared().token(), std::optional<QString>(u"caducado"_s));
    }

    void un426AvisaDeLaActualizacion()
    {
        // A spy counts only signals emitted after it is built, so it has to exist before the
        // report is sent.
        QSignalSpy aviso(&CentroNotificaciones::shared(),
                         &CentroNotificaciones::tavorlineDebeActualizarse);
        m_servicio.fallar({{"ruta", "app-mac/uso"}, {"estado", 426}});
        Tareas::esperar(UsoApp::avisar());
        QCOMPARE(aviso.size(), 1);
    }

    // The loop's wait: the armed clock under the application object, once the report before it
    // has ended; null while no wait is armed. The tests end the wait by hand, so no interval of
    // real time decides what they see.
    static QPointer<TemporizadorContinuo> esperaArmada()
    {
        // The search covers all descendants of the application object, and an inactive clock is
        // passed over. The QPointer returned turns null if the loop later destroys its clock.
        const auto relojes = QCoreApplication::instance()->findChildren<TemporizadorContinuo *>();
        for (TemporizadorContinuo *reloj : relojes) {
            if (reloj->activo())
                return reloj;
        }
        return nullptr;
    }

    // A report of our own, waited for to its reply: one the loop had started before it goes to
    // the same stand-in ahead of it, so the count taken afterwards includes that one as well.
    void esperarLoEnviado()
    {
        // With one report recorded, the call must leave exactly two; a stray one from a loop that
        // should be silent would make three.
        const qsizetype antes = informes().size();
        Tareas::esperar(UsoApp::avisar());
        QCOMPARE(informes().size(), antes + 1);
    }

    void elBucleInformaEnSeguidaYLuegoCadaIntervalo()
    {
        UsoApp::iniciar();
        QTRY_COMPARE(informes().size(), 1);
        // The next report waits for the interval, however long the machine takes meanwhile.
        QTRY_VERIFY(esperaArmada());
        QCOMPARE(informes().size(), 1);

        // Emitting the signal stands in for the interval running out. Each emission follows a
        // QTRY_VERIFY that a wait is armed, because esperaArmada() would otherwise return null and
        // be dereferenced.
        Q_EMIT esperaArmada()->vencido();
        QTRY_COMPARE(informes().size(), 2);
        QTRY_VERIFY(esperaArmada());
        // Even a failed report keeps the loop going.
        m_servicio.fallar({{"ruta", "app-mac/uso"}, {"estado", 500}});
        Q_EMIT esperaArmada()->vencido();
        // The failed report is recorded too and counts as the third; the fourth then shows that
        // the loop went on.
        QTRY_COMPARE(informes().size(), 3);
        QTRY_VERIFY(esperaArmada());
        Q_EMIT esperaArmada()->vencido();
        QTRY_COMPARE(informes().size(), 4);
        QTRY_VERIFY(esperaArmada());
        QCOMPARE(informes().size(), 4);
    }

    void iniciarOtraVezReemplazaElBucle()
    {
        // The first loop is cancelled before its first turn and sends nothing.
        UsoApp::iniciar();
        // No events are processed between the two calls, so the first loop gets no turn.
        UsoApp::iniciar();
        QTRY_COMPARE(informes().size(), 1);
        QTRY_VERIFY(esperaArmada());
        esperarLoEnviado();
        QCOMPARE(informes().size(), 2);

        // A running loop, once replaced, sends nothing more even when its wait ends; the new
        // one reports at once.
        const QPointer<TemporizadorContinuo> vieja = esperaArmada();
        UsoApp::iniciar();
        // Replacing the loop may already have destroyed the old clock, in which case there is
        // nothing left to fire.
        if (vieja)
            Q_EMIT vieja->vencido();
        QTRY_COMPARE(informes().size(), 3);
        QTRY_VERIFY(esperaArmada());
        // Holds whether the old clock still exists or its pointer has become null, since the wait
        // just checked is not null.
        QVERIFY(esperaArmada() != vieja);
        esperarLoEnviado();
        QCOMPARE(informes().size(), 4);

        // A stopped loop sends nothing more either.
        const QPointer<TemporizadorContinuo> ultima = esperaArmada();
        UsoApp::detener();
        // Checked without running the event loop, so detener() must disarm the wait before it
        // returns.
        QVERIFY(!esperaArmada());
        if (ultima)
            Q_EMIT ultima->vencido();
        esperarLoEnviado();
        // The total is two loop reports, one from each loop that got to run, plus three sent by
        // esperarLoEnviado().
        QCOMPARE(informes().size(), 5);
    }
};

// The class is declared in a source file, so its moc code has to be included below, after the full
// definition.
REGISTRAR_PRUEBA_SIN_GUI(tst_UsoApp)
#include "tst_UsoApp.moc"
