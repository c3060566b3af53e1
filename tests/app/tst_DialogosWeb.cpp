/*
 * Makes a loaded page call confirm, prompt and alert, and checks both the dialog that appears and
 * the value the script gets back. Each check hands a script and an action to responder(), whose
 * timer finds the dialog and ends it while the script is still waiting. The script leaves its
 * result in a global of the page, which valor() reads afterwards in a second evaluation. Every
 * test row gets a new browser with the page loaded again, so those globals do not carry over.
 */
#include "web/DialogosWeb.h"
#include "web/Navegador.h"
#include "web/PaginaWeb.h"

#include "EntornoWeb.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// The visible top-level dialog named `nombre`, if one is open.
QWidget *dialogo(const QString &nombre)
{
    const auto ventanas = QApplication::topLevelWidgets();
    for (QWidget *ventana : ventanas) {
        // The visibility check passes over a dialog of the same name that was already answered but
        // still exists as a hidden widget.
        if (ventana->objectName() == nombre && ventana->isVisible())
            return ventana;
    }
    return nullptr;
}

QPushButton *boton(QWidget &dialogo, const QString &texto)
{
    const auto botones = dialogo.findChildren<QPushButton *>();
    for (QPushButton *encontrado : botones) {
        // The match is exact, so a mnemonic ampersand or a translated label in the button's text
        // would give null here.
        if (encontrado->text() == texto)
            return encontrado;
    }
    return nullptr;
}

} // namespace

class tst_DialogosWeb : public QObject
{
    Q_OBJECT

    EntornoWeb m_entorno;
    // Built by init() and dropped by cleanup(). Being declared after the environment, it is also
    // destroyed before it.
    std::unique_ptr<Navegador> m_navegador;

