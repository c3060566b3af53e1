/*
 * Tests how the chosen script, web editing and a pending import move together in Navegacion, what
 * Recientes writes to the settings as scripts are opened, and how VentanaPrincipal swaps its
 * central widget in response. The first tests drive a Navegacion of their own, while the window
 * test changes Navegacion::shared(), which the window follows. They share the application's
 * QSettings, kept in a temporary folder. init() empties those settings and puts the shared object
 * back to its start before each test function and data row.
 */
#include "almacen/Biblioteca.h"
#include "almacen/Navegacion.h"
#include "almacen/Recientes.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/EditorNativo.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

class tst_Navegacion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

    // The clock has moved past the last recorded time.
    static void pasaElTiempo() { QThread::msleep(5); }

private Q_SLOTS:
    // Format, path and names have to be set before the first QSettings() is made, since a
    // default-constructed one takes them at construction. The file then lands in the temporary
    // folder and not among the user's own settings.
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_Navegacion"_s);
        // The main window reads the account; no keychain of the machine is touched.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        // The editors these tests open talk to a closed loopback port, never to the service.
        QSettings().setValue(u"servidor"_s, u"http://127.0.0.1:9"_s);
        // Checked here because init() clears the settings, this address included, before the first
        // test runs.
        QCOMPARE(Cuenta::shared().servidor(), QUrl(u"http://127.0.0.1:9"_s));
    }
    void init()
    {
        Navegacion::shared().setGuion(std::nullopt);
        Navegacion::shared().setWeb(false);
        Navegacion::shared().setAccionWebPendiente(std::nullopt);
        Navegacion::shared().setImportarAlAbrir(std::nullopt);
        // Comes last, so that whatever the setters above may store goes too and the test starts
        // with no recents.
        QSettings().clear();
    }

    void elMismoGuionDosVecesSeAnotaUnaSola()
    {
        Navegacion navegacion;
        QSignalSpy cambios(&navegacion, &Navegacion::guionCambiado);
        navegacion.setGuion(u"abc123"_s);
        const QMap<QString, QDateTime> primera = Recientes::leer();
        QCOMPARE(primera.keys(), QStringList {u"abc123"_s});

        // Web editing is switched on and time passes before the repeat: handling the same script
        // as a new one would end web editing, emit again or give the entry a later date.
        navegacion.setWeb(true);
        pasaElTiempo();
        navegacion.setGuion(u"abc123"_s);
        QCOMPARE(cambios.size(), 1);
        QVERIFY(navegacion.web());
        QCOMPARE(Recientes::leer(), primera);
    }

    void otroGuionTerminaLaEdicionWebYSeAnota()
    {
        Navegacion navegacion;
        navegacion.setGuion(u"a"_s);
        navegacion.setAccionWebPendiente(u"exportar-pdf"_s);
        navegacion.setWeb(true);
        pasaElTiempo();
        // Made after setWeb(true), so the one signal counted is the switch-off caused by the new
        // script.
        QSignalSpy web(&navegacion, &Navegacion::webCambiado);

        // A script on disk is named by archivo: and its path; the file need not exist to be chosen
        // or recorded.
        const QString local = u"archivo:"_s + m_carpeta.filePath(u"Mi guion.guion"_s);
        navegacion.setGuion(local);
        QCOMPARE(navegacion.guion(), std::optional<QString>(local));
        QVERIFY(!navegacion.web());
        QCOMPARE(web.size(), 1);
        // The pending action belongs to whoever wrote it; a change of script leaves it alone.
        QCOMPARE(navegacion.accionWebPendiente(), std::optional<QString>(u"exportar-pdf"_s));
        const QMap<QString, QDateTime> recientes = Recientes::leer();
        QCOMPARE(recientes.size(), 2);
        // Needs the pause above: with both dates in the same millisecond the strict comparison
        // would fail.
        QVERIFY(recientes.value(local) > recientes.value(u"a"_s));
    }

    // Going home is setGuion() with no value. The whole map is compared, dates included, so
    // neither a new entry nor a fresh date for the script just left would pass.
    void volverAlInicioTerminaLaEdicionWebSinAnotar()
    {
        Navegacion navegacion;
        navegacion.setGuion(u"a"_s);
        navegacion.setWeb(true);
        const QMap<QString, QDateTime> antes = Recientes::leer();
        pasaElTiempo();
        navegacion.setGuion(std::nullopt);
        QVERIFY(!navegacion.web());
        QCOMPARE(Recientes::leer(), antes);
    }

    void unaImportacionPendienteSigueAlCambiarDeGuion()
    {
        Navegacion navegacion;
        const Navegacion::Importacion importacion {u"pdf"_s, QUrl::fromLocalFile(u"/tmp/x.pdf"_s)};
        navegacion.setImportarAlAbrir(importacion);
        navegacion.setGuion(u"nuevo"_s);
        QCOMPARE(navegacion.importarAlAbrir(), std::optional(importacion));
    }

    // The loop adds maximo - 1 entries, which with z-viejo fill the list exactly. Dates grow with
    // i, so g01 at inicio + 1 s is the second oldest. a-nuevo then makes one too many: z-viejo
    // goes, though it is the last key in order, and g01 stays, so just one entry was dropped.
    void losRecientesGuardanCuarentaYSueltanElMasViejo()
    {
        const QDateTime inicio = QDateTime::currentDateTimeUtc().addDays(-1);
        // The oldest is not the first key in order: the one dropped is chosen by date.
        Recientes::anotar(u"z-viejo"_s, inicio);
        for (int i = 1; i < Recientes::maximo; ++i)
            Recientes::anotar(u"g%1"_s.arg(i, 2, 10, QChar(u'0')), inicio.addSecs(i));
        QCOMPARE(Recientes::leer().size(), Recientes::maximo);

        // Opening one already there moves its date and drops nothing.
        Recientes::anotar(u"g05"_s, inicio.addSecs(1000));
        QCOMPARE(Recientes::leer().size(), Recientes::maximo);
        QCOMPARE(Recientes::leer().value(u"g05"_s), inicio.addSecs(1000));

        Recientes::anotar(u"a-nuevo"_s, inicio.addSecs(2000));
        const QMap<QString, QDateTime> recientes = Recientes::leer();
        QCOMPARE(recientes.size(), Recientes::maximo);
        QVERIFY(!recientes.contains(u"z-viejo"_s));
        QVERIFY(recientes.contains(u"a-nuevo"_s));
        QVERIFY(recientes.contains(u"g01"_s));
    }

    void unValorGuardadoAjenoCuentaComoVacio_data()
    {
        QTest::addColumn<QVariant>("guardado");
        QTest::newRow("texto") << QVariant(u"no es un diccionario"_s);
        // One bad date spoils the whole map: the valid entry a is not kept either.
        QTest::newRow("fecha no válida") << QVariant(
            QVariantMap {{u"a"_s, QDateTime::currentDateTimeUtc()}, {u"b"_s, u"ayer"_s}});
    }
    void unValorGuardadoAjenoCuentaComoVacio()
    {
        QFETCH(QVariant, guardado);
        QSettings().setValue(u"recientes"_s, guardado);
        QVERIFY(Recientes::leer().isEmpty());
        // Recording over the foreign value replaces it, so x is the sole key left.
        Recientes::anotar(u"x"_s);
        QCOMPARE(Recientes::leer().keys(), QStringList {u"x"_s});
    }

    // After each change of script or mode the central widget is read at once, with no event loop
    // in between, so the window has to swap it within the call that changes Navegacion::shared().
    void laVentanaPrincipalSigueLaNavegacion()
    {
        VentanaPrincipal ventana;
        QCOMPARE(ventana.objectName(), u"principal"_s);
        QCOMPARE(ventana.size(), QSize(1180, 820));
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        QCOMPARE(ventana.minimumSize(), QSize(900, 600));

        // Nothing chosen: the home window and the reload button, which reloads the library.
        QCOMPARE(ventana.centralWidget()->objectName(), u"inicio"_s);
        QCOMPARE(ventana.identidad(), QString());
        QVERIFY(ventana.accionActualizar()->isVisible());
        QVERIFY(ventana.accionActualizar()->isEnabled());
        QSignalSpy cargas(&Biblioteca::shared(), &Biblioteca::cargada);
        ventana.accionActualizar()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!cargas.isEmpty(), 10000);
        QVERIFY(!ventana.accionGuiones()->isVisible());

        // A script: its editor, which names it, and the way back.
        Navegacion::shared().setGuion(u"abc123"_s);
        QWidget *editor = ventana.centralWidget();
        QCOMPARE(editor->objectName(), u"editorNativo"_s);
        QCOMPARE(qobject_cast<EditorNativo *>(editor)->sesion().codigo(), u"abc123"_s);
        QCOMPARE(ventana.identidad(), u"abc123"_s);
        QVERIFY(ventana.accionGuiones()->isVisible());
        QCOMPARE(ventana.accionGuiones()->toolTip(), u"Volver a tus guiones"_s);
        QVERIFY(!ventana.accionActualizar()->isVisible());

        // The same script again keeps the editor and its state.
        const QPointer<QWidget> mismo(editor);
        Navegacion::shared().setGuion(u"abc123"_s);
        // mismo turns null if the editor is destroyed, so a new editor that happened to reuse its
        // address could not pass for the old one.
        QCOMPARE(ventana.centralWidget(), mismo.data());

        // Web editing replaces the native editor.
        Navegacion::shared().setWeb(true);
        QCOMPARE(ventana.centralWidget()->objectName(), u"editorWeb"_s);
        QCOMPARE(ventana.identidad(), u"web-abc123"_s);
        // Waited for, as the old editor may be deleted only once the event loop runs.
        QTRY_VERIFY(mismo.isNull());

        // Another script opens natively.
        Navegacion::shared().setGuion(u"otro"_s);
        QCOMPARE(ventana.centralWidget()->objectName(), u"editorNativo"_s);
        QCOMPARE(qobject_cast<EditorNativo *>(ventana.centralWidget())->sesion().codigo(),
                 u"otro"_s);

        // "Guiones" goes home.
        ventana.accionGuiones()->trigger();
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QCOMPARE(ventana.centralWidget()->objectName(), u"inicio"_s);
    }

    // close() returns false when the window refuses the close event: it stays up and emits
    // cierrePedido, leaving the decision to whoever listens.
    void cerrarLaVentanaPideSalirSinCerrarla()
    {
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QSignalSpy pedido(&ventana, &VentanaPrincipal::cierrePedido);
        QVERIFY(!ventana.close());
        QCOMPARE(pedido.size(), 1);
        QVERIFY(ventana.isVisible());
    }
};

REGISTRAR_PRUEBA(tst_Navegacion)

#include "tst_Navegacion.moc"
