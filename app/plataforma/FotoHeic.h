#pragma once

#include <QByteArray>
#include <QImage>

// HEIC photos, a phone's usual format, which no image plugin of Qt reads here: libheif decodes
// them, in the media module that `ModuloVideo` loads at the first one. Every function may run on
// any thread.
namespace FotoHeic {

// Whether the bytes open as a HEIF file: an "ftyp" box whose main brand is one of HEIF's.
bool es(const QByteArray &datos);

// The primary image standing upright; a null image when it cannot be decoded or the module
// cannot be loaded.
QImage imagen(const QByteArray &datos);

// The camera's tags: the primary image's Exif block as a TIFF stream, which exiv2 reads as it
// reads a TIFF file; empty when there is none.
QByteArray exif(const QByteArray &datos);

} // namespace FotoHeic
