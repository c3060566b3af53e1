#include "video/HeicLibheif.h"

#include <QtEndian>

#include <libheif/heif.h>

#include <memory>

namespace {

struct LiberarContexto
{
    void operator()(heif_context *contexto) const { heif_context_free(contexto); }
};
struct LiberarManija
{
    void operator()(heif_image_handle *manija) const { heif_image_handle_release(manija); }
};
struct LiberarImagen
{
    void operator()(heif_image *imagen) const { heif_image_release(imagen); }
};

using Contexto = std::unique_ptr<heif_context, LiberarContexto>;
using Manija = std::unique_ptr<heif_image_handle, LiberarManija>;
using Imagen = std::unique_ptr<heif_image, LiberarImagen>;

// The handle of the file's primary image; none when the bytes are no HEIF file. The context must
// outlive the handle, and the bytes the context: libheif reads them where they are.
Manija primaria(const Contexto &contexto, const QByteArray &datos)
{
    // The decoders compiled into libheif register once per process.
    static const bool iniciado = heif_init(nullptr).code == heif_error_Ok;
    if (!iniciado || !contexto)
        return {};
    if (heif_context_read_from_memory_without_copy(contexto.get(), datos.constData(),
                                                   size_t(datos.size()), nullptr)
            .code
        != heif_error_Ok)
        return {};
    heif_image_handle *manija = nullptr;
    if (heif_context_get_primary_image_handle(contexto.get(), &manija).code != heif_error_Ok)
        return {};
    return Manija(manija);
}

} // namespace

namespace HeicLibheif {

QImage imagen(const QByteArray &datos)
{
    const Contexto contexto(heif_context_alloc());
    const Manija manija = primaria(contexto, datos);
    if (!manija)
        return {};
    // The default options apply the container's rotation and mirroring: the photo stands as
    // the phone showed it.
    heif_image *decodificada = nullptr;
    if (heif_decode_image(manija.get(), &decodificada, heif_colorspace_RGB,
                          heif_chroma_interleaved_RGBA, nullptr)
            .code
        != heif_error_Ok)
        return {};
    const Imagen imagen(decodificada);
    int paso = 0;
    const uint8_t *pixeles
        = heif_image_get_plane_readonly(imagen.get(), heif_channel_interleaved, &paso);
    const int ancho = heif_image_get_width(imagen.get(), heif_channel_interleaved);
    const int alto = heif_image_get_height(imagen.get(), heif_channel_interleaved);
    if (!pixeles || ancho <= 0 || alto <= 0)
        return {};
    // A copy of its own: libheif's buffer goes with `imagen`.
    return QImage(pixeles, ancho, alto, paso, QImage::Format_RGBA8888).copy();
}

QByteArray exif(const QByteArray &datos)
{
    const Contexto contexto(heif_context_alloc());
    const Manija manija = primaria(contexto, datos);
    if (!manija)
        return {};
    heif_item_id bloque = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(manija.get(), "Exif", &bloque, 1) < 1)
        return {};
    const size_t tamano = heif_image_handle_get_metadata_size(manija.get(), bloque);
    if (tamano < 4)
        return {};
    QByteArray contenido(qsizetype(tamano), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(manija.get(), bloque, contenido.data()).code
        != heif_error_Ok)
        return {};
    // The block opens with four bytes, big-endian: how far past them the TIFF header starts
    // (usually 6, over "Exif\0\0").
    const quint32 salto = qFromBigEndian<quint32>(contenido.constData());
    if (salto > quint32(contenido.size() - 4))
        return {};
    return contenido.mid(4 + qsizetype(salto));
}

} // namespace HeicLibheif
