#include "FotosLocales.h"

#include "comun/Error.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace FotosLocales {

std::optional<QByteArray> comprimir(const QByteArray &datos, int ladoMaximo)
{
    QBuffer entrada;
    entrada.setData(datos);
    entrada.open(QIODevice::ReadOnly);
    QImageReader lector(&entrada);
    lector.setAutoTransform(true);
    const QImage leida = lector.read();
    if (leida.isNull())
        return std::nullopt;
    QImage imagen = leida;
    if (std::max(imagen.width(), imagen.height()) > ladoMaximo)
        imagen
            = imagen.scaled(ladoMaximo, ladoMaximo, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage opaca(imagen.size(), QImage::Format_RGB32);
    opaca.fill(Qt::white);
    QPainter pintor(&opaca);
    pintor.drawImage(0, 0, imagen);
    pintor.end();
    QByteArray jpeg;
    QBuffer salida(&jpeg);
    salida.open(QIODevice::WriteOnly);
    if (!opaca.save(&salida, "JPEG", 82))
        return std::nullopt;
    return jpeg;
}

QString guardar(const QByteArray &datos)
{
    const std::optional<QByteArray> jpeg = comprimir(datos, 1600);
    if (!jpeg)
        throw ErrorFotoLocal(
            QCoreApplication::translate("FotosLocales", "No se pudo leer esa imagen."));
    if (!QDir().mkpath(carpeta()))
        throw ErrorFotoLocal(
            QCoreApplication::translate("FotosLocales", "No se pudo crear la carpeta de fotos."));
    const QString nombre = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + u".jpg";
    QSaveFile archivo(QDir(carpeta()).filePath(nombre));
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(*jpeg) != jpeg->size()
        || !archivo.commit())
        throw ErrorFotoLocal(archivo.errorString());
    return nombre;
}

QString carpeta()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tavorline Dravelin/Fotos");
}

std::optional<QImage> imagen(const QString &nombre)
{
    // Only the last component counts, so a stored name never leads out of the folder.
    const QString archivo = QFileInfo(nombre).fileName();
    if (archivo.isEmpty() || archivo == u"." || archivo == u"..")
        return std::nullopt;
    QImageReader lector(QDir(carpeta()).filePath(archivo));
    const QImage leida = lector.read();
    if (leida.isNull())
        return std::nullopt;
    return leida;
}

} // namespace FotosLocales
