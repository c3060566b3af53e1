/*
 * Drives the application's blocking alerts and its text prompt through real widgets, and checks
 * what they return to the caller. A blocking call does not come back until its window is answered,
 * so the tests arm alAparecer first and make the call second; the timer then fires inside the
 * modal loop and presses a key or a button. The window-modal alert takes another path: its answer
 * arrives through a callback after the opening call has returned.
 */
#include "plataforma/Avisos.h"
#include "plataforma/Escritorio.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Answers the modal alert once it is up: the only way to drive a modal loop from a test.
void alAparecer(std::function<void(QWidget *)> responder)
{
    auto *intentos = new int(0);
    auto *reloj = new QTimer;
    QObject::connect(reloj, &QTimer::timeout, [reloj, intentos, responder] {
        QWidget *modal = QApplication::activeModalWidget();
        // Polls every 10 ms and gives up on the 200th tick without a modal window, after about two
        // seconds; the responder is then not called.
        if (!modal && ++*intentos < 200)
            return;
        // Stopped before the responder runs, so that an event loop entered while answering cannot
        // fire it again. The timer is still emitting the signal handled here, hence deleteLater.
        reloj->stop();
        reloj->deleteLater();
        delete intentos;
        if (modal)
            responder(modal);
    });
    reloj->start(10);
}

// Matches the whole label, including any mnemonic ampersand, and returns null when no button under
// the alert carries it.
QPushButton *boton(QWidget *alerta, const QString &texto)
{
    for (QPushButton *b : alerta->findChildren<QPushButton *>()) {
        if (b->text() == texto)
            return b;
    }
    return nullptr;
}

} // namespace

