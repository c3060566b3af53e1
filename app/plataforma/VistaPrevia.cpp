#include "VistaPrevia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace VistaPrevia {

QString carpeta()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    const QString carpeta = QDir(cache).filePath(QStringLiteral("vista-previa"));
    // Nobody else may create or swap a file in here before the viewer reads it.
    if (!QDir().mkpath(carpeta) || QFileInfo(carpeta).isSymLink()
        || !QFile::setPermissions(
            carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {};
    return carpeta;
}

} // namespace VistaPrevia
