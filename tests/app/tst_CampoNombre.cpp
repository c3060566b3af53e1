// The in-place rename field: Return, Escape and losing the focus, each counted once, against the
// stand-in's request log and real local files.
#include "inicio/CampoNombre.h"

#include "EntornoSesion.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"

#include "RegistroPruebas.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "Tareas.h"

using namespace Qt::StringLiterals;

// Ending the edit hides the field, and hiding it takes the focus away, which is an ending too. The
// tests therefore count both the calls to the closing callback and the PATCH requests, so that a
// second ending would be noticed.
class tst_CampoNombre : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // A window with the field over a script's title and another field to click into. `terminar`
    // closes the field as a card does.
    struct Ventana
    {
        QWidget ventana;
        QLineEdit *otro = nullptr;
        // Turns null once the deferred deletion has run, so it must not be used after an ending
        // has gone through the event loop.
        QPointer<CampoNombre> campo;
        int terminados = 0;

        explicit Ventana(const GuionResumen &guion)
        {
            auto *pila = new QVBoxLayout(&ventana);
            campo = new CampoNombre(guion, [this] {
                ++terminados;
                campo->hide();
                // The field itself makes this call, so deleting it on the spot would destroy an
                // object whose code is still running.
                campo->deleteLater();
            });
            pila->addWidget(campo);
            otro = new QLineEdit(&ventana);
            pila->addWidget(otro);
            ventana.show();
            ventana.activateWindow();
            campo->setFocus();
        }
    };

    // Loads the library first, since the scripts are created in the service or on disk without
    // going through it. An unknown id gives a default summary.
    GuionResumen enLaBiblioteca(const QString &id)
    {
        Tareas::esperar(Biblioteca::shared().cargar());
        for (const GuionResumen &guion : Biblioteca::shared().todos()) {
            if (guion.id == id)
                return guion;
        }
        return {};
    }

    // Counts the PATCH requests logged for this script's own path; a rename sends exactly one.
    qsizetype cambios(const QString &codigo)
    {
        return m_entorno.servicio.peticiones(EntornoSesion::ruta(codigo), u"PATCH"_s).size();
    }

    // Lets every rename the field started run to its end.
    void dejarTerminar()
    {
        // The result of the wait is ignored on purpose: after Escape or a blank name no reload is
        // expected, and the second simply runs out.
        QSignalSpy cargas(&Biblioteca::shared(), &Biblioteca::cargada);
        cargas.wait(1000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_CampoNombre"_s).isEmpty(), "entorno"); }

    void init()
    {
        m_entorno.reiniciar();
        m_entorno.servicio.borrarPeticiones();
    }

    void empiezaConElTituloYElFoco()
    {
        // A summary filled in by hand is enough here, as nothing is renamed and the service is not
        // asked.
        GuionResumen guion;
        guion.id = u"g1"_s;
        guion.titulo = u"Casa"_s;
        Ventana ventana(guion);
        QVERIFY(QTest::qWaitForWindowActive(&ventana.ventana));
        QCOMPARE(ventana.campo->text(), u"Casa"_s);
        QCOMPARE(ventana.campo->placeholderText(), u"Nombre del guion"_s);
        QTRY_VERIFY(ventana.campo->hasFocus());
    }

    void introYLuegoUnClicFueraRenombranUnaVez()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}});
        Ventana ventana(enLaBiblioteca(codigo));
        QVERIFY(QTest::qWaitForWindowActive(&ventana.ventana));
        ventana.campo->selectAll();
        QTest::keyClicks(ventana.campo, u"Patio"_s);
        QTest::keyClick(ventana.campo, Qt::Key_Return);
        QCOMPARE(ventana.terminados, 1);
        // Moves the focus after Return has already ended the edit; it must add neither a request
        // nor a callback.
        QTest::mouseClick(ventana.otro, Qt::LeftButton);

        QTRY_COMPARE(cambios(codigo), 1);
        dejarTerminar();
        // Counted again after the wait, because the polling above stops at the first request and
        // would miss a late second one.
        QCOMPARE(cambios(codigo), 1);
        QCOMPARE(ventana.terminados, 1);
        QTRY_COMPARE(Biblioteca::shared().guiones().first().titulo, u"Patio"_s);
    }

    void unClicFueraSinIntroRenombraConLoEscrito()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}});
        Ventana ventana(enLaBiblioteca(codigo));
        QVERIFY(QTest::qWaitForWindowActive(&ventana.ventana));
        ventana.campo->selectAll();
        QTest::keyClicks(ventana.campo, u"Comedor"_s);
        // No Return this time: losing the focus is the ending, and it has to save what was typed.
        ventana.otro->setFocus(Qt::MouseFocusReason);

        QTRY_COMPARE(cambios(codigo), 1);
        QCOMPARE(ventana.terminados, 1);
        QTRY_COMPARE(Biblioteca::shared().guiones().first().titulo, u"Comedor"_s);
    }

    void escapeYLuegoPerderElFocoNoRenombran()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}});
        Ventana ventana(enLaBiblioteca(codigo));
        QVERIFY(QTest::qWaitForWindowActive(&ventana.ventana));
        ventana.campo->selectAll();
        QTest::keyClicks(ventana.campo, u"Patio"_s);
        QTest::keyClick(ventana.campo, Qt::Key_Escape);
        QCOMPARE(ventana.terminados, 1);
        QTest::mouseClick(ventana.otro, Qt::LeftButton);
        dejarTerminar();

        // Zero even after the wait, so neither Escape nor the click that follows sent the typed
        // "Patio".
        QCOMPARE(cambios(codigo), 0);
        QCOMPARE(ventana.terminados, 1);
        QCOMPARE(Biblioteca::shared().guiones().first().titulo, u"Casa"_s);
    }

    void enBlancoDejaElTitulo()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}});
        Ventana ventana(enLaBiblioteca(codigo));
        QVERIFY(QTest::qWaitForWindowActive(&ventana.ventana));
        // Loading the library has made requests of its own. They are cleared so that the check
        // below can ask for no request of any kind, not just no PATCH.
        m_entorno.servicio.borrarPeticiones();
        // Three blanks count as no name: the field closes as usual and the old title stays.
        ventana.campo->setText(u"   "_s);
        QTest::keyClick(ventana.campo, Qt::Key_Return);
        dejarTerminar();

        QCOMPARE(ventana.terminados, 1);
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        QCOMPARE(Biblioteca::shared().guiones().first().titulo, u"Casa"_s);
    }

    void unGuionLocalCambiaDeArchivoUnaVez()
    {
        const QString id = GuardadoLocal::nuevo(QString(), u"Cocina"_s);
        Ventana ventana(enLaBiblioteca(id));
        QVERIFY(QTest::qWaitForWindowActive(&ventana.ventana));
        ventana.campo->setText(u"Comedor"_s);
        QTest::keyClick(ventana.campo, Qt::Key_Return);
        QTest::mouseClick(ventana.otro, Qt::LeftButton);

        // For a local script the title is the file name, so the rename shows on disk and not in
        // the request log.
        const QString nuevo = GuardadoLocal::carpeta() + u"/Comedor.guion"_s;
        QTRY_VERIFY(QFileInfo::exists(nuevo));
        // The id of a local script is its path behind eight leading characters, which mid(8)
        // drops.
        QVERIFY(!QFileInfo::exists(id.mid(8)));
        // One file left means it was moved; a copy, or a second rename from the click, could leave
        // two.
        QCOMPARE(QDir(GuardadoLocal::carpeta()).entryList({u"*.guion"_s}).size(), 1);
        QCOMPARE(ventana.terminados, 1);
    }
};

REGISTRAR_PRUEBA(tst_CampoNombre)
#include "tst_CampoNombre.moc"
