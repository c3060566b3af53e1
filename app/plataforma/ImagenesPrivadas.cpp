#include "ImagenesPrivadas.h"

#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QHash>
#include <QObject>

namespace {

// Keyed by the path exactly as given: no trimming, no case folding, no slash rules. It only grows
// while one account is signed in; another token means another person, who may not see the files
// the first one could, so it starts over.
struct Cache
{
    QHash<QString, QImage> imagenes;
    // Raised at every change of account, so a reply asked for by the previous one is not kept.
    quint64 cuenta = 0;
};

Cache &cache()
{
    static Cache guardadas;
    static const QMetaObject::Connection olvidar
        = QObject::connect(&Cuenta::shared(), &Cuenta::tokenCambiado, [] {
              guardadas.imagenes.clear();
              ++guardadas.cuenta;
          });
    Q_UNUSED(olvidar);
    return guardadas;
}

} // namespace

namespace ImagenesPrivadas {

std::optional<QImage> enCache(const QString &ruta)
{
    const QHash<QString, QImage> &imagenes = cache().imagenes;
    const auto guardada = imagenes.constFind(ruta);
    if (guardada == imagenes.constEnd())
        return std::nullopt;
    return *guardada;
}

QCoro::Task<std::optional<QImage>> imagen(QString ruta, ClienteAPI api)
{
    if (std::optional<QImage> guardada = enCache(ruta))
        co_return guardada;
    const quint64 cuenta = cache().cuenta;
    QByteArray datos;
    try {
        datos = co_await api.archivoPrivado(ruta);
    } catch (const std::exception &) {
        // Not kept: the next call asks again.
        co_return std::nullopt;
    }
    QImage imagen = QImage::fromData(datos);
    if (imagen.isNull())
        co_return std::nullopt;
    if (cache().cuenta == cuenta)
        cache().imagenes.insert(ruta, imagen);
    co_return imagen;
}

} // namespace ImagenesPrivadas
