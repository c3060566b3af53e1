/*
 * Asks for a destination, writes the given bytes there and reports a failure. The panels and the
 * alert are function-local statics handed out by reference, so a replacement assigned through them
 * stays in force for later calls. Saving picks the panel by type, ends silently on cancel, and
 * leaves the writing to GuardadoSeguro.
 */
#include "GuardarPdf.h"

#include "comun/GuardadoSeguro.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace GuardarPdf {

namespace {

std::optional<QString> elegirRuta(const QString &nombre, const QString &filtro,
                                  const QString &sufijo)
{
    QFileDialog dialogo(QApplication::activeWindow());
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setNameFilter(filtro);
    // Added when the typed name has no suffix: with "pdf", "informe" becomes "informe.pdf".
    dialogo.setDefaultSuffix(sufijo);
    dialogo.setOption(QFileDialog::ShowDirsOnly, false);
    dialogo.selectFile(nombre);
    // exec() blocks until the dialog closes; an accepted dialog with no file counts as cancelled.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().constFirst();
}

} // namespace

std::function<std::optional<QString>(const QString &nombre)> &panel()
{
    static std::function<std::optional<QString>(const QString &)> elegir
        = [](const QString &nombre) {
              // The filter is translated on each call rather than once, so it follows the
              // translator installed at that moment.
              return elegirRuta(nombre,
                                QCoreApplication::translate("GuardarPdf", "Documento PDF (*.pdf)"),
                                QStringLiteral("pdf"));
          };
    return elegir;
}

std::function<std::optional<QString>(const QString &nombre)> &panelCsv()
{
    static std::function<std::optional<QString>(const QString &)> elegir
        = [](const QString &nombre) {
              return elegirRuta(
                  nombre,
                  QCoreApplication::translate("GuardarPdf", "Valores separados por comas (*.csv)"),
                  QStringLiteral("csv"));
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

void guardar(const QByteArray &bytes, const QString &nombre, Tipo tipo)
{
    const auto &elegir = tipo == Tipo::csv ? panelCsv() : panel();
    // An emptied panel function acts like a cancel instead of throwing.
    const std::optional<QString> ruta = elegir ? elegir(nombre) : std::nullopt;
    if (!ruta || ruta->isEmpty())
        return;
    // A value here is the reason of the failure; nothing means the write succeeded.
    const std::optional<QString> fallo = GuardadoSeguro::guardar(*ruta, bytes);
    if (!fallo || !alerta())
        return;
    alerta()(QCoreApplication::translate("GuardarPdf", "No se pudo exportar") + QStringLiteral(": ")
             + *fallo);
}

} // namespace GuardarPdf
