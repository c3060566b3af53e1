#pragma once

#include "almacen/ElementoPapelera.h"
#include "almacen/ErrorArchivo.h"
#include "comun/Error.h"
#include "servicio/RegistrosServicio.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class NucleoColaboracion;
class QJsonObject;

// The local scripts: ".guion" files in a folder tree whose root the user chooses, and the local
// trash ".Papelera" in that root, where a script waits 30 days before it goes to the desktop's
// Trash. Nothing is kept between calls: every operation reads or changes the disk when called, on
// the main thread. A local script's id is "archivo:" and its file's absolute path, built from the
// root without resolving links. A folder path is relative to the root, "/" between components,
// the empty text for the root itself.
//
// File arguments and results are local paths. Operations that can fail throw `ErrorArchivo` with
// the reason in the interface's language, or `NombreOcupado`; a throwing operation keeps the
// steps it already completed. Listings never throw: what cannot be read falls away.
//
// A name made here from a title or a user's text is one the library lists: control characters,
// lone surrogates and the dots it would begin with become "-". A search for a free name ("<name>
// (2)" …) gives up with an `ErrorArchivo` after a bounded number of tries.
namespace GuardadoLocal {

// One folder of the tree.
struct Carpeta
{
    // Its folder path, such as "a/b".
    QString id;
    // Its subfolders in listing order; absent, never empty, when it has none.
    std::optional<QList<Carpeta>> hijas;

    bool operator==(const Carpeta &) const = default;
};

size_t qHash(const Carpeta &carpeta, size_t semilla = 0);

// A rename onto a name another script or folder already holds.
class NombreOcupado : public Error
{
public:
    NombreOcupado();
};

// Tells whoever keeps per-script entries (the library: recent and pinned scripts, local
// posters) that a script changed id. One shared instance on the main thread.
class Avisador : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // A script's file moved into or out of the local trash: its id was `anterior` and is now
    // `nuevo`.
    void remapeado(const QString &anterior, const QString &nuevo);
};

// The store's notices, created on first use and owned by the application object.
Avisador &avisador();

// The root: the user default "carpetaLocal" when not empty, as stored, otherwise the folder
// "Tavorline Dravelin" in the documents folder. Never created here.
QString carpeta();
// New scripts are created on this computer: the user default "modoGuardado" is "local".
bool activo();
// The folder of a folder path: the root for the empty text.
QString urlDeCarpeta(const QString &ruta);
// The folder path of a folder, links resolved on both sides; empty when it is not under the root.
QString relativa(const QString &carpeta);

// Writes a new minimal script into the folder (created when missing) under a free name made from
// the title, "Sin título" when it is absent or empty, and returns its id. "/" and ":" become "-"
// in the title as in the name; the title inside the file keeps its leading dots and the control
// characters that XML can hold.
QString nuevo(const QString &enCarpeta, const std::optional<QString> &titulo = std::nullopt);
// Keeps a document state with its unsent updates as a new script titled "<titulo> (sin enviar)"
// at the top of the root, and answers its file's path; a long title loses its end in the file's
// name, never the " (sin enviar)". `datos` is the export's metadata ("titulo", and "autor" and
// "config" when known). Throws when the core or the disk fails; nothing is left behind then.
QString rescatar(NucleoColaboracion &nucleo, const QString &estado, const QStringList &pendientes,
                 const QJsonObject &datos);
// Every script under the root, hidden files and folders skipped, in walking order.
QList<GuionResumen> listar();
// The folder tree under a folder, in the file browser's order (digits compared as numbers).
QList<Carpeta> carpetas(const QString &enCarpeta);
// Creates "Nueva carpeta" (or "Nueva carpeta 2", 3 …) in the parent and returns its path.
QString crearCarpeta(const QString &enCarpeta);
// Renames a folder and returns its new path; the same name does nothing.
QString renombrarCarpeta(const QString &ruta, const QString &nombre);
// Sends every script inside to the local trash, then removes the folder: for good when only
// folders are left, otherwise to the desktop's Trash. The root is never deleted.
void eliminarCarpeta(const QString &ruta);
// Whether a file is one of the library's scripts: an existing ".guion" file that lies, links
// resolved, inside the root and in no hidden folder, so not in the local trash either. Ids that
// reach the home from outside (any program can drop a text) are checked with this before a file
// moves.
bool esDeLaBiblioteca(const QString &archivo);
// Moves a script into an existing folder under a free name and returns its id.
QString mover(const QString &archivo, const QString &aCarpeta);
// Copies a script beside itself as "<name> (copia)" under a free name and returns the copy's id.
// A name too long for the copy loses its end, never the " (copia)".
QString duplicar(const QString &archivo);
// Renames a script in its folder and returns its new path. Never replaces another file: a name
// already taken throws `NombreOcupado`; a change of letter case alone renames in place.
QString renombrar(const QString &archivo, const QString &nombre);

// Moves a script into the local trash under a free name and records the moment.
void aLaPapelera(const QString &archivo);
// The local trash, newest first. Entries whose 30 days are over go to the desktop's Trash first.
QList<ElementoPapelera> enPapelera();
// Moves a trashed script to the root under a free name, whatever folder it came from.
void restaurar(const QString &archivo);
// Moves every entry of the local trash to the desktop's Trash; stops at the first failure.
void vaciarPapelera();
// Moves a script to the desktop's Trash. No operation here deletes a script for good.
void eliminar(const QString &archivo);

} // namespace GuardadoLocal
