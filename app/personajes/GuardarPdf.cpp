#include "GuardarPdf.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

namespace GuardarPdf {

std::function<std::optional<QString>(const QString &nombre)> &panel()
{
    static std::function<std::optional<QString>(const QString &)> elegir
        = [](const QString &nombre) -> std::optional<QString> {
        QFileDialog dialogo(QApplication::activeWindow());
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        dialogo.setNameFilter(QCoreApplication::translate("GuardarPdf", "Documento PDF (*.pdf)"));
        dialogo.setDefaultSuffix(QStringLiteral("pdf"));
        dialogo.setOption(QFileDialog::ShowDirsOnly, false);
        dialogo.selectFile(nombre);
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return std::nullopt;
        return dialogo.selectedFiles().constFirst();
    };
    return elegir;
}

std::function<void(const QString &mensaje)> &alerta()
{
    static std::function<void(const QString &)> mostrar = [](const QString &mensaje) {
        QMessageBox aviso(QApplication::activeWindow());
        aviso.setIcon(QMessageBox::Warning);
        aviso.setText(mensaje);
        aviso.exec();
    };
    return mostrar;
}

void guardar(const QByteArray &bytes, const QString &nombre)
{
    const std::optional<QString> ruta = panel() ? panel()(nombre) : std::nullopt;
    if (!ruta || ruta->isEmpty())
        return;
    QSaveFile archivo(*ruta);
    const bool escrito = archivo.open(QIODevice::WriteOnly) && archivo.write(bytes) == bytes.size()
        && archivo.commit();
    if (escrito || !alerta())
        return;
    alerta()(QCoreApplication::translate("GuardarPdf", "No se pudo exportar") + QStringLiteral(": ")
             + archivo.errorString());
}

} // namespace GuardarPdf
