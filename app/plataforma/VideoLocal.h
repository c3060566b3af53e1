#pragma once

#include "comun/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QString>

#include <optional>

// What the application reads from a video file on disk, over FFmpeg's libraries: its first frame
// standing upright, its length, the date its container says it was made, and its bytes as MP4.
// The first call loads the video module that holds them (`ModuloVideo`); when it cannot be loaded,
// `fotograma` and `mp4` throw `ErrorVideo` saying so and the other two give none.
// Every call is synchronous and may take long (a conversion re-encodes the whole video): callers
// run them off the main thread. They touch nothing but their arguments, the disk and FFmpeg.
namespace VideoLocal {

// A video that could not be read or converted; the description is for the user.
class ErrorVideo : public Error
{
public:
    using Error::Error;
};

// The first frame of the first video stream, turned as the stream's display matrix says, so that
// a phone's portrait video stands upright. Throws `ErrorVideo`.
QImage fotograma(const QString &ruta);

// The length in seconds; none when the file cannot be read, does not say it, or says a length no
// clip has (more than a day).
std::optional<double> duracion(const QString &ruta);

// The container's "creation_time" tag, in UTC; none when the file cannot be read, has no such tag
// or it is no date.
std::optional<QDateTime> fechaCreacion(const QString &ruta);

// The video as MP4 bytes. A file named ".mp4" (in any case) is read as it is. Any other is written
// into a folder of its own under `temporales` as "<uuid>.mp4": its audio and video streams copied
// when MP4 can hold them all, otherwise re-encoded as H.264 (quality 17) with AAC audio; the file
// and its folder are gone when this returns, whether it succeeded or not. Throws `ErrorVideo`.
QByteArray mp4(const QString &ruta, const QString &temporales = QDir::tempPath());

} // namespace VideoLocal
