// The camera metadata of location photos: small JPEGs drawn here and tagged with exiv2 itself,
// read back into the photo's metadata record, and records turned into display rows.
#include "locaciones/ExifFoto.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QSettings>
#include <QTest>
#include <QTranslator>

#include <array>
#include <latch>
#include <thread>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

using namespace Qt::StringLiterals;

namespace {

// Tags as exiv2 reads them from text: the key, the value's type and its text form ("1/250",
// "40/1 25/1 48/100", "Acme").
struct Etiqueta
{
    // Full exiv2 key: family, group and tag name. The text is borrowed, not copied, so it must
    // outlive the call that uses the tag.
    const char *clave;
    // Decides how the text is parsed and stored, so the same "87" can become a byte, a short or
    // raw bytes.
    Exiv2::TypeId tipo;
    // Several values are separated by spaces, as in degrees, minutes and seconds. Borrowed like
    // the key.
    const char *valor;
};

// A plain one-colour JPEG with no camera tags. The default 64 x 48 is the size the tests expect
// back when no tag gives one.
QByteArray jpeg(int ancho = 64, int alto = 48)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer salida(&bytes);
    salida.open(QIODevice::WriteOnly);
    imagen.save(&salida, "JPEG");
    return bytes;
}

// A JPEG carrying those tags, written by exiv2.
QByteArray etiquetado(const QList<Etiqueta> &etiquetas, int ancho = 64, int alto = 48)
{
    // Kept in a named variable because exiv2 works on this memory while the image is open.
    const QByteArray base = jpeg(ancho, alto);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Exiv2::Image::AutoPtr archivo = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte *>(base.constData()), long(base.size()));
#pragma GCC diagnostic pop
    Exiv2::ExifData datos;
    for (const Etiqueta &etiqueta : etiquetas) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // The value is created with its type first; read() then parses the text by that type's
        // rules.
        Exiv2::Value::AutoPtr valor = Exiv2::Value::create(etiqueta.tipo);
#pragma GCC diagnostic pop
        valor->read(etiqueta.valor);
        // add() clones the value, so the pointer remains the owner and frees its copy at the end
        // of each turn.
        datos.add(Exiv2::ExifKey(etiqueta.clave), valor.get());
    }
    archivo->setExifData(datos);
    // setExifData() changes the image object alone. This call is what rewrites the JPEG, in
    // memory.
    archivo->writeMetadata();
    Exiv2::BasicIo &io = archivo->io();
    // Reading starts at the current position, so it is moved back to the start to get the whole
    // file.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf leido = io.read(long(io.size()));
    // Makes a deep copy, since the buffer is freed on return.
    return QByteArray(reinterpret_cast<const char *>(leido.pData_), int(leido.size_));
}

// `jpeg` with an XMP packet in its own segment after the start marker, put there by hand so
// that nothing in this suite starts exiv2's XMP toolkit before the code under test does. Its
// namespaces are new to exiv2, which registers them as it reads the packet.
QByteArray conXmp(const QByteArray &jpeg, const QString &espacio)
{
    // The argument fills every %1, so "r0izq" gives the prefixes r0izqa and r0izqb with one
    // address each. A new argument therefore means two new namespaces.
    const QByteArray paquete
        = QStringLiteral(
              R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>)"
              R"(<x:xmpmeta xmlns:x="adobe:ns:meta/">)"
              R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
              R"(<rdf:Description rdf:about="" xmlns:%1a="http://tavorline.example/%1/a/")"
              R"( xmlns:%1b="http://tavorline.example/%1/b/" %1a:toma="1" %1b:plano="2"/>)"
              R"(</rdf:RDF></x:xmpmeta><?xpacket end="w"?>)")
              .arg(espacio)
              .toUtf8();
    // The identifier has 28 characters. Asking for 29 includes the zero byte that must end it
    // before the packet starts.
    const QByteArray cuerpo = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + paquete;
    // A JPEG segment's length counts its own two bytes but not the two of the marker.
    const int largo = int(cuerpo.size()) + 2;
    QByteArray segmento("\xFF\xE1");
    // High byte first. A length of 700 is written as 0x02, 0xBC. Two bytes hold up to 65535, far
    // above what these packets need.
    segmento.append(char(largo >> 8)).append(char(largo & 0xFF)).append(cuerpo);
    // The first two bytes are the start marker. The new segment goes right after them and the rest
    // of the file follows unchanged.
    return jpeg.left(2) + segmento + jpeg.mid(2);
}

