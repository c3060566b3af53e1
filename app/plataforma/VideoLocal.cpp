#include "plataforma/VideoLocal.h"

#include "plataforma/ModuloVideo.h"

#include <QCoreApplication>

#include <cmath>

namespace VideoLocal {

namespace {

// The longest length believed, in seconds. A container may declare any length: an MP4 that
// does not know it writes all ones, 2^32-1 of its time units, which is 136 years at one unit a
// second. No clip of a location runs for a day.
constexpr double duracionMaxima = 24 * 60 * 60;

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
    const std::optional<double> segundos = cargado ? cargado->duracion(ruta) : std::nullopt;
    if (!segundos || !std::isfinite(*segundos) || *segundos < 0 || *segundos > duracionMaxima)
        return std::nullopt;
    return segundos;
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
