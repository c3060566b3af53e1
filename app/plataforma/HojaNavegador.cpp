#include "HojaNavegador.h"

#include "servicio/Cuenta.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

HojaNavegador::HojaNavegador(QObject *parent)
    : HojaNavegador(&QDesktopServices::openUrl, parent)
{ }

HojaNavegador::HojaNavegador(Abridor abridor, QObject *parent)
    : HojaInicioSesion(parent)
    , m_abridor(std::move(abridor))
{ }

void HojaNavegador::abrir(const QUrl &direccion)
{
    if (m_abridor(direccion))
        return;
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
