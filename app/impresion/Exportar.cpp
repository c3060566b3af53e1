#include "Exportar.h"

#include "comun/Error.h"
#include "comun/GuardadoSeguro.h"
#include "editor/ControlEditor.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace Exportar {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("Exportar", texto);
}

QWidget *ventanaDe(const ControlEditor &control)
{
    return control.vista ? control.vista->window() : nullptr;
}

void alertar(ControlEditor &control, const QString &mensaje)
{
    if (control.alertar)
        control.alertar(mensaje);
}

// The dialog filter for the name's extension, in the app's language: the system's own file type
// names come in the system's language, not the one chosen here. Empty for a name without an
// extension, so the panel then takes any name.
QString filtroPara(const QString &nombre)
{
    const QString extension = QFileInfo(nombre).suffix().toLower();
    if (extension.isEmpty())
        return {};
    if (extension == u"pdf")
        return tr("Documento PDF (*.pdf)");
    return tr("Archivo .%1 (*.%1)").arg(extension);
}

std::optional<QString> elegir(ControlEditor &control, const QString &nombre, const QString &filtro)
{
    if (control.elegirDestino)
        return control.elegirDestino(nombre, filtro);
    QFileDialog panel(ventanaDe(control));
    panel.setWindowModality(Qt::WindowModal);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    if (!filtro.isEmpty())
        panel.setNameFilter(filtro);
    panel.selectFile(nombre);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().constFirst();
}

int preguntar(ControlEditor &control, const QString &mensaje, const QStringList &botones)
{
    if (control.preguntar)
        return control.preguntar(mensaje, botones);
    QMessageBox alerta(ventanaDe(control));
    alerta.setWindowModality(Qt::ApplicationModal);
    alerta.setText(mensaje);
    QList<QAbstractButton *> creados;
    for (const QString &boton : botones)
        creados.append(alerta.addButton(boton, QMessageBox::AcceptRole));
    alerta.exec();
    const qsizetype elegido = creados.indexOf(alerta.clickedButton());
    return elegido < 0 ? static_cast<int>(botones.size()) - 1 : static_cast<int>(elegido);
}

// Whole or not at all: a failure leaves the earlier file.
bool escribir(ControlEditor &control, const QString &ruta, const QByteArray &bytes)
{
    if (const std::optional<QString> fallo = GuardadoSeguro::guardar(ruta, bytes)) {
        alertarFallo(control, *fallo);
        return false;
    }
    return true;
}

} // namespace

void alertarFallo(ControlEditor &control, const QString &motivo)
{
    alertar(control, tr("No se pudo exportar") + QStringLiteral(": ") + motivo);
}

bool guardarBytes(ControlEditor &control, const QString &nombre, const QByteArray &bytes)
{
    const std::optional<QString> ruta = elegir(control, nombre, filtroPara(nombre));
    if (!ruta || ruta->isEmpty())
        return false;
    return escribir(control, *ruta, bytes);
}

void guardar(SesionGuion &sesion, ControlEditor &control, const QString &formato)
{
    if (sesion.soloPdfPorMarca()) {
        alertar(control,
                tr("Este guion lleva una marca de agua forense: sólo se exporta en PDF, "
                   "con conexión a internet."));
        return;
    }
    bool completo = true;
    if (formato == u"guion" && sesion.tieneCatalogo()) {
        const int eleccion = preguntar(control, tr("¿Qué quieres exportar?"),
                                       {tr("Completo"), tr("Sólo el guion"), tr("Cancelar")});
        if (eleccion != 0 && eleccion != 1)
            return;
        completo = eleccion == 0;
    }
    const QString nombre = sesion.nombreArchivo() + u'.' + formato;
    const std::optional<QString> ruta = elegir(control, nombre, filtroPara(nombre));
    if (!ruta || ruta->isEmpty())
        return;
    QByteArray bytes;
    try {
        bytes = sesion.exportar(formato, completo);
    } catch (const Error &error) {
        alertarFallo(control, error.descripcion());
        return;
    } catch (const std::exception &error) {
        alertarFallo(control, QString::fromUtf8(error.what()));
        return;
    }
    escribir(control, *ruta, bytes);
}

} // namespace Exportar
