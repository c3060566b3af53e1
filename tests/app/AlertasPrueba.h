#pragma once

// Answering the modal windows an operation opens (alerts, confirmations, the file chooser): the
// only way to drive a modal loop from a test. Each answer waits for the next modal window, then
// records what it showed and answers it.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace AlertasPrueba {

// What a modal alert showed, once it was answered.
struct Vista
{
    bool mostrada = false;
    QString texto;
    QString informativo;
    // Set by the test when no alert is expected any more: the answer stops waiting.
    bool retirada = false;
};

// Runs `responder` on the modal window that is up (null while none is), until it answers true;
// gives up after about 4 s.
inline void alAparecer(std::function<bool(QWidget *)> responder)
{
    // A child of the application: an answer still waiting when the suite ends goes with it.
    auto *reloj = new QTimer(QCoreApplication::instance());
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, intentos = 0, responder]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        const bool hecho = responder(modal);
        if (!hecho && ++intentos < 400)
            return;
        reloj->stop();
        reloj->deleteLater();
    });
    reloj->start(10);
}

// Presses the button titled `boton` of the next alert; with no title, closes it as its single
// button would.
inline std::shared_ptr<Vista> responder(const QString &boton = {})
{
    auto vista = std::make_shared<Vista>();
    alAparecer([vista, boton](QWidget *modal) {
        if (vista->retirada)
            return true;
        auto *alerta = qobject_cast<QMessageBox *>(modal);
        if (!alerta)
            return false;
        vista->mostrada = true;
        vista->texto = alerta->text();
        vista->informativo = alerta->informativeText();
        if (boton.isEmpty()) {
            alerta->done(0);
            return true;
        }
        for (QPushButton *candidato : alerta->findChildren<QPushButton *>()) {
            if (candidato->text() == boton) {
                candidato->click();
                return true;
            }
        }
        alerta->done(0);
        return true;
    });
    return vista;
}

// Chooses `ruta` in the next file chooser, or cancels it when `ruta` is empty. Gives the
// chooser's name filters once it came up.
inline std::shared_ptr<QStringList> elegirArchivo(const QString &ruta)
{
    auto filtros = std::make_shared<QStringList>();
    alAparecer([filtros, ruta](QWidget *modal) {
        auto *panel = qobject_cast<QFileDialog *>(modal);
        if (!panel)
            return false;
        *filtros = panel->nameFilters();
        if (ruta.isEmpty()) {
            panel->reject();
            return true;
        }
        // Typed as a user would: `selectFile` leaves the name field alone while it has the
        // focus, as it has in every chooser after the first.
        if (auto *nombre = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nombre->setText(ruta);
        else
            panel->selectFile(ruta);
        // QFileDialog narrows `accept` to protected; the dialog's own slot is public.
        static_cast<QDialog *>(panel)->accept();
        return true;
    });
    return filtros;
}

} // namespace AlertasPrueba
