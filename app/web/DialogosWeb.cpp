#include "DialogosWeb.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DialogosWeb {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("DialogosWeb", texto);
}

} // namespace

int mostrar(QDialog &dialogo, QWidget *ventana)
{
    dialogo.setWindowModality(ventana ? Qt::WindowModal : Qt::ApplicationModal);
    return dialogo.exec();
}

void alerta(QWidget *ventana, const QString &mensaje)
{
    QMessageBox caja(ventana);
    caja.setObjectName(u"alertaWeb"_s);
    caja.setText(mensaje);
    caja.setTextFormat(Qt::PlainText);
    caja.setStandardButtons(QMessageBox::Ok);
    mostrar(caja, ventana);
}

bool confirmar(QWidget *ventana, const QString &mensaje)
{
    QMessageBox caja(ventana);
    caja.setObjectName(u"confirmarWeb"_s);
    caja.setText(mensaje);
    caja.setTextFormat(Qt::PlainText);
    QPushButton *aceptar = caja.addButton(tr("Aceptar"), QMessageBox::AcceptRole);
    QPushButton *cancelar = caja.addButton(tr("Cancelar"), QMessageBox::RejectRole);
    caja.setDefaultButton(aceptar);
    caja.setEscapeButton(cancelar);
    mostrar(caja, ventana);
    return caja.clickedButton() == aceptar;
}

std::optional<QString> preguntar(QWidget *ventana, const QString &mensaje,
                                 const QString &predeterminado)
{
    QDialog dialogo(ventana);
    dialogo.setObjectName(u"preguntarWeb"_s);
    auto *columna = new QVBoxLayout(&dialogo);
    auto *texto = new QLabel(mensaje);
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
    return campo->text();
}

QStringList elegirArchivos(QWidget *ventana, QWebEnginePage::FileSelectionMode modo,
                           const QStringList &anteriores)
{
    QFileDialog dialogo(ventana);
    dialogo.setObjectName(u"archivosWeb"_s);
    switch (modo) {
    case QWebEnginePage::FileSelectOpenMultiple:
        dialogo.setFileMode(QFileDialog::ExistingFiles);
        break;
    case QWebEnginePage::FileSelectUploadFolder:
        dialogo.setFileMode(QFileDialog::Directory);
        dialogo.setOption(QFileDialog::ShowDirsOnly);
        break;
    case QWebEnginePage::FileSelectSave:
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        break;
    case QWebEnginePage::FileSelectOpen:
        dialogo.setFileMode(QFileDialog::ExistingFile);
        break;
    }
    if (!anteriores.isEmpty())
        dialogo.selectFile(anteriores.constFirst());
    if (mostrar(dialogo, ventana) != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles();
}

} // namespace DialogosWeb
