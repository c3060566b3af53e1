#include "ImagenesPrivadas.h"

#include "servicio/ClienteAPI.h"

#include <QCache>

namespace {

// Large enough never to evict in practice: the cache only grows while the application runs.
constexpr qsizetype limiteKb = 512 * 1024;

QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> imagenes(limiteKb);
    return imagenes;
}

} // namespace

namespace ImagenesPrivadas {

std::optional<QImage> enCache(const QString &ruta)
{
    if (const QImage *imagen = cache().object(ruta))
        return *imagen;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> imagen(QString ruta, ClienteAPI api)
{
    if (std::optional<QImage> guardada = enCache(ruta))
        co_return guardada;
    QByteArray datos;
    try {
        datos = co_await api.archivoPrivado(ruta);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    QImage imagen = QImage::fromData(datos);
    if (imagen.isNull())
        co_return std::nullopt;
    cache().insert(ruta, new QImage(imagen), qMax<qsizetype>(1, imagen.sizeInBytes() / 1024));
    co_return imagen;
}

} // namespace ImagenesPrivadas
