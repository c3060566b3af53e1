#include "FotosLocales.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace FotosLocales {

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
