#pragma once

// Images for the photo and poster suites, encoded in memory.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace ImagenesPrueba {

inline QByteArray codificar(const QImage &imagen, const char *formato)
{
    QBuffer salida;
    salida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&salida, formato);
    if (!escritor.write(imagen))
        qFatal("no se pudo codificar la imagen de prueba");
    return salida.data();
}

// A landscape photo, red on its left half and blue on its right.
inline QImage paisaje(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    QPainter(&imagen).fillRect(0, 0, ancho / 2, alto, Qt::red);
    return imagen;
}

// A JPEG of `imagen` whose EXIF orientation tag says how to turn it to see it (6: a quarter turn
// clockwise), the way a camera held upright tags its landscape sensor grid. Qt writes no such
// tag itself, so the segment is put in by hand after the start of image.
inline QByteArray jpegConOrientacion(const QImage &imagen, quint8 orientacion)
{
    const QByteArray jpeg = codificar(imagen, "jpeg");
    QByteArray tiff = QByteArray::fromHex("49492a0008000000" // little-endian header, IFD at 8
                                          "0100" // one entry
                                          "120103000100000000000000" // 0x0112 SHORT 1 value
                                          "00000000"); // no next IFD
    tiff[18] = char(orientacion);
    QByteArray segmento = QByteArray::fromHex("ffe1");
    const int largo = 2 + 6 + int(tiff.size());
    segmento.append(char(largo >> 8)).append(char(largo & 0xff));
    segmento.append("Exif", 4).append('\0').append('\0').append(tiff);
    return jpeg.left(2) + segmento + jpeg.mid(2);
}

} // namespace ImagenesPrueba
