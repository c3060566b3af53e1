#include "DescargaWeb.h"

#include "plataforma/Escritorio.h"
#include "web/Navegador.h"

#include "plataforma/Archivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineView>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace DescargaWeb {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("DescargaWeb", texto);
}

// The save panel over `ventana` (none: over the whole application), in `carpeta` with `nombre`
// proposed; the chosen path, or none when cancelled.
std::optional<QString> elegirDestino(QWidget *ventana, const QString &carpeta,
                                     const QString &nombre)
{
    Escritorio::Pedido pedido;
    pedido.titulo = tr("Guardar descarga");
    pedido.carpeta = carpeta;
    pedido.nombre = nombre;
    pedido.padre = ventana;
    pedido.modalidad = ventana ? Qt::WindowModal : Qt::ApplicationModal;
    return Escritorio::actual().elegirDestino(pedido);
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

// A name beside `destino` that nothing holds yet: the engine writes there, and only a finished
// download takes the chosen name, so a failed one leaves whatever had it.
QString nombreProvisional(const QFileInfo &destino)
{
    const QDir carpeta = destino.absoluteDir();
    for (;;) {
        const QString nombre = u"."_s + destino.fileName() + u".descarga-"_s
            + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (!Archivos::existe(carpeta.filePath(nombre)))
            return nombre;
    }
}

// Puts the finished download in the chosen name in one step, a file or link there replaced.
// The failure's reason when it could not.
std::optional<QString> ponerEnSuSitio(const QString &provisional, const QString &destino)
{
    const QFileInfo donde(destino);
    if (donde.isDir() && !donde.isSymLink())
        return tr("ya hay una carpeta con ese nombre.");
    if (::rename(QFile::encodeName(provisional).constData(), QFile::encodeName(destino).constData())
        != 0)
        return tr("no se pudo escribir el archivo.");
    Archivos::sincronizarCarpeta(donde.absolutePath());
    return std::nullopt;
}

// A download being written: the name the user chose and the hidden name the engine writes to.
struct EnCurso
{
    QString elegida;
    QString provisional;
    // The request object last followed for it.
    QPointer<QWebEngineDownloadRequest> seguida;
};

// By the engine's id of the download. The engine asks again for a download each time it resumes
// one that was cut (several times before it gives up): it keeps the place already chosen.
QHash<quint32, EnCurso> &enCurso()
{
    static QHash<quint32, EnCurso> descargas;
    return descargas;
}

// Puts the download in its chosen name when it has arrived whole, and otherwise leaves nothing
// behind and tells the navigator why. Tied to the download, not to the window: a download that
// ends after its window closed still takes its name, or still leaves nothing behind.
void seguir(QWebEngineDownloadRequest &descarga, Navegador &navegador, const QString &elegida)
{
    const QPointer<Navegador> anfitrion(&navegador);
    QObject::connect(
        &descarga, &QWebEngineDownloadRequest::stateChanged, &descarga,
        [anfitrion, elegida,
         descarga = &descarga](QWebEngineDownloadRequest::DownloadState estado) {
            if (estado != QWebEngineDownloadRequest::DownloadCompleted
                && estado != QWebEngineDownloadRequest::DownloadInterrupted
                && estado != QWebEngineDownloadRequest::DownloadCancelled)
                return;
            enCurso().remove(descarga->id());
            const QString provisional
                = QDir(descarga->downloadDirectory()).filePath(descarga->downloadFileName());
            // A body cut short where the server offers no way to resume ends "completed" with
            // the reason kept, and fewer bytes than announced: that is a failure too.
            const bool corta = estado == QWebEngineDownloadRequest::DownloadCompleted
                && (descarga->interruptReason() != QWebEngineDownloadRequest::NoReason
                    || (descarga->totalBytes() > 0
                        && descarga->receivedBytes() < descarga->totalBytes()));
            std::optional<QString> fallo;
            if (estado == QWebEngineDownloadRequest::DownloadInterrupted || corta)
                fallo = motivo(*descarga);
            else if (estado == QWebEngineDownloadRequest::DownloadCompleted)
                fallo = ponerEnSuSitio(provisional, elegida);
            // What a failed or cancelled download wrote is no file anyone chose.
            if (estado != QWebEngineDownloadRequest::DownloadCompleted || fallo)
                QFile::remove(provisional);
            if (fallo && anfitrion)
                anfitrion->setAviso(textoFallo(*fallo));
        });
}

} // namespace

QString textoFallo(const QString &razon)
{
    return tr("No se pudo descargar: %1").arg(razon);
}

void atender(QWebEngineDownloadRequest &descarga, Navegador &navegador)
{
    if (const auto anterior = enCurso().find(descarga.id()); anterior != enCurso().end()) {
        descarga.setDownloadDirectory(QFileInfo(anterior->elegida).absolutePath());
        descarga.setDownloadFileName(anterior->provisional);
        if (anterior->seguida != &descarga) {
            anterior->seguida = &descarga;
            seguir(descarga, navegador, anterior->elegida);
        }
        descarga.accept();
        return;
    }
    QWebEngineView *vista = navegador.vista();
    QWidget *ventana = vista && vista->isVisible() ? vista->window() : nullptr;
    const QStringList descargas
        = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    const QString carpeta = descargas.isEmpty() ? QString() : descargas.constFirst();
    const std::optional<QString> ruta
        = elegirDestino(ventana, carpeta, descarga.suggestedFileName());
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
    const QString elegida = destino.absoluteFilePath();
    const QString provisional = nombreProvisional(destino);
    enCurso().insert(descarga.id(), EnCurso {elegida, provisional, &descarga});
    seguir(descarga, navegador, elegida);
    descarga.setDownloadDirectory(destino.absolutePath());
    descarga.setDownloadFileName(provisional);
    descarga.accept();
}

} // namespace DescargaWeb
