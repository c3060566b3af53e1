#pragma once

// Answering the alerts and file panels an operation asks the desktop for, through the test's
// desktop (`EscritorioPrueba`): each answer is put in before the operation and records what the
// alert showed. `alAparecer` and the `responder` without a desktop wait for a real modal window
// instead, for the few tests that read the desktop's own box (its width, its buttons' own
// titles) or a dialog that is not the desktop's (the color chooser).

#include "EscritorioPrueba.h"

#include <QApplication>
#include <QDialog>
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

// Presses the button titled `boton` of the next alert the application shows through `escritorio`;
// with no title, closes it as Escape would. What it showed is in the answer once it came.
inline std::shared_ptr<Vista> responder(EscritorioPrueba &escritorio, const QString &boton = {})
{
    auto vista = std::make_shared<Vista>();
    escritorio.contestarCon([vista, boton](const Escritorio::Aviso &alerta) {
        if (vista->retirada)
            return QString();
        vista->mostrada = true;
        vista->texto = alerta.texto;
        vista->informativo = alerta.detalle;
        return boton;
    });
    return vista;
}

// Chooses `ruta` in the next file panel shown through `escritorio`, or cancels it when `ruta` is
// empty. Gives the panel's name filters once it came up.
inline std::shared_ptr<QStringList> elegirArchivo(EscritorioPrueba &escritorio, const QString &ruta)
{
    auto filtros = std::make_shared<QStringList>();
    escritorio.responderCon([filtros, ruta](const Escritorio::Pedido &panel) {
        *filtros = panel.filtro.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        return ruta.isEmpty() ? std::nullopt : std::optional(ruta);
    });
    return filtros;
}

} // namespace AlertasPrueba
