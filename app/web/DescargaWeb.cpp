#include "DescargaWeb.h"

#include "web/Navegador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace DescargaWeb {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("DescargaWeb", texto);
}

ElegirDestino &elegidor()
{
    static ElegirDestino elegir;
    return elegir;
}

std::optional<QString> dialogoGuardar(QWidget *ventana, const QString &carpeta,
                                      const QString &nombre)
{
    QFileDialog dialogo(ventana, tr("Guardar descarga"),
                        carpeta.isEmpty() ? nombre : QDir(carpeta).filePath(nombre));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setWindowModality(ventana ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().constFirst();
}

QString motivo(const QWebEngineDownloadRequest &descarga)
{
    switch (descarga.interruptReason()) {
    case QWebEngineDownloadRequest::NetworkFailed:
    case QWebEngineDownloadRequest::NetworkTimeout:
    case QWebEngineDownloadRequest::NetworkDisconnected:
    case QWebEngineDownloadRequest::NetworkServerDown:
        return tr("se perdió la conexión con el servidor.");
    case QWebEngineDownloadRequest::FileFailed:
    case QWebEngineDownloadRequest::FileAccessDenied:
    case QWebEngineDownloadRequest::FileNameTooLong:
    case QWebEngineDownloadRequest::FileTooLarge:
    case QWebEngineDownloadRequest::FileTransientError:
    case QWebEngineDownloadRequest::FileBlocked:
        return tr("no se pudo escribir el archivo.");
    case QWebEngineDownloadRequest::FileNoSpace:
        return tr("no queda espacio en el disco.");
    case QWebEngineDownloadRequest::FileTooShort:
    case QWebEngineDownloadRequest::ServerFailed:
    case QWebEngineDownloadRequest::ServerBadContent:
        return tr("el servidor no entregó el archivo completo.");
    case QWebEngineDownloadRequest::ServerUnauthorized:
    case QWebEngineDownloadRequest::ServerForbidden:
        return tr("el servidor no lo permitió.");
    case QWebEngineDownloadRequest::ServerUnreachable:
        return tr("no se pudo llegar al servidor.");
    case QWebEngineDownloadRequest::UserCanceled:
        return tr("se canceló.");
    default:
        break;
    }
    // The engine's reason for a body shorter than its announced length has no name in Qt's list.
    constexpr int longitudDistinta = 38;
    if (int(descarga.interruptReason()) == longitudDistinta
        || (descarga.totalBytes() > 0 && descarga.receivedBytes() < descarga.totalBytes()))
        return tr("el servidor no entregó el archivo completo.");
    return descarga.interruptReasonString();
}

} // namespace

void usarElegirDestino(ElegirDestino elegir)
{
    elegidor() = std::move(elegir);
}

QString textoFallo(const QString &razon)
{
    return tr("No se pudo descargar: %1").arg(razon);
}

void atender(QWebEngineDownloadRequest &descarga, Navegador &navegador)
{
    QWebEngineView *vista = navegador.vista();
    QWidget *ventana = vista && vista->isVisible() ? vista->window() : nullptr;
    const QStringList descargas
        = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    const QString carpeta = descargas.isEmpty() ? QString() : descargas.constFirst();
    const ElegirDestino &propio = elegidor();
    const std::optional<QString> ruta = propio
        ? propio(ventana, carpeta, descarga.suggestedFileName())
        : dialogoGuardar(ventana, carpeta, descarga.suggestedFileName());
    if (!ruta || ruta->isEmpty()) {
        descarga.cancel();
        return;
    }
    const QFileInfo destino(*ruta);
    if (destino.isDir() && !destino.isSymLink()) {
        // A name clash with a folder never costs the folder.
        descarga.cancel();
        navegador.setAviso(textoFallo(tr("ya hay una carpeta con ese nombre.")));
        return;
    }
    if (destino.exists() || destino.isSymLink())
        QFile::remove(destino.filePath());
    const QPointer<Navegador> anfitrion(&navegador);
    QObject::connect(
        &descarga, &QWebEngineDownloadRequest::stateChanged, &navegador,
        [anfitrion, descarga = &descarga](QWebEngineDownloadRequest::DownloadState estado) {
            if (!anfitrion)
                return;
            // A body cut short where the server offers no way to resume ends "completed" with
            // the reason kept, and fewer bytes than announced: that is a failure too.
            const bool corta = estado == QWebEngineDownloadRequest::DownloadCompleted
                && (descarga->interruptReason() != QWebEngineDownloadRequest::NoReason
                    || (descarga->totalBytes() > 0
                        && descarga->receivedBytes() < descarga->totalBytes()));
            if (estado == QWebEngineDownloadRequest::DownloadInterrupted || corta)
                anfitrion->setAviso(textoFallo(motivo(*descarga)));
        });
    descarga.setDownloadDirectory(destino.absolutePath());
    descarga.setDownloadFileName(destino.fileName());
    descarga.accept();
}

} // namespace DescargaWeb
