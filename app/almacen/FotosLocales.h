#pragma once

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The photos kept on this computer rather than on the service: the element, cast and poster
// photos of local scripts. One folder of JPEG files, each named by a lower-case UUID and ".jpg";
// the file name is the photo's identity, and the records that use a photo keep only that name.
// There is no index: the folder's listing is the store.
//
// Every operation but the clean-up runs on the caller's thread, which is the main thread.
namespace FotosLocales {

// The longer side, in pixels, of every stored photo.
constexpr int ladoGuardado = 1600;

// Applied to each orphaned photo, given its path.
using Tirar = std::function<void(const QString &ruta)>;

// "Tavorline Dravelin/Fotos" in the application data folder; not created here.
QString carpeta();

// The image as a JPEG whose longer side is at most `ladoMaximo` pixels (never enlarged), turned
// upright, drawn on white, quality 82, without metadata; nothing when the data is no image.
std::optional<QByteArray> comprimir(const QByteArray &datos, int ladoMaximo);

// What a file that is no image it can read tells the user.
QString sinFormato();

// Compresses the image to `ladoGuardado` and writes it under a new name, which it returns.
// Throws `ErrorArchivo` when the data is no image (before creating anything) or the folder or
// file cannot be written.
QString guardar(const QByteArray &datos);

// The stored photo of that name (only its last path component counts); a null image when there
// is no such photo or it cannot be read.
QImage imagen(const QString &nombre);

// The bytes of the stored photo of that name, as they are on disk (only its last path component
// counts); nothing when there is no such photo or it cannot be read.
std::optional<QByteArray> datos(const QString &nombre);

// Deletes the stored photo of that name (only its last path component counts); a missing photo
// or a failure is ignored.
void quitar(const QString &nombre);

// Moves to the desktop's Trash; a photo that cannot go there stays, and the failure is logged.
void aLaPapeleraDelSistema(const QString &ruta);

// Applies `tirar` to every photo in `fotos` older than `dias` days whose name is not in
// `posters` and occurs in no ".guion" file under `guiones` (its trash and hidden folders
// included) and in no offline copy in `copias` (its state or an unsent update, decoded). When
// anything that might name a photo cannot be read (a script file, a copy, or the scripts folder
// itself), nothing is thrown away. Touches nothing but its arguments and the disk, so it may run
// on any thread.
void limpiarHuerfanas(const QString &guiones, const QString &copias, const QSet<QString> &posters,
                      double dias, const QString &fotos,
                      const Tirar &tirar = aLaPapeleraDelSistema);

} // namespace FotosLocales