// Short names for exiv2's types, so that each table row fits its tag, type and value together.
constexpr auto texto = Exiv2::asciiString;
constexpr auto fraccion = Exiv2::unsignedRational;
constexpr auto corto = Exiv2::unsignedShort;
constexpr auto octeto = Exiv2::unsignedByte;

} // namespace

// Needed for a list of tags to be a column in a QTest table.
Q_DECLARE_METATYPE(QList<Etiqueta>)
using Filas = QList<std::pair<QString, QString>>;

// QTest runs the slots in the order they are declared, so moving the two-thread test below another
// one would let a single-threaded read come first and defeat its purpose.
class tst_ExifFoto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First in the suite: the first photos this process reads are two read at once, as two
    // uploads on the pool do. Each round brings namespaces exiv2 has not seen.
    void dosFotosALaVezSeLeenEnteras()
    {
        // Repeated because a clash between threads depends on timing and one lucky round would
        // prove little.
        for (int ronda = 0; ronda < 8; ++ronda) {
            const QString modelo = u"Z%1"_s.arg(ronda);
            QList<QByteArray> fotos;
            // The tag holds a pointer into qPrintable()'s temporary. That works because
            // etiquetado() runs within the same expression, before the temporary dies.
            for (const char *lado : {"izq", "der"})
                fotos.append(conXmp(etiquetado({{"Exif.Image.Model", texto, qPrintable(modelo)},
                                                {"Exif.Image.Software", texto, lado}}),
                                    u"r%1%2"_s.arg(ronda).arg(QLatin1String(lado))));
            // A latch opens once and cannot be reset, so each round makes its own.
            std::latch salida(2);
            std::array<QJsonObject, 2> leidas;
            {
                // A jthread joins when destroyed. Leaving this block waits for both reads, so the
                // comparisons below see finished results.
                std::vector<std::jthread> hilos;
                for (int i = 0; i < 2; ++i)
                    hilos.emplace_back([&, i] {
                        // Neither thread goes on until both have arrived, which makes the two
                        // reads overlap as closely as possible.
                        salida.arrive_and_wait();
                        // Each thread writes its own element and reads the list through at(),
                        // which does not detach it, so the test adds no data race of its own.
                        leidas[i] = ExifFoto::leer(fotos.at(i));
                    });
            }
            // The software value differs between the photos, so a mix-up would show. Width and
            // height come from the image, as no tag gives them.
            QCOMPARE(leidas[0],
                     (QJsonObject {
                         {"camara", modelo}, {"software", "izq"}, {"ancho", 64}, {"alto", 48}}));
            QCOMPARE(leidas[1],
                     (QJsonObject {
                         {"camara", modelo}, {"software", "der"}, {"ancho", 64}, {"alto", 48}}));
        }
    }

    void cadaEtiquetaDaSuValor_data()
    {
        QTest::addColumn<QList<Etiqueta>>("etiquetas");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QJsonValue>("valor");
        // QJsonObject::value() returns Undefined for a missing key, so this expected value means
        // the key must be left out. Null would mean something else.
        const QJsonValue no(QJsonValue::Undefined);
        const auto fila = [](const char *nombre, QList<Etiqueta> etiquetas, const char *clave,
                             QJsonValue valor) {
            QTest::newRow(nombre) << etiquetas << QString::fromLatin1(clave) << valor;
        };
        // The make is not put in front when the model already begins with it, whatever the case;
        // otherwise this would read "Acme ACME X100".
        fila("modelo con la marca",
             {{"Exif.Image.Make", texto, "Acme"}, {"Exif.Image.Model", texto, "ACME X100"}},
             "camara", u"ACME X100"_s);
        fila("marca y modelo",
             {{"Exif.Image.Make", texto, "Acme"}, {"Exif.Image.Model", texto, "Z9"}}, "camara",
             u"Acme Z9"_s);
        fila("solo el modelo", {{"Exif.Image.Model", texto, "Z9"}}, "camara", u"Z9"_s);
        // A make of blanks counts as missing, and the space after the model is trimmed.
        fila("marca en blanco",
             {{"Exif.Image.Make", texto, " \t "}, {"Exif.Image.Model", texto, "Z9 "}}, "camara",
             u"Z9"_s);
        fila("lente", {{"Exif.Photo.LensModel", texto, " 24-70mm F2.8 "}}, "lente",
             u"24-70mm F2.8"_s);
        // Below a second the time is shown as one over its rounded inverse: 4/1000 is 0.004, and 1
        // / 0.004 = 250.
        fila("1/250", {{"Exif.Photo.ExposureTime", fraccion, "4/1000"}}, "exposicion",
             u"1/250 s"_s);
        // 1 / 0.3 is 3.33, rounded to 3.
        fila("1/3", {{"Exif.Photo.ExposureTime", fraccion, "3/10"}}, "exposicion", u"1/3 s"_s);
        fila("un segundo", {{"Exif.Photo.ExposureTime", fraccion, "1/1"}}, "exposicion", u"1 s"_s);
        // From one second up it is a decimal with one digit, 2.54 to 2.5, and a whole number drops
        // the decimal.
        fila("2.5 s", {{"Exif.Photo.ExposureTime", fraccion, "254/100"}}, "exposicion", u"2.5 s"_s);
        // A zero exposure has no inverse, so the key is left out.
        fila("exposición 0", {{"Exif.Photo.ExposureTime", fraccion, "0/1"}}, "exposicion", no);
        // 175/100 is 1.75, rounded to 1.8.
        fila("f/1.8", {{"Exif.Photo.FNumber", fraccion, "175/100"}}, "apertura", u"f/1.8"_s);
        fila("f/4", {{"Exif.Photo.FNumber", fraccion, "4/1"}}, "apertura", u"f/4"_s);
        // 4.25 goes up to 4.3, so a half is rounded away from zero.
        fila("focal", {{"Exif.Photo.FocalLength", fraccion, "425/100"}}, "focal", u"4.3 mm"_s);
        fila("focal 35", {{"Exif.Photo.FocalLengthIn35mmFilm", corto, "26"}}, "focal35",
             u"26 mm"_s);
        fila("iso, el primero", {{"Exif.Photo.ISOSpeedRatings", corto, "100 200"}}, "iso", 100);
        // The lowest bit tells whether the flash fired. 16 is 10000 in binary, with that bit
        // clear; 25 is 11001, with it set.
        fila("flash apagado", {{"Exif.Photo.Flash", corto, "16"}}, "flash", u"No disparó"_s);
        fila("flash", {{"Exif.Photo.Flash", corto, "25"}}, "flash", u"Disparó"_s);
        // 12.6 is rounded to 13, and a reference of 1 means below sea level, which gives the sign.
        // A missing reference counts as above.
        fila("bajo el mar",
             {{"Exif.GPSInfo.GPSAltitude", fraccion, "126/10"},
              {"Exif.GPSInfo.GPSAltitudeRef", octeto, "1"}},
             "altitud", u"-13 m"_s);
        fila("sobre el mar",
             {{"Exif.GPSInfo.GPSAltitude", fraccion, "126/10"},
              {"Exif.GPSInfo.GPSAltitudeRef", octeto, "0"}},
             "altitud", u"13 m"_s);
        fila("altitud sin referencia", {{"Exif.GPSInfo.GPSAltitude", fraccion, "126/10"}},
             "altitud", u"13 m"_s);
        // 359.6 rounds to 360 and stays so; it is not wrapped to 0.
        fila("dirección", {{"Exif.GPSInfo.GPSImgDirection", fraccion, "3596/10"}}, "direccion",
             u"360°"_s);
        fila("software", {{"Exif.Image.Software", texto, "Editor 2.1"}}, "software",
             u"Editor 2.1"_s);
        // An original date of zeros is how a camera says it has none, so the digitised date is
        // used instead. The seconds are dropped.
        fila("fecha digitalizada",
             {{"Exif.Photo.DateTimeOriginal", texto, "0000:00:00 00:00:00"},
              {"Exif.Photo.DateTimeDigitized", texto, "2023:01:02 03:04:05"}},
             "fecha", u"2023-01-02T03:04"_s);
        fila("fecha original", {{"Exif.Photo.DateTimeOriginal", texto, "2024:05:12 14:33:20"}},
             "fecha", u"2024-05-12T14:33"_s);
        // The minutes lack a digit, so the text is too short to be a date and nothing is guessed
        // from it.
        fila("fecha corta", {{"Exif.Photo.DateTimeOriginal", texto, "2024:05:12 14:3"}}, "fecha",
             no);
        // Degrees, minutes and seconds: 40 + 25/60 + 0.48/3600 = 40.4168, and 3 + 42/60 +
        // 13.68/3600 = 3.7038. The lower-case "w" must still make the longitude negative.
        const QList<Etiqueta> madrid {{"Exif.GPSInfo.GPSLatitude", fraccion, "40/1 25/1 48/100"},
                                      {"Exif.GPSInfo.GPSLatitudeRef", texto, "N"},
                                      {"Exif.GPSInfo.GPSLongitude", fraccion, "3/1 42/1 1368/100"},
                                      {"Exif.GPSInfo.GPSLongitudeRef", texto, "w"}};
        fila("latitud", madrid, "latitud", 40.4168);
        fila("longitud al oeste", madrid, "longitud", -3.7038);
        // Latitude ends at 90, so 95 is refused. The longitude here is valid, and the check in the
        // test body makes sure it is dropped as well.
        fila("latitud de 95",
             {{"Exif.GPSInfo.GPSLatitude", fraccion, "95/1 0/1 0/1"},
              {"Exif.GPSInfo.GPSLongitude", fraccion, "3/1 0/1 0/1"}},
             "latitud", no);
        // Exactly zero and zero is taken as a camera without a position, not as a place.
        fila("cero y cero",
             {{"Exif.GPSInfo.GPSLatitude", fraccion, "0/1 0/1 0/1"},
              {"Exif.GPSInfo.GPSLongitude", fraccion, "0/1 0/1 0/1"}},
             "longitud", no);
        // The image itself is 64 pixels wide, so 4032 shows that the tag wins over the decoded
        // size.
        fila("ancho en la etiqueta", {{"Exif.Photo.PixelXDimension", Exiv2::unsignedLong, "4032"}},
             "ancho", 4032);

        // Unsigned fractions at the top of their range are read as they are, never as -1; a
        // value too large for its key leaves the key out.
        const char *maximo = "4294967295/1";
        fila("altitud de 2^32-1", {{"Exif.GPSInfo.GPSAltitude", fraccion, maximo}}, "altitud", no);
        fila("altitud de 2^32-1 bajo el mar",
             {{"Exif.GPSInfo.GPSAltitude", fraccion, maximo},
              {"Exif.GPSInfo.GPSAltitudeRef", octeto, "1"}},
             "altitud", no);
        // One more than a signed 32-bit integer can hold. The next row is the largest value that
        // fits.
        fila("altitud de 2^31", {{"Exif.GPSInfo.GPSAltitude", fraccion, "2147483648/1"}}, "altitud",
             no);
        fila("altitud de 2^31-1", {{"Exif.GPSInfo.GPSAltitude", fraccion, "2147483647/1"}},
             "altitud", u"2147483647 m"_s);
        fila("dirección de 2^32-1", {{"Exif.GPSInfo.GPSImgDirection", fraccion, maximo}},
             "direccion", no);
        // Seconds are written as text from a decimal, so the full value is kept where altitude has
        // to refuse it.
        fila("exposición de 2^32-1 s", {{"Exif.Photo.ExposureTime", fraccion, maximo}},
             "exposicion", u"4294967295 s"_s);
        // Here the large number is the inverse, the part after "1/", and it is not accepted there.
        fila("exposición de 1/(2^32-1) s", {{"Exif.Photo.ExposureTime", fraccion, "1/4294967295"}},
             "exposicion", no);
        fila("apertura de 2^32-1", {{"Exif.Photo.FNumber", fraccion, maximo}}, "apertura",
             u"f/4294967295"_s);
        fila("focal de (2^32-1)/10", {{"Exif.Photo.FocalLength", fraccion, "4294967295/10"}},
             "focal", u"429496729.5 mm"_s);
        // Unlike exposure and aperture, this key is a JSON number, and the value is beyond the
        // signed 32-bit range.
        fila("iso de 2^32-1", {{"Exif.Photo.ISOSpeedRatings", Exiv2::unsignedLong, "4294967295"}},
             "iso", no);
        fila("latitud de 2^32-1 grados",
             {{"Exif.GPSInfo.GPSLatitude", fraccion, "4294967295/1 0/1 0/1"},
              {"Exif.GPSInfo.GPSLongitude", fraccion, "3/1 0/1 0/1"}},
             "latitud", no);
        // The degrees are fine by themselves, but the minutes add more than 71 million degrees, so
        // the range has to be checked on the sum.
        fila("minutos de 2^32-1",
             {{"Exif.GPSInfo.GPSLatitude", fraccion, "40/1 4294967295/1 0/1"},
              {"Exif.GPSInfo.GPSLongitude", fraccion, "3/1 0/1 0/1"}},
             "latitud", no);

        // A hemisphere stored as a number: the letter's code is that letter; another number
        // leaves the place out rather than guess the side of the globe.
        const auto conReferencias = [](Etiqueta latitud, Etiqueta longitud) {
            // The same coordinates as Madrid's rows, so that the references are the one thing that
            // varies.
            return QList<Etiqueta> {{"Exif.GPSInfo.GPSLatitude", fraccion, "40/1 25/1 48/100"},
                                    latitud,
                                    {"Exif.GPSInfo.GPSLongitude", fraccion, "3/1 42/1 1368/100"},
                                    longitud};
        };
        const Etiqueta norte {"Exif.GPSInfo.GPSLatitudeRef", texto, "N"};
        // 87 is the character code of W, 69 that of E and 83 that of S.
        fila("oeste como número",
             conReferencias(norte, {"Exif.GPSInfo.GPSLongitudeRef", octeto, "87"}), "longitud",
             -3.7038);
        fila("este como número",
             conReferencias(norte, {"Exif.GPSInfo.GPSLongitudeRef", corto, "69"}), "longitud",
             3.7038);
        fila("sur como número",
             conReferencias({"Exif.GPSInfo.GPSLatitudeRef", octeto, "83"},
                            {"Exif.GPSInfo.GPSLongitudeRef", texto, "W"}),
             "latitud", -40.4168);
        // Raw bytes: the letter and the zero that ends it. The zero must not spoil the match.
        fila("oeste como bytes sin tipo",
             conReferencias(norte, {"Exif.GPSInfo.GPSLongitudeRef", Exiv2::undefined, "87 0"}),
             "longitud", -3.7038);
        // 1 is not the code of a hemisphere letter.
        fila("longitud con un número que no es letra",
             conReferencias(norte, {"Exif.GPSInfo.GPSLongitudeRef", corto, "1"}), "longitud", no);
        fila("latitud con un número que no es letra",
             conReferencias({"Exif.GPSInfo.GPSLatitudeRef", octeto, "0"},
                            {"Exif.GPSInfo.GPSLongitudeRef", texto, "W"}),
             "latitud", no);
        // The fraction is worth 87, the code of W, but a fraction is not a form in which a letter
        // is stored, so it is refused.
        fila("referencia como fracción",
             conReferencias(norte, {"Exif.GPSInfo.GPSLongitudeRef", fraccion, "87/1"}), "longitud",
             no);
    }
    void cadaEtiquetaDaSuValor()
    {
        QFETCH(QList<Etiqueta>, etiquetas);
        QFETCH(QString, clave);
        QFETCH(QJsonValue, valor);
        // Every row takes the full path: tags written into a real JPEG, then read back from its
        // bytes.
        const QJsonObject exif = ExifFoto::leer(etiquetado(etiquetas));
        QCOMPARE(exif.value(clave), valor);
        // Latitude and longitude come together or not at all.
        QCOMPARE(exif.contains(u"latitud"), exif.contains(u"longitud"));
    }

    void sinExifSoloElTamanoYSinImagenNada()
    {
        // A size different from the helper's default, so the result cannot come from a constant.
        QCOMPARE(ExifFoto::leer(jpeg(400, 300)), (QJsonObject {{"ancho", 400}, {"alto", 300}}));
        QCOMPARE(ExifFoto::leer(QByteArray("esto es texto, no una foto")), QJsonObject());
        QCOMPARE(ExifFoto::leer({}), QJsonObject());
        // A JPEG cut short.
        const QByteArray entera = etiquetado({{"Exif.Image.Model", texto, "Z9"}});
        // A third of the file may or may not include the whole metadata, so both outcomes are
        // allowed: nothing, or the right model. A wrong model or a record without one fails.
        const QJsonObject cortada = ExifFoto::leer(entera.left(entera.size() / 3));
        QVERIFY(cortada.isEmpty() || cortada.value(u"camara") == u"Z9"_s);
    }

    void lasFilasSalenEnOrden_data()
    {
        QTest::addColumn<QJsonObject>("exif");
        QTest::addColumn<Filas>("filas");
        // The size row needs both measures; one alone gives no row.
        QTest::newRow("ancho solo") << QJsonObject {{"ancho", 4032}} << Filas {};
        QTest::newRow("tamaño") << QJsonObject {{"ancho", 4032}, {"alto", 3024}}
                                << Filas {{u"Tamaño original"_s, u"4032 × 3024 px"_s}};
        QTest::newRow("fecha") << QJsonObject {{"fecha", "2024-05-12T14:33"}}
                               << Filas {{u"Tomada"_s, u"12/05/2024 14:33"_s}};
        // A date too short to rearrange is shown as it was stored, so the user still sees
        // something.
        QTest::newRow("fecha corta") << QJsonObject {{"fecha", "2024-05-12T14:3"}}
                                     << Filas {{u"Tomada"_s, u"2024-05-12T14:3"_s}};
        // 75 is one minute and 15 seconds.
        QTest::newRow("75 s") << QJsonObject {{"duracion", 75}}
                              << Filas {{u"Duración del video"_s, u"1:15"_s}};
        QTest::newRow("600 s") << QJsonObject {{"duracion", 600}}
                               << Filas {{u"Duración del video"_s, u"10:00"_s}};
        // Rounded to 60 before it is split into minutes and seconds. Splitting first would give
        // "0:60".
        QTest::newRow("59.6 s") << QJsonObject {{"duracion", 59.6}}
                                << Filas {{u"Duración del video"_s, u"1:00"_s}};
        // Seconds are padded to two digits, minutes are not.
        QTest::newRow("5 s") << QJsonObject {{"duracion", 5}}
                             << Filas {{u"Duración del video"_s, u"0:05"_s}};
        QTest::newRow("cámara vacía") << QJsonObject {{"camara", ""}} << Filas {};
        // The rows follow an order of their own: JSON keys are sorted by name, which would put
        // flash before iso. Latitude and longitude give no row.
        QTest::newRow("en orden") << QJsonObject {{"software", "Editor"}, {"iso", 100},
                                                  {"camara", "Z9"},       {"flash", "Disparó"},
                                                  {"latitud", 40.4},      {"longitud", -3.7}}
                                  << Filas {{u"Cámara"_s, u"Z9"_s},
                                            {u"ISO"_s, u"100"_s},
                                            {u"Flash"_s, u"Disparó"_s},
                                            {u"Software"_s, u"Editor"_s}};
        QTest::newRow("vacío") << QJsonObject() << Filas {};
    }
    void lasFilasSalenEnOrden()
    {
        QFETCH(QJsonObject, exif);
        QFETCH(Filas, filas);
        QCOMPARE(ExifFoto::filas(exif), filas);
    }

    void enInglesLasEtiquetasSeTraducen()
    {
        QTranslator traductor;
        QVERIFY(traductor.load(u":/i18n/tavorline_en.qm"_s));
        QCoreApplication::installTranslator(&traductor);
        // The texts are translated while the rows are built, so the translator must be installed
        // during this call.
        const auto filas = ExifFoto::filas({{"camara", "Z9"}, {"iso", 200}, {"flash", "Disparó"}});
        // Removed before the comparisons, because a failed QCOMPARE leaves the function at once.
        // The rows already hold their English texts.
        QCoreApplication::removeTranslator(&traductor);
        QCOMPARE(filas.size(), 3);
        QCOMPARE(filas.at(0).first, u"Camera"_s);
        QCOMPARE(filas.at(1).first, u"ISO"_s);
        // The record stores the flash value in Spanish, so here the value is translated too, not
        // just its label.
        QCOMPARE(filas.at(2), (std::pair<QString, QString> {u"Flash"_s, u"Fired"_s}));
    }
};

REGISTRAR_PRUEBA(tst_ExifFoto)
#include "tst_ExifFoto.moc"
