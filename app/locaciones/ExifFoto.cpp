#include "locaciones/ExifFoto.h"

#include "locaciones/EstiloLocacion.h"
#include "plataforma/FotoHeic.h"

#include <QCoreApplication>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

// exiv2 0.27's headers still name std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace ExifFoto {

namespace {

using Datos = Exiv2::ExifData;

const Exiv2::Exifdatum *dato(const Datos &datos, const char *clave)
{
    const auto encontrado = datos.findKey(Exiv2::ExifKey(clave));
    return encontrado == datos.end() ? nullptr : &*encontrado;
}

// One numeric component of a value, as a double; none for a zero denominator.
std::optional<double> componente(const Exiv2::Exifdatum &valor, long indice)
{
    switch (valor.typeId()) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return double(valor.toLong(indice));
    case Exiv2::unsignedRational: {
        // Read as unsigned: `toRational` would turn 4294967295/1 into -1/1.
        const auto *fracciones = dynamic_cast<const Exiv2::URationalValue *>(&valor.value());
        if (!fracciones || indice >= long(fracciones->value_.size()))
            return std::nullopt;
        const Exiv2::URational fraccion = fracciones->value_.at(size_t(indice));
        if (fraccion.second == 0)
            return std::nullopt;
        return double(fraccion.first) / double(fraccion.second);
    }
    case Exiv2::signedRational: {
        const Exiv2::Rational fraccion = valor.toRational(indice);
        if (fraccion.second == 0)
            return std::nullopt;
        return double(fraccion.first) / double(fraccion.second);
    }
    case Exiv2::tiffFloat:
        return double(valor.toFloat(indice));
    case Exiv2::tiffDouble: {
        const auto *dobles = dynamic_cast<const Exiv2::DoubleValue *>(&valor.value());
        if (!dobles || indice >= long(dobles->value_.size()))
            return std::nullopt;
        return dobles->value_.at(size_t(indice));
    }
    default:
        return std::nullopt;
    }
}

// A tag as a number: its first value when it is numeric; text is no number.
std::optional<double> numero(const Datos &datos, const char *clave)
{
    const Exiv2::Exifdatum *valor = dato(datos, clave);
    if (!valor || valor->count() < 1)
        return std::nullopt;
    const std::optional<double> primero = componente(*valor, 0);
    if (!primero || !std::isfinite(*primero))
        return std::nullopt;
    return primero;
}

// A tag as a text: an ASCII tag without its trailing NULs, spaces and tabs trimmed; empty is
// absent.
std::optional<QString> texto(const Datos &datos, const char *clave)
{
    const Exiv2::Exifdatum *valor = dato(datos, clave);
    if (!valor || valor->typeId() != Exiv2::asciiString)
        return std::nullopt;
    QString leido = QString::fromUtf8(valor->toString());
    while (leido.endsWith(QChar(0)))
        leido.chop(1);
    leido = EstiloLocacion::sinEspacios(leido);
    return leido.isEmpty() ? std::nullopt : std::optional(leido);
}

// Whole numbers without decimals, others in their shortest form that reads back the same.
QString numeroCorto(double valor)
{
    return QString::number(valor, 'g', QLocale::FloatingPointShortest);
}

// Rounded to nearest, halves away from zero.
double redondeado(double valor, double escala = 1)
{
    return std::round(valor * escala) / escala;
}