    // The engine waits for a dialog's answer inside a nested event loop, under whatever the test
    // is doing: the test answers from a timer that runs inside that loop. `responder` sees the
    // dialog named `nombre` once it shows and ends it; the page's script runs meanwhile.
    bool responder(const QString &fuente, const QString &nombre,
                   const std::function<void(QWidget &)> &accion)
    {
        bool visto = false;
        QTimer vigia;
        vigia.setInterval(10);
        // The lambda holds references to this call's locals, which is sound because the timer is a
        // local too and its connection ends with it.
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            QWidget *encontrado = dialogo(nombre);
            if (!encontrado || visto)
                return;
            // Marked and stopped before the action runs, since the action may process events and a
            // further tick would then answer the same dialog twice.
            visto = true;
            vigia.stop();
            accion(*encontrado);
        });
        vigia.start();
        // This call returns only after the dialog has ended. The trailing 1 becomes the script's
        // result whatever the dialog gave, so a null from a cancelled prompt is not what gets
        // evaluated.
        EntornoWeb::evaluar(*m_navegador->pagina(), fuente + u"; 1"_s);
        // Stays false when no dialog of that name showed up, which fails the caller's QVERIFY.
        return visto;
    }

    // Meant for use after responder() has returned, when the script has stored its answer.
    QVariant valor(const QString &expresion)
    {
        return EntornoWeb::evaluar(*m_navegador->pagina(), expresion);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_DialogosWeb"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_entorno.reiniciar();
        m_navegador = std::make_unique<Navegador>();
        QWebEngineView &vista = *m_navegador->vista();
        vista.resize(800, 600);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // The spy exists before the load starts, so the signal cannot be missed.
        QSignalSpy cargada(m_navegador->pagina(), &QWebEnginePage::loadFinished);
        m_navegador->pagina()->load(m_entorno.servicio.base().resolved(QUrl(u"pro"_s)));
        QVERIFY(cargada.wait(20000));
    }
    // Runs after each row, failed or not, so the next init() restarts the environment with no
    // browser alive.
    void cleanup() { m_navegador.reset(); }

    void confirmarSoloAceptarEsVerdadero_data()
    {
        QTest::addColumn<QString>("final");
        QTest::addColumn<bool>("respuesta");
        QTest::newRow("Aceptar") << u"Aceptar"_s << true;
        QTest::newRow("Cancelar") << u"Cancelar"_s << false;
        QTest::newRow("Escape") << u"Escape"_s << false;
    }
    void confirmarSoloAceptarEsVerdadero()
    {
        QFETCH(QString, final);
        QFETCH(bool, respuesta);
        // Starts at a value the test does not expect, so an action that never read the dialog
        // would fail the comparison.
        Qt::WindowModality modalidad = Qt::NonModal;
        QString texto;
        qsizetype botones = 0;
        QVERIFY(responder(u"window.r = confirm('¿Borrar la escena?')"_s, u"confirmarWeb"_s,
                          [&](QWidget &caja) {
                              // The action only records what it sees. A failing QCOMPARE in here
                              // would return from the lambda alone and leave the dialog open, with
                              // the script still waiting.
                              modalidad = caja.windowModality();
                              auto &mensaje = static_cast<QMessageBox &>(caja);
                              texto = mensaje.text();
                              botones = mensaje.buttons().size();
                              if (final == u"Escape")
                                  QTest::keyClick(&caja, Qt::Key_Escape);
                              else
                                  QTest::mouseClick(boton(caja, final), Qt::LeftButton);
                          }));
        QCOMPARE(modalidad, Qt::WindowModal);
        QCOMPARE(texto, u"¿Borrar la escena?"_s);
        QCOMPARE(botones, 2);
        QCOMPARE(valor(u"window.r"_s), QVariant(respuesta));
    }

    void preguntarDaElTextoOnull()
    {
        // The placeholder proves the field was read: an untouched variable would still hold the
        // question mark and not compare equal to the empty text.
        QString inicial = u"?"_s;
        QSize tamano;
        bool enfocado = false;
        QVERIFY(responder(u"window.r = prompt('Nombre del acto')"_s, u"preguntarWeb"_s,
                          [&](QWidget &caja) {
                              auto *campo = caja.findChild<QLineEdit *>(u"campo"_s);
                              inicial = campo->text();
                              tamano = campo->size();
                              // Asks for the focus widget within the dialog, which does not depend
                              // on the dialog being the active window.
                              enfocado = caja.focusWidget() == campo;
                              QTest::mouseClick(boton(caja, u"Cancelar"_s), Qt::LeftButton);
                          }));
        QCOMPARE(inicial, QString());
        QCOMPARE(tamano, QSize(280, 24));
        QVERIFY(enfocado);
        // Nothing, which the page gets as null, not an empty text.
        QCOMPARE(valor(u"window.r === null"_s), QVariant(true));

        // The default text is offered in the field, then replaced: the page must get Segundo, the
        // text at the moment of accepting, and not Primero.
        QVERIFY(responder(u"window.r = prompt('Nombre del acto', 'Primero')"_s, u"preguntarWeb"_s,
                          [&](QWidget &caja) {
                              auto *campo = caja.findChild<QLineEdit *>(u"campo"_s);
                              inicial = campo->text();
                              campo->setText(u"Segundo"_s);
                              QTest::mouseClick(boton(caja, u"Aceptar"_s), Qt::LeftButton);
                          }));
        QCOMPARE(inicial, u"Primero"_s);
        QCOMPARE(valor(u"window.r"_s), QVariant(u"Segundo"_s));

        // Accepted empty, the page gets the empty text.
        QVERIFY(responder(
            u"window.r = prompt('Nombre del acto')"_s, u"preguntarWeb"_s,
            [&](QWidget &caja) { QTest::mouseClick(boton(caja, u"Aceptar"_s), Qt::LeftButton); }));
        QCOMPARE(valor(u"window.r === ''"_s), QVariant(true));
    }

    // The flag is set to false before the alert and to true after it, so reading true at the end
    // shows that the script resumed and ran to its last statement.
    void alertaDetieneLaPagina()
    {
        QString texto;
        QVariant antes;
        QVERIFY(responder(u"window.despues = false; alert('Guardado'); window.despues = true"_s,
                          u"alertaWeb"_s, [&](QWidget &caja) {
                              texto = static_cast<QMessageBox &>(caja).text();
                              QTest::keyClick(&caja, Qt::Key_Return);
                          }));
        QCOMPARE(texto, u"Guardado"_s);
        // The script went on only once the alert was dismissed.
        QCOMPARE(valor(u"window.despues"_s), QVariant(true));
    }

    void sinVentanaEsModalDeLaAplicacion()
    {
        // With the view hidden there is no visible window to be modal to, so the dialog is
        // expected to block the whole application instead of one window. The page stays loaded and
        // still gets its answer.
        m_navegador->vista()->hide();
        Qt::WindowModality modalidad = Qt::NonModal;
        QVERIFY(
            responder(u"window.r = confirm('¿Seguro?')"_s, u"confirmarWeb"_s, [&](QWidget &caja) {
                modalidad = caja.windowModality();
                QTest::mouseClick(boton(caja, u"Aceptar"_s), Qt::LeftButton);
            }));
        QCOMPARE(modalidad, Qt::ApplicationModal);
        QCOMPARE(valor(u"window.r"_s), QVariant(true));
    }
};

REGISTRAR_PRUEBA_WEB(tst_DialogosWeb)
#include "tst_DialogosWeb.moc"
