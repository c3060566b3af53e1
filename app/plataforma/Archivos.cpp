/*
 * Moves, compares and writes files, mostly through POSIX and Linux calls that follow or ignore
 * symbolic links as each task needs. A move first tries a single rename, and falls back to copying
 * and deleting when that reports EXDEV, two different file systems. Writing and folder flushing
 * are handed on to `GuardadoSeguro`.
 */
#include "Archivos.h"

#include "comun/GuardadoSeguro.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int renombrarSinReemplazar(const QByteArray &origen, const QByteArray &destino)
{
    if (::renameat2(AT_FDCWD, origen.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE)
        == 0) {
        return 0;
    }
    // Saved at once, since a later call may overwrite errno.
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the flag: check, then rename, as close together as possible.
    struct stat datos;
    if (::lstat(destino.constData(), &datos) == 0)
        return EEXIST;
    return ::rename(origen.constData(), destino.constData()) == 0 ? 0 : errno;
}

int copiarYQuitar(const QString &origen, const QString &destino)
{
    // A folder is not copied: the caller gets the original EXDEV back.
    if (!QFileInfo(origen).isFile())
        return EXDEV;
    if (Archivos::existe(destino))
        return EEXIST;
    if (!QFile::copy(origen, destino))
        return EIO;
    // When the original cannot be removed the copy is deleted, so a failed move does not leave the
    // file in both places.
    if (!QFile::remove(origen)) {
        QFile::remove(destino);
        return EACCES;
    }
    return 0;
}

} // namespace

namespace Archivos {

int moverSinReemplazar(const QString &origen, const QString &destino)
{
    const int error = renombrarSinReemplazar(QFile::encodeName(origen), QFile::encodeName(destino));
    if (error == EXDEV)
        return copiarYQuitar(origen, destino);
    return error;
}

bool existe(const QString &ruta)
{
    struct stat datos;
    return ::lstat(QFile::encodeName(ruta).constData(), &datos) == 0;
}

bool mismoArchivo(const QString &a, const QString &b)
{
    struct stat datosA;
    struct stat datosB;
    // `stat` follows links, so a link and its target count as the same file; a path that cannot be
    // read gives false.
    if (::stat(QFile::encodeName(a).constData(), &datosA) != 0
        || ::stat(QFile::encodeName(b).constData(), &datosB) != 0) {
        return false;
    }
    return datosA.st_dev == datosB.st_dev && datosA.st_ino == datosB.st_ino;
}

} // namespace Archivos

std::optional<QString> Archivos::guardarAtomico(const QString &ruta, const QByteArray &datos,
                                                QFileDevice::Permissions permisos)
{
    return GuardadoSeguro::escribir(ruta, datos, permisos);
}

void Archivos::sincronizarCarpeta(const QString &ruta)
{
    GuardadoSeguro::sincronizarCarpeta(ruta);
}