// A number that must become a 32-bit integer: none when it cannot.
std::optional<qint64> entero(std::optional<double> valor, bool redondear = false)
{
    if (!valor || !std::isfinite(*valor))
        return std::nullopt;
    const double entero = redondear ? std::round(*valor) : std::trunc(*valor);
    if (entero < std::numeric_limits<qint32>::min() || entero > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint64(entero);
}

std::optional<QString> fecha(const Datos &datos)
{
    for (const char *clave : {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized"}) {
        const std::optional<QString> candidata = texto(datos, clave);
        if (!candidata || candidata->size() < 16 || candidata->startsWith(u"0000"))
            continue;
        // "2024:05:12 14:33:20" → "2024-05-12T14:33".
        return candidata->left(10).replace(u':', u'-') + u'T' + candidata->mid(11, 5);
    }
    return std::nullopt;
}

// Degrees, minutes and seconds as up to three rationals, in decimal degrees.
std::optional<double> grados(const Datos &datos, const char *clave)
{
    const Exiv2::Exifdatum *valor = dato(datos, clave);
    if (!valor || valor->count() < 1)
        return std::nullopt;
    double total = 0;
    double divisor = 1;
    for (long i = 0; i < std::min<long>(valor->count(), 3); ++i) {
        const std::optional<double> parte = componente(*valor, i);
        if (!parte)
            return std::nullopt;
        total += *parte / divisor;
        divisor *= 60;
    }
    return std::isfinite(total) ? std::optional(total) : std::nullopt;
}

// A hemisphere reference ("N", "S", "E", "W"). It is an ASCII tag; a writer that stores it as
// a number gives the letter's code (87 for "W"), read as that letter. Any other number says no
// hemisphere, and a place on the wrong side of the globe is worse than none: `std::nullopt`
// then, and an empty text when the tag is missing.
std::optional<QString> referencia(const Datos &datos, const char *clave)
{
    const Exiv2::Exifdatum *valor = dato(datos, clave);
    if (!valor)
        return QString();
    if (valor->typeId() == Exiv2::asciiString)
        return texto(datos, clave).value_or(QString());
    if (valor->count() < 1)
        return QString();
    long codigo = -1;
    switch (valor->typeId()) {
    case Exiv2::unsignedByte:
    case Exiv2::signedByte:
    case Exiv2::undefined:
    case Exiv2::unsignedShort:
    case Exiv2::signedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedLong:
        codigo = valor->toLong(0);
        break;
    default:
        break;
    }
    for (const char letra : {'N', 'S', 'E', 'W', 'n', 's', 'e', 'w'})
        if (codigo == letra)
            return QString(QLatin1Char(letra));
    return std::nullopt;
}

// exiv2 keeps process-wide state that `leer` must not set up from two threads at once, and the
// photos of one upload are read on pool threads side by side. The XMP toolkit starts itself on
// the first file that carries an XMP packet, unguarded, and registers new namespaces as it meets
// them: it is started here once, before any reading, with a lock for those registrations.
void iniciarExiv2()
{
    static std::once_flag una;
    std::call_once(una, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Recursive, so that a registration nested in another on one thread cannot deadlock.
        static std::recursive_mutex registro;
        Exiv2::XmpParser::initialize(
            [](void *cerrojo, bool cerrar) {
                auto *mutex = static_cast<std::recursive_mutex *>(cerrojo);
                if (cerrar)
                    mutex->lock();
                else
                    mutex->unlock();
            },
            &registro);
    });
}

// Translated in this file's context; the texts are marked where they are written.
QString traducido(const QString &texto)
{
    return QCoreApplication::translate("ExifFoto", texto.toUtf8().constData());
}

} // namespace