class tst_Avisos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void confirmar_data()
    {
        QTest::addColumn<QString>("pulsado");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("boton propio") << "Borrar" << true;
        QTest::newRow("cancelar") << "Cancelar" << false;
        // A null label stands for pressing Return, so this row checks which button is the default.
        QTest::newRow("retorno elige el boton propio") << QString() << true;
    }

    void confirmar()
    {
        QFETCH(QString, pulsado);
        QFETCH(bool, esperado);
        QString titulo;
        QString mensaje;
        // Armed before confirmar blocks. The locals can be captured by reference because this
        // frame stays alive while the modal loop runs.
        alAparecer([&](QWidget *alerta) {
            auto *caja = qobject_cast<QMessageBox *>(alerta);
            QVERIFY(caja);
            titulo = caja->text();
            mensaje = caja->informativeText();
            if (pulsado.isEmpty())
                QTest::keyClick(alerta, Qt::Key_Return);
            else
                boton(alerta, pulsado)->click();
        });
        QCOMPARE(Avisos::confirmar(QStringLiteral("¿Borrar el guion?"),
                                   QStringLiteral("No se puede deshacer."),
                                   QStringLiteral("Borrar")),
                 esperado);
        QCOMPARE(titulo, QStringLiteral("¿Borrar el guion?"));
        QCOMPARE(mensaje, QStringLiteral("No se puede deshacer."));
    }

    // Owners hold their window weakly in the answer; told while the window is still being
    // destroyed, they would read a half-destroyed object.
    void unAvisoQueSuVentanaSeLlevaLoDiceConLaVentanaYaIda()
    {
        auto *ventana = new QWidget;
        const QPointer<QWidget> vigia(ventana);
        Escritorio::Aviso aviso;
        aviso.texto = QStringLiteral("Guardado.");
        aviso.botones = {{QStringLiteral("Aceptar"), Escritorio::Aviso::Papel::aceptar}};
        aviso.padre = ventana;
        aviso.modalidad = Qt::WindowModal;
        // Stays empty until the callback runs, which tells "no answer yet" apart from an answer of
        // -1.
        std::optional<int> boton;
        bool ventanaPresente = false;
        QPointer<QWidget> alerta
            = Escritorio::actual().abrirAviso(aviso, [&boton, &ventanaPresente, &vigia](int b) {
                  boton = b;
                  ventanaPresente = !vigia.isNull();
              });
        QVERIFY(alerta);
        // The alert must go down together with its parent, yet the answer must still be pending:
        // it is expected only once QTRY_VERIFY lets the event loop run.
        delete ventana;
        QVERIFY(!alerta);
        QVERIFY(!boton);
        QTRY_VERIFY(boton.has_value());
        QCOMPARE(*boton, -1);
        QVERIFY(!ventanaPresente);
    }

    void conTextosCortosElTituloCabe_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("nombre del programa") << QStringLiteral("Tavorline Dravelin");
        QTest::newRow("nombre largo")
            << QStringLiteral("Tavorline Dravelin · una ventana con un título bastante largo");
    }

    void conTextosCortosElTituloCabe()
    {
        QFETCH(QString, nombre);
        const QString antes = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(nombre);
        int ancho = 0;
        int necesario = 0;
        alAparecer([&](QWidget *alerta) {
            ancho = alerta->width();
            // The title bar's text, with room left for its icon and buttons.
            necesario = alerta->fontMetrics().horizontalAdvance(nombre) + 160;
            boton(alerta, QStringLiteral("Cancelar"))->click();
        });
        // Both texts are short so that they do not widen the box themselves; the width has to
        // allow for the application name.
        const bool respuesta = Avisos::confirmar(QStringLiteral("¿Revisar?"), QStringLiteral("Sí."),
                                                 QStringLiteral("Revisar"));
        // The name is global to the process and a failing QVERIFY returns at once, so it is put
        // back before the checks.
        QGuiApplication::setApplicationDisplayName(antes);
        QVERIFY(!respuesta);
        QVERIFY2(ancho >= necesario,
                 qPrintable(QStringLiteral("%1 < %2").arg(ancho).arg(necesario)));
    }

    void pedir_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("pulsado");
        QTest::addColumn<std::optional<QString>>("esperado");
        QTest::newRow("retorno devuelve el valor")
            << "12A" << QString() << QString() << std::optional<QString>(QStringLiteral("12A"));
        QTest::newRow("cancelar da nada") << "12A"
                                          << "otro"
                                          << "Cancelar" << std::optional<QString>();
        // Clearing the field and accepting gives an empty string, which is a different answer from
        // the nothing that cancelling gives.
        QTest::newRow("campo vaciado") << "12A"
                                       << ""
                                       << "Aceptar" << std::optional<QString>(QString(""));
        QTest::newRow("espacios se conservan")
            << ""
            << "  7B "
            << "Aceptar" << std::optional<QString>(QStringLiteral("  7B "));
    }

    void pedir()
    {
        QFETCH(QString, valor);
        QFETCH(QString, escrito);
        QFETCH(QString, pulsado);
        QFETCH(std::optional<QString>, esperado);
        QString mostrado;
        alAparecer([&](QWidget *alerta) {
            auto *campo = alerta->findChild<QLineEdit *>();
            QVERIFY(campo);
            mostrado = campo->text();
            QCOMPARE(campo->size(), QSize(220, 24));
            // A null text leaves the initial value untouched. An empty one still has to clear the
            // field, which keyClicks alone would not do, hence the selection and Backspace.
            if (!escrito.isNull()) {
                campo->selectAll();
                QTest::keyClick(campo, Qt::Key_Backspace);
                QTest::keyClicks(campo, escrito);
            }
            if (pulsado.isEmpty())
                QTest::keyClick(campo, Qt::Key_Return);
            else
                boton(alerta, pulsado)->click();
        });
        const std::optional<QString> respuesta
            = Avisos::pedir(QStringLiteral("Número de escena"), valor);
        QCOMPARE(mostrado, valor);
        QCOMPARE(respuesta.has_value(), esperado.has_value());
        if (esperado) {
            QCOMPARE(*respuesta, *esperado);
            // QCOMPARE takes null and empty strings as equal, so this is checked apart: an
            // accepted answer is non-null even when the field was cleared.
            QVERIFY(!respuesta->isNull());
        }
    }
};

REGISTRAR_PRUEBA(tst_Avisos)
#include "tst_Avisos.moc"
