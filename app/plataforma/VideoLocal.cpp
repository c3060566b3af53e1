#include "plataforma/VideoLocal.h"

#include "plataforma/ModuloVideo.h"

#include <QCoreApplication>

namespace VideoLocal {

namespace {

// The video module, or the error that says why it could not be loaded.
ModuloVideo &moduloVideo()
{
    QString motivo;
    if (ModuloVideo *cargado = ModuloVideo::cargar(&motivo))
        return *cargado;
    throw ErrorVideo(QCoreApplication::translate("VideoLocal",
                                                 "No se pudo cargar el módulo de video (%1): la "
                                                 "instalación está incompleta.")
                         .arg(motivo));
}

} // namespace

QImage fotograma(const QString &ruta)
{
    return moduloVideo().fotograma(ruta);
}

std::optional<double> duracion(const QString &ruta)
{
    ModuloVideo *cargado = ModuloVideo::cargar();
    return cargado ? cargado->duracion(ruta) : std::nullopt;
}

std::optional<QDateTime> fechaCreacion(const QString &ruta)
{
    ModuloVideo *cargado = ModuloVideo::cargar();
    return cargado ? cargado->fechaCreacion(ruta) : std::nullopt;
}

QByteArray mp4(const QString &ruta, const QString &temporales)
{
    return moduloVideo().mp4(ruta, temporales);
}

} // namespace VideoLocal
