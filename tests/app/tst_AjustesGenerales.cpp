/*
 * Exercises the general settings view by finding its widgets by object name, operating them, and
 * checking the stored settings, the requests a local test service received, and the application's
 * look. The settings, the account token and the style and palette are shared by the whole process,
 * so they are redirected once at the start and the ones most tests touch are reset before each
 * test. A test writes the settings it needs before it builds the view, because the view takes its
 * starting state from them.
 */
#include "ajustes/AjustesGenerales.h"
#include "ajustes/Apariencia.h"
#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include "ServicioPrueba.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_AjustesGenerales : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;
    ServicioPrueba m_servicio;

    // Reads through a new QSettings, so the tests see what was stored and not what the combo box
    // shows.
    static QStringList idiomaGuardado()
    {
        return QSettings().value(u"AppleLanguages"_s).toStringList();
    }

    // Picks a language as a user would. setCurrentIndex() alone does not emit activated(), which
    // Qt keeps for user choices, so it is emitted by hand. It is emitted even when the index does
    // not change, which lets a test choose the current language again.
    static void elegir(QComboBox *idioma, const QString &nombre)
    {
        const int indice = idioma->findText(nombre);
        QVERIFY(indice >= 0);
        idioma->setCurrentIndex(indice);
        Q_EMIT idioma->activated(indice);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        // Format, path and both names must be set before the first QSettings(), which finds its
        // file from them: here TavorlinePruebas/tst_AjustesGenerales.ini inside the temporary
        // folder.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_AjustesGenerales"_s);
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        // The address can be stored only once the service has started.
        QSettings().setValue(u"servidor"_s, m_servicio.base().toString());
        // Installed before init() first touches the account token, so the tests' tokens go to this
        // store.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }
    void init()
    {
        // The settings go first and the look is applied after them: the style and palette belong
        // to the application and would otherwise carry over from the previous test.
        QSettings().remove(u"AppleLanguages"_s);
        QSettings().remove(u"apariencia"_s);
        Apariencia::aplicar();
        m_servicio.reiniciar();
        Cuenta::shared().setToken(std::nullopt);
    }
    void cleanupTestCase() { m_servicio.detener(); }

    // The first preferred language decides, whatever its region: "en-GB" shows English. One that
    // is neither English nor Spanish shows Español, even when English comes second, as in the "fr"
    // row.
    void elIdiomaEmpiezaPorElElegido_data()
    {
        QTest::addColumn<QStringList>("preferidos");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("en-GB") << QStringList {u"en-GB"_s, u"es"_s} << u"English"_s;
        QTest::newRow("en") << QStringList {u"en"_s} << u"English"_s;
        QTest::newRow("fr") << QStringList {u"fr"_s, u"en"_s} << u"Español"_s;
        QTest::newRow("es-MX") << QStringList {u"es-MX"_s} << u"Español"_s;
    }
    void elIdiomaEmpiezaPorElElegido()
    {
        QFETCH(QStringList, preferidos);
        QFETCH(QString, mostrado);
        QSettings().setValue(u"AppleLanguages"_s, preferidos);
        AjustesGenerales ajustes;
        QCOMPARE(ajustes.width(), AjustesGenerales::ancho);
        QCOMPARE(ajustes.findChild<QComboBox *>(u"idioma"_s)->currentText(), mostrado);
        // The view is not shown here, so isVisible() would be false in any case. isVisibleTo()
        // tells whether the widget would appear once its parent does.
        QVERIFY(!ajustes.findChild<QWidget *>(u"reinicio"_s)->isVisibleTo(&ajustes));
    }

    // Runs signed in, with Spanish stored, through three choices: the same language, another one,
    // and back. The request counts are cumulative, so they go 0, 1, 2.
    void cambiarElIdiomaLoGuardaLoInformaYOfreceReiniciar()
    {
        const ServicioPrueba::Usuario ana = m_servicio.crearUsuario({{"nombre", "Ana"}});
        Cuenta::shared().setToken(ana.token);
        QSettings().setValue(u"AppleLanguages"_s, QStringList {u"es"_s});
        AjustesGenerales ajustes;
        auto *idioma = ajustes.findChild<QComboBox *>(u"idioma"_s);
        QWidget *reinicio = ajustes.findChild<QWidget *>(u"reinicio"_s);

        // The language already chosen: nothing is written, told or offered.
        elegir(idioma, u"Español"_s);
        // Gives a mistaken request time to arrive; a zero counted straight after the choice would
        // prove nothing.
        QTest::qWait(50);
        QVERIFY(!reinicio->isVisibleTo(&ajustes));
        QCOMPARE(m_servicio.peticiones(u"yo"_s, u"PATCH"_s).size(), 0);

        elegir(idioma, u"English"_s);
        QCOMPARE(idiomaGuardado(), QStringList {u"en"_s});
        QVERIFY(reinicio->isVisibleTo(&ajustes));
        // The setting is there as soon as the choice is made, but the request reaches the service
        // later, hence the retry.
        QTRY_COMPARE(m_servicio.peticiones(u"yo"_s, u"PATCH"_s).size(), 1);
        // The body is compared as text, so it must be compact JSON with this one key.
        QCOMPARE(m_servicio.peticiones(u"yo"_s, u"PATCH"_s).at(0)[u"cuerpo"].toString(),
                 u"{\"idioma\":\"en\"}"_s);

        // Back again: written and told too, and the offer stays.
        elegir(idioma, u"Español"_s);
        QCOMPARE(idiomaGuardado(), QStringList {u"es"_s});
        QVERIFY(reinicio->isVisibleTo(&ajustes));
        QTRY_COMPARE(m_servicio.peticiones(u"yo"_s, u"PATCH"_s).size(), 2);

        // The button only has to emit the signal; whoever listens to it does the restarting.
        QSignalSpy reinicioPedido(&ajustes, &AjustesGenerales::reinicioPedido);
        ajustes.findChild<QPushButton *>(u"reiniciar"_s)->click();
        QCOMPARE(reinicioPedido.size(), 1);
    }

    void sinSesionElCambioDeIdiomaSeQuedaAqui()
    {
        QSettings().setValue(u"AppleLanguages"_s, QStringList {u"es"_s});
        AjustesGenerales ajustes;
        elegir(ajustes.findChild<QComboBox *>(u"idioma"_s), u"English"_s);
        // The service refuses the unsigned report; the choice stands all the same.
        QTRY_COMPARE(m_servicio.peticiones(u"yo"_s, u"PATCH"_s).size(), 1);
        // The request has arrived, but its refusal may still be on the way back; the wait lets it
        // reach the view before the choice is checked again.
        QTest::qWait(50);
        QCOMPARE(idiomaGuardado(), QStringList {u"en"_s});
        QVERIFY(ajustes.findChild<QWidget *>(u"reinicio"_s)->isVisibleTo(&ajustes));
    }

    void laAparienciaSeGuardaYSeAplica_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("oscura");
        QTest::newRow("oscuro") << u"apariencia-oscuro"_s << true;
        QTest::newRow("claro") << u"apariencia-claro"_s << false;
    }
    void laAparienciaSeGuardaYSeAplica()
    {
        QFETCH(QString, boton);
        QFETCH(bool, oscura);
        AjustesGenerales ajustes;
        QVERIFY(ajustes.findChild<QPushButton *>(u"apariencia-sistema"_s)->isChecked());
        ajustes.findChild<QPushButton *>(boton)->click();
        // "apariencia-" has 11 characters, so mid(11) turns "apariencia-oscuro" into the stored
        // value "oscuro".
        QCOMPARE(QSettings().value(u"apariencia"_s).toString(), boton.mid(11));
        QCOMPARE(QApplication::style()->name().toLower(), u"fusion"_s);
        // Lightness runs from 0 to 255; a window colour under 100 counts as dark.
        QCOMPARE(QApplication::palette().color(QPalette::Window).lightness() < 100, oscura);
    }

    // The look left by init() is the reference. Dark is applied in between so that the second
    // aplicar() has something to undo; without it, the test would pass even if an unknown value
    // were simply ignored.
    void unaAparienciaDesconocidaSigueAlSistema()
    {
        const QString estilo = QApplication::style()->name();
        const QColor fondo = QApplication::palette().color(QPalette::Window);
        QSettings().setValue(u"apariencia"_s, u"oscuro"_s);
        Apariencia::aplicar();
        QSettings().setValue(u"apariencia"_s, u"azul"_s);
        QCOMPARE(Apariencia::elegida(), u"sistema"_s);
        Apariencia::aplicar();
        QCOMPARE(QApplication::style()->name(), estilo);
        QCOMPARE(QApplication::palette().color(QPalette::Window), fondo);
    }

    void elBotonDeCuentaSigueALaCuenta()
    {
        AjustesGenerales ajustes;
        auto *cuenta = ajustes.findChild<QPushButton *>(u"cuenta"_s);
        QCOMPARE(cuenta->text(), u"Iniciar sesión en Tavorline"_s);
        QVERIFY(cuenta->isEnabled());
        Cuenta::shared().setToken(u"t"_s);
        // Compared without a retry: a view that is already open must follow the token within the
        // setToken() call.
        QCOMPARE(cuenta->text(), u"Cerrar sesión"_s);
        QVERIFY(cuenta->isEnabled());
    }

    // Switching where new scripts go loads the library again, which then lists the scripts of
    // this computer's folder.
    void elegirElModoDeGuardadoRecargaLaBiblioteca()
    {
        // The folder is set before the script is created, so the script lands in it. The library
        // stays empty until the click makes it load.
        QTemporaryDir guiones;
        QSettings().setValue(u"carpetaLocal"_s, guiones.path());
        const QString id = GuardadoLocal::nuevo(QString(), u"Aquí"_s);
        Biblioteca &biblioteca = Biblioteca::shared();
        QVERIFY(biblioteca.locales().isEmpty());
        QSignalSpy cargas(&biblioteca, &Biblioteca::cargada);

        AjustesGenerales ajustes;
        ajustes.findChild<QRadioButton *>(u"modoLocal"_s)->click();

        QTRY_COMPARE(cargas.size(), 1);
        QCOMPARE(biblioteca.locales().size(), 1);
        QCOMPARE(biblioteca.locales().first().id, id);
        // init() does not reset these two keys, so the test removes them itself.
        QSettings().remove(u"carpetaLocal"_s);
        QSettings().remove(u"modoGuardado"_s);
    }
};

REGISTRAR_PRUEBA(tst_AjustesGenerales)

#include "tst_AjustesGenerales.moc"
