#include "ImagenesPrivadas.h"

#include "servicio/ClienteAPI.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>

namespace {

// Costs are kilobytes of decoded pixels; a generous bound keeps a long session from growing
// without end.
QCache<QString, QImage> &memoria()
{
    static QCache<QString, QImage> cache(512 * 1024);
    return cache;
}

} // namespace

namespace ImagenesPrivadas {

QCoro::Task<std::optional<QImage>> imagen(QString ruta, ClienteAPI api)
{
    if (const QImage *guardada = memoria().object(ruta))
        co_return *guardada;
    QByteArray datos;
    try {
        datos = co_await api.archivoPrivado(ruta);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    const QImage leida = lector.read();
    if (leida.isNull())
        co_return std::nullopt;
    memoria().insert(ruta, new QImage(leida), qMax<qsizetype>(1, leida.sizeInBytes() / 1024));
    co_return leida;
}

} // namespace ImagenesPrivadas
