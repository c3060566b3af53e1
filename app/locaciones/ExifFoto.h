#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

// The camera's metadata of a location photo, condensed when the photo is uploaded into a small
// record of values ready to show ("exif" of the photo record), and that record turned into
// labelled rows. The tags are read with exiv2 from the file exactly as the user picked it.
namespace ExifFoto {

// The metadata record of an image file's bytes: "camara", "lente", "fecha", "exposicion",
// "apertura", "iso", "focal", "focal35", "flash", "ancho", "alto", "altitud", "direccion",
// "software", "latitud" and "longitud", each only when its tags are there and usable. Never
// fails: bytes that are no image, or that exiv2 refuses, give an empty record.
QJsonObject leer(const QByteArray &imagen);

// The rows a metadata record shows, in a fixed order, as (label, value); a row whose value is
// missing or empty is left out. The labels are in the interface's language.
QList<std::pair<QString, QString>> filas(const QJsonObject &exif);

} // namespace ExifFoto
