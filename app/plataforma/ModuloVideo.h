#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

// FFmpeg's libraries (some ninety with what they pull in: 16 MB of the process at start, loaded and
// relocated) live in a library of their own, DravelinVideo, loaded the first time a video is read:
// most sessions never add a video to a location. The rest of the application reaches them only
// through `VideoLocal`, whose functions this interface carries; see there what each does. The
// same library holds libheif, the HEVC stills of a phone's HEIC photos, reached through
// `FotoHeic`.
//
// The library registers its implementation as it loads (`registrar`). Loading may happen on any
// thread, as `VideoLocal`'s callers run off the main one.
class ModuloVideo
{
public:
    virtual ~ModuloVideo() = default;

    // The module, loaded on first use from beside the application's library; none when it cannot
    // be loaded (a broken installation), with the loader's reason in `motivo`.
    static ModuloVideo *cargar(QString *motivo = nullptr);
    // Whether it is loaded: before that, nothing of FFmpeg is in the process.
    static bool cargado();
    // Called once by the library as it loads.
    static void registrar(ModuloVideo &modulo);

    virtual QImage fotograma(const QString &ruta) = 0;
    virtual std::optional<double> duracion(const QString &ruta) = 0;
    virtual std::optional<QDateTime> fechaCreacion(const QString &ruta) = 0;
    virtual QByteArray mp4(const QString &ruta, const QString &temporales) = 0;
    virtual QImage imagenHeic(const QByteArray &datos) = 0;
    virtual QByteArray exifHeic(const QByteArray &datos) = 0;
};
