/*
 * Recognises HEIF photos by their first twelve bytes and leaves decoding and Exif reading to the
 * media module. When the module cannot be loaded, the reason is logged and both readers give an
 * empty result instead of an error.
 */
#include "plataforma/FotoHeic.h"

#include "plataforma/ModuloVideo.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>

namespace {

Q_LOGGING_CATEGORY(registroHeic, "tavorline.heic")

// The main brands of HEIF image files: HEVC stills and sequences, and the generic image brands.
constexpr std::array marcasHeif {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};

ModuloVideo *moduloHeic()
{
    QString motivo;
    ModuloVideo *cargado = ModuloVideo::cargar(&motivo);
    if (!cargado)
        qCWarning(registroHeic) << "sin módulo de medios:" << motivo;
    return cargado;
}

} // namespace

namespace FotoHeic {

bool es(const QByteArray &datos)
{
    // Bytes 0 to 3 are the box's size, 4 to 7 its type and 8 to 11 the main brand, hence the
    // minimum of 12.
    if (datos.size() < 12 || datos.mid(4, 4) != "ftyp")
        return false;
    const QByteArray marca = datos.mid(8, 4);
    return std::any_of(marcasHeif.cbegin(), marcasHeif.cend(),
                       [&marca](const char *conocida) { return marca == conocida; });
}

QImage imagen(const QByteArray &datos)
{
    ModuloVideo *cargado = moduloHeic();
    return cargado ? cargado->imagenHeic(datos) : QImage();
}

QByteArray exif(const QByteArray &datos)
{
    ModuloVideo *cargado = moduloHeic();
    return cargado ? cargado->exifHeic(datos) : QByteArray();
}

} // namespace FotoHeic
