/*
 * Turns a page's script dialogs and file requests into native ones and hands the user's answer
 * back as a plain return value. The alert and the confirmation share one prepared notice, which
 * the desktop layer shows; the text prompt is built here and run through the same modal helper
 * that other callers can use. File requests become one desktop request, sent to the chooser that
 * fits the engine's selection mode. A null window makes each of them application-modal.
 */
#include "DialogosWeb.h"

#include "plataforma/Escritorio.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DialogosWeb {

namespace {

// Free functions have no class to supply a translation context, so it is named here; translations
// are looked up under this exact name.
QString tr(const char *texto)
{
    return QCoreApplication::translate("DialogosWeb", texto);
}

// The script alert with `mensaje` as it is and the desktop's "OK", over `ventana`.
Escritorio::Aviso aviso(QWidget *ventana, const QString &objeto, const QString &mensaje)
{
    Escritorio::Aviso caja;
    caja.objeto = objeto;
    caja.texto = mensaje;
    caja.textoPlano = true;
    caja.padre = ventana;
    caja.suelto = true;
    caja.modalidad = ventana ? Qt::WindowModal : Qt::ApplicationModal;
    return caja;
}

} // namespace

int mostrar(QDialog &dialogo, QWidget *ventana)
{
    // Set before exec() shows the dialog, because Qt does not apply a new modality to a window
    // already visible.
    dialogo.setWindowModality(ventana ? Qt::WindowModal : Qt::ApplicationModal);
    return dialogo.exec();
}

void alerta(QWidget *ventana, const QString &mensaje)
{
    Escritorio::actual().avisar(aviso(ventana, u"alertaWeb"_s, mensaje));
}

bool confirmar(QWidget *ventana, const QString &mensaje)
{
    Escritorio::Aviso caja = aviso(ventana, u"confirmarWeb"_s, mensaje);
    caja.botones = {{tr("Aceptar"), Escritorio::Aviso::Papel::aceptar},
                    {tr("Cancelar"), Escritorio::Aviso::Papel::rechazar}};
    caja.predeterminado = 0;
    caja.escape = 1;
    // The answer is compared as a position in `botones`: 0 is "Aceptar", 1 is "Cancelar".
    // Reordering the list means changing `predeterminado`, `escape` and this comparison with it.
    return Escritorio::actual().avisar(caja) == 0;
}

std::optional<QString> preguntar(QWidget *ventana, const QString &mensaje,
                                 const QString &predeterminado)
{
    QDialog dialogo(ventana);
    dialogo.setObjectName(u"preguntarWeb"_s);
    auto *columna = new QVBoxLayout(&dialogo);
    auto *texto = new QLabel(mensaje);
    // A QLabel guesses its format by default; plain text shows any tags in the page's message
    // letter for letter.
    texto->setTextFormat(Qt::PlainText);
    texto->setWordWrap(true);
    columna->addWidget(texto);
    auto *campo = new QLineEdit(predeterminado);
    campo->setObjectName(u"campo"_s);
    campo->setFixedSize(280, 24);
    columna->addWidget(campo);
    auto *botones = new QDialogButtonBox;
    QPushButton *aceptar = botones->addButton(tr("Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole);
    aceptar->setDefault(true);
    QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    columna->addWidget(botones);
    campo->setFocus();
    if (mostrar(dialogo, ventana) != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty field gives an empty string, which the caller can tell from the nullopt of
    // a cancelled prompt.
    return campo->text();
}

QStringList elegirArchivos(QWidget *ventana, QWebEnginePage::FileSelectionMode modo,
                           const QStringList &anteriores)
{
    Escritorio::Pedido pedido;
    pedido.objeto = u"archivosWeb"_s;
    pedido.padre = ventana;
    pedido.modalidad = ventana ? Qt::WindowModal : Qt::ApplicationModal;
    if (!anteriores.isEmpty())
        pedido.nombre = anteriores.constFirst();
    Escritorio &escritorio = Escritorio::actual();
    std::optional<QString> una;
    switch (modo) {
    case QWebEnginePage::FileSelectOpenMultiple:
        return escritorio.elegirArchivos(pedido);
    case QWebEnginePage::FileSelectUploadFolder:
        una = escritorio.elegirCarpeta(pedido);
        break;
    case QWebEnginePage::FileSelectSave:
        una = escritorio.elegirDestino(pedido);
        break;
    case QWebEnginePage::FileSelectOpen:
        una = escritorio.elegirArchivo(pedido);
        break;
    }
    // The single choosers yield a list of one path; a cancelled one leaves `una` empty and gives
    // an empty list.
    return una ? QStringList(*una) : QStringList();
}

} // namespace DialogosWeb