QJsonObject leer(const QByteArray &imagen)
{
    if (imagen.isEmpty())
        return {};
    // exiv2 opens no HEIF container here: a HEIC photo's tags are read from its Exif block.
    if (FotoHeic::es(imagen))
        return leer(FotoHeic::exif(imagen));
    iniciarExiv2();
    QJsonObject exif;
    try {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Exiv2::Image::AutoPtr archivo = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(imagen.constData()), long(imagen.size()));
#pragma GCC diagnostic pop
        if (!archivo.get())
            return {};
        archivo->readMetadata();
        const Datos &datos = archivo->exifData();

        const std::optional<QString> marca = texto(datos, "Exif.Image.Make");
        const std::optional<QString> modelo = texto(datos, "Exif.Image.Model");
        if (marca && modelo)
            exif.insert(u"camara",
                        modelo->toLower().startsWith(marca->toLower()) ? *modelo
                                                                       : *marca + u' ' + *modelo);
        else if (marca || modelo)
            exif.insert(u"camara", marca ? *marca : *modelo);
        if (const auto lente = texto(datos, "Exif.Photo.LensModel"))
            exif.insert(u"lente", *lente);
        if (const auto tomada = fecha(datos))
            exif.insert(u"fecha", *tomada);

        // An exposure of 0 has no reciprocal: it is left out.
        if (const auto tiempo = numero(datos, "Exif.Photo.ExposureTime"); tiempo && *tiempo > 0) {
            if (*tiempo >= 1)
                exif.insert(u"exposicion", QString(numeroCorto(redondeado(*tiempo, 10)) + u" s"));
            else if (const auto inverso = entero(1 / *tiempo, true))
                exif.insert(u"exposicion", QString(u"1/" + QString::number(*inverso) + u" s"));
        }
        if (const auto f = numero(datos, "Exif.Photo.FNumber"))
            exif.insert(u"apertura", QString(u"f/" + numeroCorto(redondeado(*f, 10))));
        if (const auto iso = entero(numero(datos, "Exif.Photo.ISOSpeedRatings")))
            exif.insert(u"iso", *iso);
        if (const auto focal = numero(datos, "Exif.Photo.FocalLength"))
            exif.insert(u"focal", QString(numeroCorto(redondeado(*focal, 10)) + u" mm"));
        if (const auto focal35 = numero(datos, "Exif.Photo.FocalLengthIn35mmFilm"))
            exif.insert(u"focal35", QString(numeroCorto(*focal35) + u" mm"));
        if (const auto flash = entero(numero(datos, "Exif.Photo.Flash")))
            // Stored in Spanish; the rows translate it.
            exif.insert(u"flash",
                        QString::fromUtf8((*flash & 1)
                                              ? QT_TRANSLATE_NOOP("ExifFoto", "Disparó")
                                              : QT_TRANSLATE_NOOP("ExifFoto", "No disparó")));

        std::optional<double> ancho = numero(datos, "Exif.Photo.PixelXDimension");
        std::optional<double> alto = numero(datos, "Exif.Photo.PixelYDimension");
        if (!ancho && archivo->pixelWidth() > 0)
            ancho = double(archivo->pixelWidth());
        if (!alto && archivo->pixelHeight() > 0)
            alto = double(archivo->pixelHeight());
        if (const auto valor = entero(ancho))
            exif.insert(u"ancho", *valor);
        if (const auto valor = entero(alto))
            exif.insert(u"alto", *valor);

        if (auto altitud = numero(datos, "Exif.GPSInfo.GPSAltitude")) {
            if (numero(datos, "Exif.GPSInfo.GPSAltitudeRef") == 1.0)
                *altitud = -*altitud;
            if (const auto metros = entero(altitud, true))
                exif.insert(u"altitud", QString(QString::number(*metros) + u" m"));
        }
        if (const auto direccion = entero(numero(datos, "Exif.GPSInfo.GPSImgDirection"), true))
            exif.insert(u"direccion", QString(QString::number(*direccion) + u"°"));
        if (const auto software = texto(datos, "Exif.Image.Software"))
            exif.insert(u"software", *software);

        std::optional<double> latitud = grados(datos, "Exif.GPSInfo.GPSLatitude");
        std::optional<double> longitud = grados(datos, "Exif.GPSInfo.GPSLongitude");
        const std::optional<QString> haciaLatitud
            = referencia(datos, "Exif.GPSInfo.GPSLatitudeRef");
        const std::optional<QString> haciaLongitud
            = referencia(datos, "Exif.GPSInfo.GPSLongitudeRef");
        if (latitud && longitud && haciaLatitud && haciaLongitud) {
            if (haciaLatitud->toUpper().startsWith(u'S'))
                *latitud = -*latitud;
            if (haciaLongitud->toUpper().startsWith(u'W'))
                *longitud = -*longitud;
            if (std::abs(*latitud) <= 90 && std::abs(*longitud) <= 180
                && !(*latitud == 0 && *longitud == 0)) {
                exif.insert(u"latitud", redondeado(*latitud, 1e7));
                exif.insert(u"longitud", redondeado(*longitud, 1e7));
            }
        }
    } catch (const Exiv2::AnyError &) {
        return {};
    } catch (const std::exception &) {
        // exiv2 also throws the standard library's errors on some broken files.
        return {};
    }
    return exif;
}

