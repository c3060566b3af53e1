/*
 * Plays a short chime, or the system beep when there is no audio output or the chime's file cannot
 * be written. The sound is computed, stored once as a temporary WAV file and played from there by
 * one effect kept between calls.
 */
#include "SonidoSprint.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cmath>
#include <numbers>

namespace {

// WAV numbers go low byte first: 44100, or 0xAC44, is written as 0x44, 0xAC.
void escribir16(QByteArray &datos, quint16 valor)
{
    datos.append(char(valor & 0xff));
    datos.append(char(valor >> 8));
}

void escribir32(QByteArray &datos, quint32 valor)
{
    escribir16(datos, quint16(valor & 0xffff));
    escribir16(datos, quint16(valor >> 16));
}

// Two bell-like partials that fade out in half a second, as 16-bit mono PCM in a WAV file.
QByteArray campanilla()
{
    constexpr int muestreo = 44100;
    constexpr int muestras = muestreo / 2;
    QByteArray pcm;
    pcm.reserve(muestras * 2);
    for (int i = 0; i < muestras; ++i) {
        const double t = double(i) / muestreo;
        // The second factor rises from 0 to 1 in 2.5 ms, so the sound does not start with a click.
        const double envolvente = std::exp(-6.0 * t) * std::min(1.0, t * 400);
        const double onda = 0.6 * std::sin(2 * std::numbers::pi * 1318.5 * t)
            + 0.3 * std::sin(2 * std::numbers::pi * 2637.0 * t);
        // The peak stays below 0.9 × 20000 = 18000, within 16 bits.
        escribir16(pcm, quint16(qint16(std::lround(onda * envolvente * 20000))));
    }
    QByteArray wav("RIFF");
    // Counts what follows these first 8 bytes: 36 of header plus 44100 of samples, 44136.
    escribir32(wav, quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    escribir32(wav, 16);
    escribir16(wav, 1); // PCM
    escribir16(wav, 1); // mono
    escribir32(wav, muestreo);
    escribir32(wav, muestreo * 2);
    escribir16(wav, 2);
    escribir16(wav, 16);
    wav.append("data");
    escribir32(wav, quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

// The chime's file, written once per run; nothing when it cannot be written.
QUrl archivoCampanilla()
{
    static QTemporaryFile *archivo = [] {
        auto *nuevo
            = new QTemporaryFile(QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                                     + QStringLiteral("/tavorline-sprint-XXXXXX.wav"),
                                 qApp);
        // Flushed because the player opens the file by name. A failure is remembered too, and not
        // retried.
        if (!nuevo->open() || nuevo->write(campanilla()) < 0 || !nuevo->flush())
            return static_cast<QTemporaryFile *>(nullptr);
        return nuevo;
    }();
    return archivo ? QUrl::fromLocalFile(archivo->fileName()) : QUrl();
}

} // namespace

namespace SonidoSprint {

void sonar()
{
    const QUrl archivo = QMediaDevices::audioOutputs().isEmpty() ? QUrl() : archivoCampanilla();
    if (archivo.isEmpty()) {
        QApplication::beep();
        return;
    }
    // Must outlive this call, as `play` returns before the sound ends.
    static QSoundEffect *efecto = [] {
        auto *nuevo = new QSoundEffect(qApp);
        return nuevo;
    }();
    efecto->setSource(archivo);
    efecto->play();
}

} // namespace SonidoSprint
