#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// The one way a file reaches the disk: whole, or not at all.
//
// The bytes go to a new file beside the destination, readable by its owner alone until it is
// whole, written without a buffer so that a short write (a full disk, a size limit) is seen at
// once, synced, given its mode, and only then renamed over the destination; the folder is synced
// after the rename. On any failure the temporary file is removed and whatever was at the
// destination stays as it was. A writer that dies halfway cannot remove its temporary file: the
// next write to the same destination does, unless a live writer is still writing it.
namespace GuardadoSeguro {

// Writes `datos` to `ruta`, replacing the file there. The new file gets `permisos` when given,
// else the permissions of the file it replaces, else the usual ones for a new file. The reason of
// a failure, a Spanish sentence without the file's name; nothing when the file was written.
std::optional<QString> escribir(const QString &ruta, const QByteArray &datos,
                                QFileDevice::Permissions permisos = {});

// What the user reads of a failure: "No se pudo guardar «nombre»: " and the reason.
QString aviso(const QString &ruta, const QString &razon);

// `escribir`, with a failure already worded by `aviso`.
std::optional<QString> guardar(const QString &ruta, const QByteArray &datos,
                               QFileDevice::Permissions permisos = {});

// The longest a file's name may be, in bytes of its encoding on disk (Linux file systems).
inline constexpr qsizetype maximoBytesNombre = 255;

// The longest start of `nombre` whose encoding on disk takes at most `bytes` bytes, cut between
// characters as a reader sees them (grapheme clusters): a name built from a user's text (a title)
// fits the file system's limit whatever its letters, and never ends in half a character, half a
// flag or an accent without its letter. Only a first character that alone takes more than
// `bytes` is cut inside, between code points.
QString recortarNombre(const QString &nombre, qsizetype bytes);

// The reason for a system error number, a sentence in the interface's language: the words
// `escribir` uses, and those of any other failure of the file system a user reads.
QString razon(int numeroError);

// Flushes the folder at `ruta` to disk: the names in it, renames included. Best effort.
void sincronizarCarpeta(const QString &ruta);

} // namespace GuardadoSeguro
