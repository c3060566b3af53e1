#pragma once

#include "comun/Error.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The photos of local scripts' breakdown items, kept on this machine in one folder. Only what
// the character sheet needs is here: where the folder is, compressing, storing and reading a
// photo.
// A photo that could not be stored: the data is not an image, or the folder or file could not
// be written.
class ErrorFotoLocal : public Error
{
public:
    using Error::Error;
};

namespace FotosLocales {

// A JPEG (quality 82, white under transparency, no metadata) whose longer side is at most
// `ladoMaximo` pixels; none when the data is not an image.
std::optional<QByteArray> comprimir(const QByteArray &datos, int ladoMaximo);
// Compresses to 1600 pixels and writes a new file named by a new UUID; its file name. Throws
// `ErrorFotoLocal` when the data is not an image or the file cannot be written.
QString guardar(const QByteArray &datos);

// "Tavorline Dravelin/Fotos" under the user's data folder.
QString carpeta();
// The photo whose file name is the last path component of `nombre`; none when the file is
// missing or is not an image.
std::optional<QImage> imagen(const QString &nombre);

} // namespace FotosLocales
