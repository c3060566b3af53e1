// The sync footer: its status line's rules and its widgets against the shared engine and
// account, with the stand-in service and the documents in a temporary folder.
#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Sincronizacion.h"
#include "inicio/PieSincronizacion.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include "ServicioPrueba.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using Datos = PieSincronizacion::Datos;

// The slots work on process-wide objects: the account, the sync engine, the library, the settings
// and the default locale. Whatever a slot changes there is visible to the next one, which is why
// they sign out and put the language back before ending.
class tst_PieSincronizacion : public QObject
{
    Q_OBJECT

    ServicioPrueba m_servicio;
    QTemporaryDir m_casa;

private Q_SLOTS:
    // The order matters. The data folder, settings format, settings path and application names
    // come before the first QSettings object, because a default-constructed one takes its format
    // and location from them. Otherwise the test would read and write the user's own settings.
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_casa.filePath(u"datos"_s)));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_casa.filePath(u"ajustes"_s));
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_PieSincronizacion"_s);
        QSettings().setValue(u"carpetaLocal"_s, m_casa.filePath(u"documentos"_s));
        // The interface in Spanish, whatever the machine's locale.
        QSettings().setValue(u"AppleLanguages"_s, QStringList {u"es"_s});
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        // The address is known only once the service has started, so this cannot move up with the
        // other settings.
        QSettings().setValue(u"servidor"_s, m_servicio.base().toString());
        // Replaces the keyring's store before any slot sets a token.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }

    void cleanupTestCase() { m_servicio.detener(); }

    void laLineaSigueLaPrimeraReglaQueVale_data()
    {
        // The current time is handed to the status line instead of being read from the clock, so
        // the rows give the same text on any day. Noon leaves room for two hours back to fall on
        // the same day.
        const QDateTime ahora(QDate(2026, 3, 10), QTime(12, 0));
        QTest::addColumn<Datos>("datos");
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QString>("linea");
        // All the other conditions hold too, which shows that a missing session outranks them. The
        // later rows fix the rest of the order: syncing, then offline, then unsent changes, and
        // only then the time of the last sync.
        QTest::newRow("sin sesión")
            << Datos {false, true, true, 3, ahora} << ahora << u"Sin sesión en Tavorline"_s;
        // The last sync is this very moment, yet the unsent change is what gets shown. This row
        // and the next cover singular and plural.
        QTest::newRow("uno sin enviar")
            << Datos {true, false, false, 1, ahora} << ahora << u"1 cambio sin enviar"_s;
        QTest::newRow("tres sin enviar")
            << Datos {true, false, false, 3, ahora} << ahora << u"3 cambios sin enviar"_s;
        QTest::newRow("sin conexión gana a la cuenta")
            << Datos {true, false, true, 3, ahora} << ahora << u"Sin conexión"_s;
        QTest::newRow("sincronizando gana a sin conexión")
            << Datos {true, true, true, 3, ahora} << ahora << u"Sincronizando…"_s;
        QTest::newRow("nunca") << Datos {true, false, false, 0, std::nullopt} << ahora
                               << u"Sin sincronizar todavía"_s;
        QTest::newRow("20 s") << Datos {true, false, false, 0, ahora.addSecs(-20)} << ahora
                              << u"Sincronizado hace un momento"_s;
        QTest::newRow("5 min") << Datos {true, false, false, 0, ahora.addSecs(-300)} << ahora
                               << u"Sincronizado hace 5 minutos"_s;
        QTest::newRow("2 horas") << Datos {true, false, false, 0, ahora.addSecs(-7200)} << ahora
                                 << u"Sincronizado hace 2 horas"_s;
        // A full day back reads as "ayer", not as a number of hours.
        QTest::newRow("ayer") << Datos {true, false, false, 0, ahora.addDays(-1)} << ahora
                              << u"Sincronizado ayer"_s;
    }

    void laLineaSigueLaPrimeraReglaQueVale()
    {
        QFETCH(Datos, datos);
        QFETCH(QDateTime, ahora);
        QFETCH(QString, linea);
        QCOMPARE(PieSincronizacion::estado(datos, ahora), linea);
    }

    // The relative time follows the interface's language, not the desktop's locale: a Spanish
    // interface on an English desktop still reads "hace 1 minuto".
    void laHoraRelativaVaEnElIdiomaDeLaInterfaz_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("linea");
        QTest::newRow("español") << u"es"_s << u"Sincronizado hace 1 minuto"_s;
        QTest::newRow("inglés") << u"en"_s << u"Sincronizado 1 minute ago"_s;
    }
    void laHoraRelativaVaEnElIdiomaDeLaInterfaz()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, linea);
        // A default-constructed QLocale copies the current default, so this keeps the one to
        // restore.
        const QLocale antes;
        // The locale is deliberately given the other language: Spanish interface with English
        // locale, and the reverse. If the text followed the locale, both rows would fail.
        QLocale::setDefault(
            QLocale(idioma == u"es" ? QLocale::English : QLocale::Spanish, QLocale::UnitedStates));
        QSettings().setValue(u"AppleLanguages"_s, QStringList {idioma});
        const QDateTime ahora(QDate(2026, 3, 10), QTime(12, 0));
        // The result is stored and checked only after the language and locale are restored. A
        // failing QCOMPARE leaves the function at once, and the slots after it would otherwise
        // inherit the wrong language. Seventy seconds count as one whole minute.
        const QString obtenida
            = PieSincronizacion::estado(Datos {true, false, false, 0, ahora.addSecs(-70)}, ahora);
        QSettings().setValue(u"AppleLanguages"_s, QStringList {u"es"_s});
        QLocale::setDefault(antes);
        QCOMPARE(obtenida, linea);
    }

    void sinSesionOfreceElEnlaceYApagaElBoton()
    {
        Cuenta::shared().setToken(std::nullopt);
        PieSincronizacion pie(Sincronizacion::shared(), Cuenta::shared());
        // Child widgets report isVisible() as false until their window is shown, so the visibility
        // checks below need this.
        pie.show();
        QVERIFY(!pie.findChild<QToolButton *>(u"sincronizar"_s)->isEnabled());
        QVERIFY(pie.findChild<QPushButton *>(u"iniciarSesion"_s)->isVisible());
        QVERIFY(!pie.findChild<QLabel *>(u"estado"_s)->isVisible());

        const ServicioPrueba::Usuario ana = m_servicio.crearUsuario({{u"nombre"_s, u"Ana"_s}});
        Cuenta::shared().setToken(ana.token);
        // The same footer must follow the change of account by itself, and at once: no events are
        // processed between setting the token and this check.
        QVERIFY(pie.findChild<QToolButton *>(u"sincronizar"_s)->isEnabled());
        QVERIFY(!pie.findChild<QPushButton *>(u"iniciarSesion"_s)->isVisible());
        QCOMPARE(pie.findChild<QLabel *>(u"estado"_s)->text(), pie.estado());
        Cuenta::shared().setToken(std::nullopt);
    }

    void conDosLocalesLaAlertaLosCuentaYCancelarSoloRecarga()
    {
        // Starts from an empty folder, so that the alert counts exactly the two documents created
        // next.
        QDir(GuardadoLocal::carpeta()).removeRecursively();
        GuardadoLocal::nuevo(QString(), u"Uno"_s);
        GuardadoLocal::nuevo(QString(), u"Dos"_s);
        const ServicioPrueba::Usuario ana = m_servicio.crearUsuario({{u"nombre"_s, u"Ana"_s}});
        Cuenta::shared().setToken(ana.token);
        PieSincronizacion pie(Sincronizacion::shared(), Cuenta::shared());
        pie.show();
        // Both spies are in place before the click, so no signal it causes is missed.
        QSignalSpy pasos(&Sincronizacion::shared(), &Sincronizacion::sincronizandoCambiado);
        QSignalSpy recargas(&Biblioteca::shared(), &Biblioteca::cargada);

        QString mensaje;
        QStringList botones;
        // The alert is modal and can hold the click inside its own event loop, so code placed
        // after the click could not answer it. The timer keeps firing in that loop and does so
        // from there.
        auto *reloj = new QTimer(this);
        connect(reloj, &QTimer::timeout, this, [&, reloj] {
            auto *alerta = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!alerta)
                return;
            // Stopped before the key press, so that the alert is read and answered only once.
            reloj->stop();
            mensaje = alerta->text();
            for (QAbstractButton *boton : alerta->buttons())
                botones.append(boton->text());
            // Escape triggers the alert's cancel button, which is the answer under test.
            QTest::keyClick(alerta, Qt::Key_Escape);
        });
        reloj->start(10);
        QTest::mouseClick(pie.findChild<QToolButton *>(u"sincronizar"_s), Qt::LeftButton);

        // The reload may arrive after the click has returned, so the test waits up to ten seconds
        // for it.
        QTRY_COMPARE_WITH_TIMEOUT(recargas.size(), 1, 10000);
        QCOMPARE(mensaje, u"¿Subir también tus 2 guiones de «Sólo en este equipo» a Tavorline?"_s);
        QCOMPARE(botones, QStringList({u"Subir todos"_s, u"Sólo sincronizar"_s, u"Cancelar"_s}));
        // Checked after the reload has arrived: cancelling refreshed the library without the
        // engine ever changing its syncing state.
        QCOMPARE(pasos.size(), 0);
        Cuenta::shared().setToken(std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_PieSincronizacion)
#include "tst_PieSincronizacion.moc"
