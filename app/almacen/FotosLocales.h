#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The photos of local scripts' breakdown items, kept on this machine in one folder. Only what
// the character sheet reads is here: where the folder is and reading one photo.
namespace FotosLocales {

// "Tavorline Dravelin/Fotos" under the user's data folder.
QString carpeta();
// The photo whose file name is the last path component of `nombre`; none when the file is
// missing or is not an image.
std::optional<QImage> imagen(const QString &nombre);

} // namespace FotosLocales
