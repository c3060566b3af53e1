#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// File system steps that Qt lacks in the form local storage needs.
namespace Archivos {

// Moves a file or folder to `destino` and never replaces what is already there: the kernel
// refuses atomically, so a name taken between a check and the move is never lost. Returns 0 on
// success, otherwise the errno of the failure (EEXIST when `destino` is taken). A file moved across
// file systems is copied, then removed.
int moverSinReemplazar(const QString &origen, const QString &destino);

// Whether any directory entry is at `ruta`, a broken symbolic link included.
bool existe(const QString &ruta);

// Whether the two paths reach the same file (same device and inode), as two spellings of one name
// do on a file system that ignores letter case.
bool mismoArchivo(const QString &a, const QString &b);

// Replaces the file at `ruta` with `datos` in one atomic step, through the one guarded writer
// (`GuardadoSeguro::escribir`), with `permisos` on the new file when given. The failure's
// description when the file was not replaced; whatever was there before is then left as it was.
std::optional<QString> guardarAtomico(const QString &ruta, const QByteArray &datos,
                                      QFileDevice::Permissions permisos = {});

// Flushes the folder at `ruta` to disk: the names in it, renames included. Best effort.
void sincronizarCarpeta(const QString &ruta);

} // namespace Archivos
