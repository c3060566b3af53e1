#pragma once

#include <QByteArray>
#include <QImage>

// libheif's side of `FotoHeic`: what the photos need of a HEIC file, read from its bytes. Both
// may run on any thread; each call has a libheif context of its own.
namespace HeicLibheif {

// The primary image, with the container's rotation and mirroring applied; a null image when the
// bytes hold none libheif can decode.
QImage imagen(const QByteArray &datos);

// The primary image's Exif block from its TIFF header on; empty when it has none.
QByteArray exif(const QByteArray &datos);

} // namespace HeicLibheif
