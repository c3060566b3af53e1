// Location videos read and converted with FFmpeg's libraries: the sample videos of
// tests/datos/videos (see its LEEME.md), the poster frame turned upright by the display matrix,
// the length, the creation date in the machine's zone, and the MP4 bytes, as they are, remuxed or
// re-encoded, read back here with FFmpeg's own demuxer and decoders.
#include "plataforma/VideoLocal.h"

#include "locaciones/FotosLocacion.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// DRAVELIN_DATOS_PRUEBA has to expand to a string literal, because it is joined to "/videos/" at
// compile time. Nothing here checks that the file exists; initTestCase looks for one of the
// samples first.
QString video(const QString &nombre)
{
    return QStringLiteral(DRAVELIN_DATOS_PRUEBA "/videos/") + nombre;
}

// Gives empty bytes both for an empty file and for one that cannot be opened, so a caller that
// compares contents has to rule out the empty case itself.
QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return archivo.readAll();
}

// WriteOnly truncates an existing file, which lets several data rows reuse one name. A short write
// counts as a failure, and the file is closed on return, before the caller hands the path to
// FFmpeg.
bool escribir(const QString &ruta, const QByteArray &datos)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(datos) == datos.size();
}

// Thresholds rather than exact values, because lossy compression and the conversion from YUV shift
// colours a little: (230, 20, 10) passes and (190, 20, 10) does not.
bool rojo(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool azul(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// What FFmpeg's demuxer and decoders find in a file.
struct ContenidoVideo
{
    // The container's major brand: "isom" for MP4, "qt  " for QuickTime.
    QString marca;
    // Per stream: the codec's name, or empty for other kinds.
    QStringList videos;
    QStringList audios;
    // Size of the first video stream as stored, before any rotation: a 64 × 48 picture that is
    // shown turned is still 64 × 48 here.
    int ancho = 0;
    int alto = 0;
    // The decoder's setup data, which for H.264 in MP4 holds the parameter sets. Equal extradata
    // and equal packets together show that a stream was copied and not encoded again.
    QByteArray extradata;
    // The compressed packets of the first video stream, in file order.
    QList<QByteArray> paquetes;
    // Frames and audio samples the decoders gave without an error.
    int cuadros = 0;
    // Samples per channel, added up over the audio streams: one second at 44.1 kHz counts 44100 in
    // mono and in stereo alike.
    qint64 muestras = 0;
    // Raised when opening, probing, reading or decoding fails. After a failure past the opening
    // the other fields may still be partly filled, so check this one first.
    bool errores = false;
    // Degrees counterclockwise taken from the display matrix of the first video stream. Empty
    // means that there is no matrix, which is not the same as a rotation of 0.
    std::optional<double> giro;
};

// Demuxes the whole file and decodes its pictures and sound in one pass: a decoder is opened per
// video or audio stream, packets are fed in file order, and the decoders are flushed at the end.
// Failures go into errores instead of being thrown.
ContenidoVideo examinar(const QString &ruta)
{
    ContenidoVideo contenido;
    AVFormatContext *formato = nullptr;
    // On failure avformat_open_input frees the context and leaves the pointer null, so this early
    // return has nothing to close.
    if (avformat_open_input(&formato, QFile::encodeName(ruta).constData(), nullptr, nullptr) < 0) {
        contenido.errores = true;
        return contenido;
    }
    if (avformat_find_stream_info(formato, nullptr) < 0)
        contenido.errores = true;
    if (const AVDictionaryEntry *marca = av_dict_get(formato->metadata, "major_brand", nullptr, 0))
        contenido.marca = QString::fromLatin1(marca->value);
    int primerVideo = -1;
    // Indexed by stream number, so a packet's stream_index leads straight to its decoder. Null
    // marks a stream of another kind or one whose decoder did not open.
    QList<AVCodecContext *> decodificadores(int(formato->nb_streams), nullptr);
    for (unsigned i = 0; i < formato->nb_streams; ++i) {
        const AVStream *flujo = formato->streams[i];
        const QString nombre = QString::fromLatin1(avcodec_get_name(flujo->codecpar->codec_id));
        if (flujo->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            contenido.videos.append(nombre);
            // Size, setup data and rotation come from the first video stream; later ones still add
            // their codec name and their frames.
            if (primerVideo < 0) {
                primerVideo = int(i);
                contenido.ancho = flujo->codecpar->width;
                contenido.alto = flujo->codecpar->height;
                contenido.extradata
                    = QByteArray(reinterpret_cast<const char *>(flujo->codecpar->extradata),
                                 flujo->codecpar->extradata_size);
                if (const uint8_t *matriz
                    = av_stream_get_side_data(flujo, AV_PKT_DATA_DISPLAYMATRIX, nullptr))
                    contenido.giro
                        = av_display_rotation_get(reinterpret_cast<const int32_t *>(matriz));
            }
        } else if (flujo->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            contenido.audios.append(nombre);
        } else {
            continue;
        }
        const AVCodec *codec = avcodec_find_decoder(flujo->codecpar->codec_id);
        AVCodecContext *contexto = codec ? avcodec_alloc_context3(codec) : nullptr;
        // The stream's parameters, extradata included, must be in the context before
        // avcodec_open2: H.264 in MP4 usually keeps its parameter sets outside the packets, and
        // the decoder needs them from the start.
        if (!contexto || avcodec_parameters_to_context(contexto, flujo->codecpar) < 0
            || avcodec_open2(contexto, codec, nullptr) < 0) {
            contenido.errores = true;
            // Accepts a null context too, which covers the case where no decoder was found.
            avcodec_free_context(&contexto);
            continue;
        }
        decodificadores[int(i)] = contexto;
    }
    AVPacket *paquete = av_packet_alloc();
    AVFrame *cuadro = av_frame_alloc();
    // Takes out the frames a decoder has ready. EAGAIN means that it wants more input and EOF that
    // it is fully flushed; both are normal ends. Emptying it after each packet keeps the next send
    // from being refused because output is waiting.
    const auto recibir = [&](AVCodecContext *contexto) {
        while (true) {
            const int r = avcodec_receive_frame(contexto, cuadro);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            if (r < 0) {
                contenido.errores = true;
                return;
            }
            if (contexto->codec_type == AVMEDIA_TYPE_VIDEO)
                ++contenido.cuadros;
            else
                contenido.muestras += cuadro->nb_samples;
            av_frame_unref(cuadro);
        }
    };
    while (true) {
        const int leido = av_read_frame(formato, paquete);
        if (leido == AVERROR_EOF)
            break;
        if (leido < 0) {
            contenido.errores = true;
            break;
        }
        // The bytes are copied because av_packet_unref, below, gives up the packet's buffer.
        if (paquete->stream_index == primerVideo)
            contenido.paquetes.append(
                QByteArray(reinterpret_cast<const char *>(paquete->data), paquete->size));
        // value() gives null for a stream without a decoder and also for an index past the list,
        // as when the demuxer adds a stream while reading.
        if (AVCodecContext *contexto = decodificadores.value(paquete->stream_index)) {
            if (avcodec_send_packet(contexto, paquete) < 0)
                contenido.errores = true;
            recibir(contexto);
        }
        av_packet_unref(paquete);
    }
    for (AVCodecContext *contexto : decodificadores) {
        if (!contexto)
            continue;
        // A null packet announces the end of the input. Without it, frames held back for
        // reordering would never come out and cuadros could fall short of the real number.
        avcodec_send_packet(contexto, nullptr);
        recibir(contexto);
        // This clears the loop's own copy of the pointer; the list still holds the old address, so
        // decodificadores must not be used after this loop.
        avcodec_free_context(&contexto);
    }
    av_frame_free(&cuadro);
    av_packet_free(&paquete);
    avformat_close_input(&formato);
    return contenido;
}

// Hidden entries are listed as well, so a leftover whose name starts with a dot also makes the
// list non-empty.
QStringList dentro(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// Compares what VideoLocal gives with the known pixels, lengths and dates of the samples, and
// reads its MP4 output back through examinar. Files the tests write go to m_salidas, which is
// removed with the object; tests that look for leftovers use a fresh folder of their own.
class tst_VideoLocal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_salidas;

private Q_SLOTS:
    void initTestCase()
    {
        // Mexico City keeps UTC−6 all year since 2022.
        qputenv("TZ", "America/Mexico_City");
        // Makes the C library take up the new TZ, so the local time expected further down does not
        // depend on the machine's own zone.
        tzset();
        QVERIFY(m_salidas.isValid());
        // A failure in initTestCase makes Qt Test skip the test functions, so missing samples show
        // up once, with this message.
        QVERIFY2(QFile::exists(video(u"girado.mov"_s)), "faltan los videos de prueba");
    }

    void elFotogramaDelGiradoQuedaDerechoConLaFranjaArriba()
    {
        const QImage imagen = VideoLocal::fotograma(video(u"girado.mov"_s));
        // The picture is stored as 64 × 48, so 48 × 64 shows that the quarter turn was applied.
        // Row 3 lies in the red band and rows 40 and 60 below it; a turn the other way would put
        // the band at the bottom.
        QCOMPARE(imagen.size(), QSize(48, 64));
        for (int x : {4, 24, 43}) {
            QVERIFY2(rojo(imagen.pixel(x, 3)), qPrintable(u"arriba, x = %1"_s.arg(x)));
            QVERIFY2(azul(imagen.pixel(x, 40)), qPrintable(u"en medio, x = %1"_s.arg(x)));
            QVERIFY2(azul(imagen.pixel(x, 60)), qPrintable(u"abajo, x = %1"_s.arg(x)));
        }
    }

    void sinMatrizElFotogramaQuedaComoSeGuardo()
    {
        const QImage imagen = VideoLocal::fotograma(video(u"corto.mp4"_s));
        QCOMPARE(imagen.size(), QSize(64, 48));
        // Without a turn the band stays at the left edge: x = 3 is red, while x = 40 is blue near
        // the top and near the bottom.
        QVERIFY(rojo(imagen.pixel(3, 24)));
        QVERIFY(azul(imagen.pixel(40, 3)));
        QVERIFY(azul(imagen.pixel(40, 44)));
    }

    // Two ways of failing are fixed here: fotograma throws, for bad content and for a missing
    // file, while duracion and fechaCreacion answer nullopt for the bad content.
    void loQueNoEsVideoNoDaFotograma()
    {
        const QString ruta = m_salidas.filePath(u"nota.mov"_s);
        QVERIFY(escribir(ruta, "esto no es un video"));
        QVERIFY_THROWS_EXCEPTION(VideoLocal::ErrorVideo, VideoLocal::fotograma(ruta));
        QVERIFY_THROWS_EXCEPTION(VideoLocal::ErrorVideo,
                                 VideoLocal::fotograma(m_salidas.filePath(u"no-esta.mov"_s)));
        QCOMPARE(VideoLocal::duracion(ruta), std::nullopt);
        QCOMPARE(VideoLocal::fechaCreacion(ruta), std::nullopt);
    }

    void laDuracionEsDeUnSegundo_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("mp4") << u"corto.mp4"_s;
        QTest::newRow("mov girado") << u"girado.mov"_s;
        QTest::newRow("animación") << u"animacion.mov"_s;
    }
    void laDuracionEsDeUnSegundo()
    {
        QFETCH(QString, nombre);
        const std::optional<double> segundos = VideoLocal::duracion(video(nombre));
        QVERIFY(segundos.has_value());
        // Leaves room for a container length slightly off the second: 1.02 passes and 1.06 does
        // not. The value is printed on failure.
        QVERIFY2(std::abs(*segundos - 1) < 0.05, qPrintable(QString::number(*segundos)));
        QCOMPARE(std::round(*segundos), 1.0);
    }

    // The movie header of corto.mp4 rewritten to declare another length: its time scale and
    // duration, in units of that scale. All ones is how MP4 writes an unknown length.
    void unaDuracionDeclaradaSinSentidoNoSeCree_data()
    {
        QTest::addColumn<quint32>("escala");
        QTest::addColumn<quint32>("unidades");
        QTest::addColumn<std::optional<double>>("segundos");
        // At scale 1 these units are about 136 years; at scale 1000, in the next row, 4294967.295
        // s or nearly 50 days.
        QTest::newRow("2^32-1 s") << 1u << 0xFFFFFFFFu << std::optional<double>();
        QTest::newRow("2^32-1 ms") << 1000u << 0xFFFFFFFFu << std::optional<double>();
        // This row and the next sit on both sides of the limit: 86401 s gives no length and 86400
        // s is accepted, so a full day is still allowed.
        QTest::newRow("un día y un segundo") << 1u << 86401u << std::optional<double>();
        QTest::newRow("un día") << 1u << 86400u << std::optional<double>(86400);
        QTest::newRow("una hora") << 1000u << 3600000u << std::optional<double>(3600);
        QTest::newRow("escala 0") << 0u << 1000u << std::optional<double>();
    }
    void unaDuracionDeclaradaSinSentidoNoSeCree()
    {
        QFETCH(quint32, escala);
        QFETCH(quint32, unidades);
        QFETCH(std::optional<double>, segundos);
        QByteArray bytes = leer(video(u"corto.mp4"_s));
        // The search finds the box's type, which follows its 4-byte size, so the offsets count
        // from the name: version at 4, dates at 8 and 12, scale at 16, duration at 20.
        const qsizetype cabecera = bytes.indexOf("mvhd");
        QVERIFY(cabecera > 0);
        // Version 0: version and flags, two dates, then the scale and the duration, 32 bits each.
        QCOMPARE(bytes.at(cabecera + 4), '\0');
        // MP4 numbers are big-endian. The value has to stay a quint32, since qToBigEndian writes
        // as many bytes as its type has. Overwriting in place keeps the file's size, so the
        // offsets stored in it remain valid.
        qToBigEndian(escala, bytes.data() + cabecera + 16);
        qToBigEndian(unidades, bytes.data() + cabecera + 20);
        const QString ruta = m_salidas.filePath(u"declarado.mp4"_s);
        QVERIFY(escribir(ruta, bytes));
        QCOMPARE(VideoLocal::duracion(ruta), segundos);
    }

    void laFechaDeCreacionSeLeeEnUtcYSeEscribeEnLaZonaDelEquipo()
    {
        const std::optional<QDateTime> fecha = VideoLocal::fechaCreacion(video(u"girado.mov"_s));
        QVERIFY(fecha.has_value());
        // QDateTime compares instants, so this checks the moment alone. The next line checks the
        // zone: 14:30 less six hours is 08:30.
        QCOMPARE(*fecha, QDateTime(QDate(2024, 5, 1), QTime(14, 30), Qt::UTC));
        QCOMPARE(FotosLocacion::fechaDeReloj(*fecha), u"2024-05-01T08:30"_s);
    }

    void sinFechaDeCreacionNoHayFecha_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("animación") << u"animacion.mov"_s;
        QTest::newRow("mp4") << u"corto.mp4"_s;
    }
    void sinFechaDeCreacionNoHayFecha()
    {
        QFETCH(QString, nombre);
        QCOMPARE(VideoLocal::fechaCreacion(video(nombre)), std::nullopt);
    }

    void unMp4SeEnviaTalCual_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("minúsculas") << u"corto.mp4"_s;
        QTest::newRow("mayúsculas") << u"corto-mayusculas.MP4"_s;
    }
    void unMp4SeEnviaTalCual()
    {
        QFETCH(QString, nombre);
        QTemporaryDir temporales;
        const QByteArray datos = VideoLocal::mp4(video(nombre), temporales.path());
        // Checked first because leer gives empty bytes for a file it cannot open, and two empty
        // arrays would compare equal.
        QVERIFY(!datos.isEmpty());
        QCOMPARE(datos, leer(video(nombre)));
        QCOMPARE(dentro(temporales.path()), QStringList());
    }

    void unMovQueCabeEnMp4SeCopiaSinRecodificar()
    {
        QTemporaryDir temporales;
        const QByteArray datos = VideoLocal::mp4(video(u"girado.mov"_s), temporales.path());
        QCOMPARE(dentro(temporales.path()), QStringList());
        const QString copia = m_salidas.filePath(u"girado-copia.mp4"_s);
        QVERIFY(escribir(copia, datos));

        const ContenidoVideo original = examinar(video(u"girado.mov"_s));
        const ContenidoVideo mp4 = examinar(copia);
        QVERIFY(!mp4.errores);
        QCOMPARE(original.marca, u"qt  "_s);
        QCOMPARE(mp4.marca, u"isom"_s);
        QCOMPARE(mp4.videos, QStringList {u"h264"_s});
        // The size stays as stored; the turn travels in the display matrix and not in the pixels.
        QCOMPARE(mp4.ancho, 64);
        QCOMPARE(mp4.alto, 48);
        QCOMPARE(mp4.extradata, original.extradata);
        QCOMPARE(mp4.paquetes.size(), 10);
        // Byte-equal packets are the proof of a plain copy: a new encoding could look the same,
        // but its compressed data would hardly match.
        QCOMPARE(mp4.paquetes, original.paquetes);
        // It still stands upright where it is played.
        QVERIFY(mp4.giro.has_value());
        QCOMPARE(*mp4.giro, *original.giro);
        QCOMPARE(mp4.cuadros, 10);
    }

    void unaAnimacionSeRecodificaEnH264ConAac()
    {
        QTemporaryDir temporales;
        const QByteArray datos = VideoLocal::mp4(video(u"animacion.mov"_s), temporales.path());
        QCOMPARE(dentro(temporales.path()), QStringList());
        const QString copia = m_salidas.filePath(u"animacion.mp4"_s);
        QVERIFY(escribir(copia, datos));

        const ContenidoVideo mp4 = examinar(copia);
        QVERIFY(!mp4.errores);
        QCOMPARE(mp4.marca, u"isom"_s);
        QCOMPARE(mp4.videos, QStringList {u"h264"_s});
        QCOMPARE(mp4.audios, QStringList {u"aac"_s});
        QCOMPARE(mp4.ancho, 64);
        QCOMPARE(mp4.alto, 48);
        // Counted after flushing the decoder, so a picture lost at the end of the export would
        // show here.
        QCOMPARE(mp4.cuadros, 10);
        // A second of sound at 44.1 kHz, give or take the encoder's padding.
        QVERIFY2(std::abs(mp4.muestras - 44100) < 2048, qPrintable(QString::number(mp4.muestras)));
        // And its picture is the one it was given.
        const QImage imagen = VideoLocal::fotograma(copia);
        QCOMPARE(imagen.size(), QSize(64, 48));
        QVERIFY(rojo(imagen.pixel(3, 24)));
        QVERIFY(azul(imagen.pixel(40, 24)));
    }

    void unaExportacionFallidaNoDejaNadaEnLaCarpetaTemporal_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::newRow("no es video") << QByteArray("esto no es un video");
        QTest::newRow("vacío") << QByteArray();
        // The start of a QuickTime file without the rest.
        QTest::newRow("cortado") << leer(video(u"animacion.mov"_s)).left(4000);
    }
    void unaExportacionFallidaNoDejaNadaEnLaCarpetaTemporal()
    {
        QFETCH(QByteArray, contenido);
        const QString ruta = m_salidas.filePath(u"roto.mov"_s);
        // The broken source lives in m_salidas, outside the folder given to the export, so
        // whatever is found in temporales was left by mp4 itself.
        QVERIFY(escribir(ruta, contenido));
        QTemporaryDir temporales;
        QVERIFY_THROWS_EXCEPTION(VideoLocal::ErrorVideo, VideoLocal::mp4(ruta, temporales.path()));
        QCOMPARE(dentro(temporales.path()), QStringList());
    }

    void unMovQueNoEstaFallaSinDejarNada()
    {
        QTemporaryDir temporales;
        // A try block instead of the macro, because the test needs the exception itself to read
        // its description.
        try {
            VideoLocal::mp4(m_salidas.filePath(u"no-esta.mov"_s), temporales.path());
            QFAIL("no falló");
        } catch (const VideoLocal::ErrorVideo &error) {
            QVERIFY(error.descripcion().contains(u"no-esta.mov"));
        }
        QCOMPARE(dentro(temporales.path()), QStringList());
    }

    void unMp4QueNoEstaFallaConSuNombre()
    {
        try {
            VideoLocal::mp4(m_salidas.filePath(u"no-esta.mp4"_s));
            QFAIL("no falló");
        } catch (const VideoLocal::ErrorVideo &error) {
            QVERIFY(error.descripcion().contains(u"no-esta.mp4"));
        }
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_VideoLocal)
#include "tst_VideoLocal.moc"
