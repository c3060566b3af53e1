#include "HojaNavegador.h"

#include "plataforma/Escritorio.h"
#include "servicio/Cuenta.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

void HojaNavegador::abrir(const QUrl &direccion)
{
    abrirEnNavegador(direccion);
}

QCoro::Task<> HojaNavegador::abrirEnNavegador(QUrl direccion)
{
    QPointer<HojaNavegador> yo(this);
    const bool abierta = co_await Escritorio::actual().abrirNavegador(direccion);
    // A newer attempt lets this window go; its address is no use to anyone by then.
    if (!yo || abierta)
        co_return;
    avisarSinNavegador(direccion);
    Q_EMIT fallida(Cuenta::textoSinNavegador());
}

void HojaNavegador::avisarSinNavegador(const QUrl &direccion)
{
    const QString texto = direccion.toString(QUrl::FullyEncoded);
    // Not modal: the application goes on, and the browser's answer can still arrive through the
    // scheme handler once the user opens the address by hand.
    auto *alerta = new QMessageBox(QMessageBox::Warning, tr("No se pudo abrir el navegador"),
                                   Cuenta::textoSinNavegador(), QMessageBox::NoButton,
                                   QApplication::activeWindow());
    alerta->setAttribute(Qt::WA_DeleteOnClose);
    alerta->setInformativeText(
        tr("Copia esta dirección y ábrela en tu navegador para iniciar sesión:") + u"\n\n" + texto);
    alerta->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton *copiar = alerta->addButton(tr("Copiar dirección"), QMessageBox::ActionRole);
    alerta->addButton(QMessageBox::Ok);
    connect(copiar, &QPushButton::clicked, alerta,
            [texto] { QApplication::clipboard()->setText(texto); });
    alerta->open();
}