QList<std::pair<QString, QString>> filas(const QJsonObject &exif)
{
    // Every value as plain text: text as it is, numbers in their shortest form.
    const auto comoTexto = [&exif](const char *clave) -> std::optional<QString> {
        const QJsonValue valor = exif.value(QLatin1String(clave));
        if (valor.isString())
            return valor.toString();
        if (valor.isDouble())
            return numeroCorto(valor.toDouble());
        return std::nullopt;
    };

    QHash<QString, QString> textos;
    for (const char *clave : {"camara", "lente", "fecha", "exposicion", "apertura", "iso", "focal",
                              "focal35", "flash", "altitud", "direccion", "software"})
        if (const auto valor = comoTexto(clave))
            textos.insert(QLatin1String(clave), *valor);

    const QJsonValue fechaGuardada = exif.value(u"fecha");
    if (fechaGuardada.isString() && fechaGuardada.toString().size() > 15) {
        const QString f = fechaGuardada.toString();
        textos.insert(QStringLiteral("fecha"),
                      f.mid(8, 2) + u'/' + f.mid(5, 2) + u'/' + f.left(4) + u' ' + f.mid(11));
    }
    const auto ancho = comoTexto("ancho");
    const auto alto = comoTexto("alto");
    if (ancho && alto)
        textos.insert(QStringLiteral("dimensiones"),
                      *ancho + QStringLiteral(" × ") + *alto + u" px");
    if (exif.value(u"flash").isString())
        textos.insert(QStringLiteral("flash"), traducido(exif.value(u"flash").toString()));
    const QJsonValue duracion = exif.value(u"duracion");
    if (duracion.isDouble() && std::isfinite(duracion.toDouble())) {
        const qint64 segundos = std::llround(duracion.toDouble());
        textos.insert(QStringLiteral("duracion"),
                      QString::number(segundos / 60) + u':'
                          + QStringLiteral("%1").arg(segundos % 60, 2, 10, QLatin1Char('0')));
    }

    const std::pair<const char *, QString> tabla[] = {
        {"camara", QCoreApplication::translate("ExifFoto", "Cámara")},
        {"lente", QCoreApplication::translate("ExifFoto", "Lente")},
        {"fecha", QCoreApplication::translate("ExifFoto", "Tomada")},
        {"exposicion", QCoreApplication::translate("ExifFoto", "Exposición")},
        {"apertura", QCoreApplication::translate("ExifFoto", "Apertura")},
        {"iso", QStringLiteral("ISO")},
        {"focal", QCoreApplication::translate("ExifFoto", "Distancia focal")},
        {"focal35", QCoreApplication::translate("ExifFoto", "Equivalente a 35 mm")},
        {"flash", QCoreApplication::translate("ExifFoto", "Flash")},
        {"dimensiones", QCoreApplication::translate("ExifFoto", "Tamaño original")},
        {"altitud", QCoreApplication::translate("ExifFoto", "Altitud")},
        {"direccion", QCoreApplication::translate("ExifFoto", "Dirección de la cámara")},
        {"software", QCoreApplication::translate("ExifFoto", "Software")},
        {"duracion", QCoreApplication::translate("ExifFoto", "Duración del video")},
    };
    QList<std::pair<QString, QString>> resultado;
    for (const auto &[clave, etiqueta] : tabla) {
        const QString valor = textos.value(QLatin1String(clave));
        if (!valor.isEmpty())
            resultado.append({etiqueta, valor});
    }
    return resultado;
}

} // namespace ExifFoto
