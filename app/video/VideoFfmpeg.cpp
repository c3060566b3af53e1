// The video module's side of `ModuloVideo`: FFmpeg's libraries reading and converting the videos
// of locations, registered as the library loads.
#include "plataforma/ModuloVideo.h"
#include "plataforma/VideoLocal.h"
#include "video/HeicLibheif.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTransform>
#include <QUuid>
#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using VideoLocal::ErrorVideo;

// Failures reach the caller as exceptions; FFmpeg's own log would only repeat them on stderr.
void callarRegistro()
{
    // av_log_set_level acts on the whole process, so setting it once is enough. abrir calls this
    // before any other FFmpeg work here, and call_once keeps concurrent callers from racing.
    static std::once_flag una;
    std::call_once(una, [] { av_log_set_level(AV_LOG_FATAL); });
}

// The deleters below let every early return or throw release FFmpeg's objects. unique_ptr does not
// call them on null, and FFmpeg's functions that take a pointer to the pointer null just the local
// copy.
struct CerrarEntrada
{
    void operator()(AVFormatContext *contexto) const { avformat_close_input(&contexto); }
};
struct CerrarSalida
{
    void operator()(AVFormatContext *contexto) const
    {
        // avformat_free_context does not close the output file, so pb is closed first; formats
        // flagged AVFMT_NOFILE manage their own output.
        if (contexto->pb && !(contexto->oformat->flags & AVFMT_NOFILE))
            avio_closep(&contexto->pb);
        avformat_free_context(contexto);
    }
};
struct LiberarCodec
{
    void operator()(AVCodecContext *contexto) const { avcodec_free_context(&contexto); }
};
struct LiberarCuadro
{
    void operator()(AVFrame *cuadro) const { av_frame_free(&cuadro); }
};
struct LiberarPaquete
{
    void operator()(AVPacket *paquete) const { av_packet_free(&paquete); }
};
struct LiberarEscala
{
    void operator()(SwsContext *escala) const { sws_freeContext(escala); }
};
struct LiberarFifo
{
    void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};

using Entrada = std::unique_ptr<AVFormatContext, CerrarEntrada>;
using Salida = std::unique_ptr<AVFormatContext, CerrarSalida>;
using Codec = std::unique_ptr<AVCodecContext, LiberarCodec>;
using Cuadro = std::unique_ptr<AVFrame, LiberarCuadro>;
using Paquete = std::unique_ptr<AVPacket, LiberarPaquete>;
using Escala = std::unique_ptr<SwsContext, LiberarEscala>;
using Fifo = std::unique_ptr<AVAudioFifo, LiberarFifo>;

// Messages show the file's name without its folder.
QString nombreDe(const QString &ruta)
{
    return QFileInfo(ruta).fileName();
}

// Like its two siblings, builds the exception and leaves the throw to the caller, so the compiler
// sees that the path ends there.
ErrorVideo ilegible(const QString &ruta)
{
    return ErrorVideo(QCoreApplication::translate("VideoLocal", "No se pudo leer el video «%1».")
                          .arg(nombreDe(ruta)));
}

ErrorVideo sinImagen(const QString &ruta)
{
    return ErrorVideo(
        QCoreApplication::translate("VideoLocal", "«%1» no tiene imagen.").arg(nombreDe(ruta)));
}

ErrorVideo sinConvertir(const QString &ruta)
{
    return ErrorVideo(
        QCoreApplication::translate("VideoLocal", "No se pudo convertir el video «%1» a MP4.")
            .arg(nombreDe(ruta)));
}

// The file opened with its streams probed; none when FFmpeg cannot read it.
Entrada abrir(const QString &ruta)
{
    callarRegistro();
    AVFormatContext *contexto = nullptr;
    // On failure avformat_open_input frees the context itself, so ownership passes to Entrada
    // after this check.
    if (avformat_open_input(&contexto, QFile::encodeName(ruta).constData(), nullptr, nullptr) < 0)
        return nullptr;
    Entrada entrada(contexto);
    // Reads some packets to fill in codec parameters that the container's header may lack; the
    // choice of streams and decoders relies on them.
    if (avformat_find_stream_info(entrada.get(), nullptr) < 0)
        return nullptr;
    return entrada;
}

// Opens a decoder for one stream, or gives null on failure. The callers choose the error:
// fotograma reports an unreadable video, Exportacion a failed conversion.
Codec decodificador(const AVStream *flujo)
{
    const AVCodec *codec = avcodec_find_decoder(flujo->codecpar->codec_id);
    if (!codec)
        return nullptr;
    Codec contexto(avcodec_alloc_context3(codec));
    if (!contexto || avcodec_parameters_to_context(contexto.get(), flujo->codecpar) < 0)
        return nullptr;
    // Tells the decoder the unit of the packets' timestamps, which arrive in the stream's time
    // base.
    contexto->pkt_timebase = flujo->time_base;
    if (avcodec_open2(contexto.get(), codec, nullptr) < 0)
        return nullptr;
    return contexto;
}

// Degrees the picture turns clockwise to stand as the stream's display matrix says; 0 without
// one.
double giroDe(const AVStream *flujo)
{
    // The pointer belongs to the stream; there is nothing to free here.
    const uint8_t *matriz = av_stream_get_side_data(flujo, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matriz)
        return 0;
    // The matrix gives the counter-clockwise angle.
    const double grados = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matriz));
    // av_display_rotation_get gives NaN for a matrix it cannot invert; that counts as no rotation,
    // since NaN would spoil the rounding in fotograma.
    return std::isnan(grados) ? 0 : grados;
}

// Copies the matrix into memory that the output stream owns, so it does not depend on the input
// staying open. A failed allocation leaves the stream without a matrix and raises no error.
void copiarMatriz(const AVStream *de, AVStream *a)
{
    size_t tamano = 0;
    const uint8_t *matriz = av_stream_get_side_data(de, AV_PKT_DATA_DISPLAYMATRIX, &tamano);
    if (!matriz)
        return;
    if (uint8_t *copia = av_stream_new_side_data(a, AV_PKT_DATA_DISPLAYMATRIX, tamano))
        std::memcpy(copia, matriz, tamano);
}

QImage aImagen(const AVFrame *cuadro)
{
    // Same size on both sides: only the pixel format changes. AV_PIX_FMT_RGB32 is a 32-bit value
    // in native byte order, the same layout as QImage::Format_RGB32.
    Escala escala(sws_getContext(cuadro->width, cuadro->height, AVPixelFormat(cuadro->format),
                                 cuadro->width, cuadro->height, AV_PIX_FMT_RGB32, SWS_BICUBIC,
                                 nullptr, nullptr, nullptr));
    if (!escala)
        return {};
    QImage imagen(cuadro->width, cuadro->height, QImage::Format_RGB32);
    uint8_t *destino[4] = {imagen.bits(), nullptr, nullptr, nullptr};
    // QImage may pad its rows, so the real stride is passed instead of width times four.
    const int lineas[4] = {int(imagen.bytesPerLine()), 0, 0, 0};
    sws_scale(escala.get(), cuadro->data, cuadro->linesize, 0, cuadro->height, destino, lineas);
    return imagen;
}

// Decodes up to the first frame the decoder yields and turns it upright. It returns a usable image
// or throws ErrorVideo, never a null image.
QImage fotograma(const QString &ruta)
{
    const Entrada entrada = abrir(ruta);
    if (!entrada)
        throw ilegible(ruta);
    const int indice = av_find_best_stream(entrada.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (indice < 0)
        throw sinImagen(ruta);
    const AVStream *flujo = entrada->streams[indice];
    const Codec codec = decodificador(flujo);
    const Paquete paquete(av_packet_alloc());
    const Cuadro cuadro(av_frame_alloc());
    if (!codec || !paquete || !cuadro)
        throw ilegible(ruta);

    // Each turn reads at most one packet and asks for one frame. EAGAIN means the decoder wants
    // more input, which is normal while packets remain; once the end is reached there is none to
    // give, so it stops the loop like an error does.
    bool listo = false;
    bool fin = false;
    while (!listo) {
        if (!fin) {
            const int leido = av_read_frame(entrada.get(), paquete.get());
            if (leido < 0) {
                fin = true;
                // At the end the decoder gives up the frames it still holds.
                avcodec_send_packet(codec.get(), nullptr);
            } else {
                if (paquete->stream_index == indice)
                    avcodec_send_packet(codec.get(), paquete.get());
                // Packets of other streams are dropped too: av_read_frame hands over a reference
                // on each call, and it has to be released before the next one.
                av_packet_unref(paquete.get());
            }
        }
        const int recibido = avcodec_receive_frame(codec.get(), cuadro.get());
        if (recibido == 0)
            listo = true;
        else if (recibido != AVERROR(EAGAIN) || fin)
            break;
    }
    if (!listo)
        throw ilegible(ruta);
    QImage imagen = aImagen(cuadro.get());
    if (imagen.isNull())
        throw ilegible(ruta);

    // The decoder delivers the picture as stored, so the stream's rotation is applied here.
    const double giro = giroDe(flujo);
    // An angle within one degree of a quarter turn is taken as that quarter turn, which moves
    // pixels without blending them. For 89.6 the nearest is 90, and the difference of 0.4 passes
    // the test below.
    const double recto = std::round(giro / 90) * 90;
    if (std::abs(giro - recto) < 1) {
        // Brings negative turns into 0 to 3: for -90, -1 % 4 is -1, plus 4 is 3, so the image
        // turns 270 degrees clockwise.
        const int cuartos = (int(recto) / 90 % 4 + 4) % 4;
        if (cuartos != 0)
            imagen = imagen.transformed(QTransform().rotate(90 * cuartos));
    } else {
        // Other angles need interpolation, and the image grows to the rotated picture's bounding
        // box.
        imagen = imagen.transformed(QTransform().rotate(giro), Qt::SmoothTransformation);
    }
    return imagen;
}

// The time scale (ticks per second) the movie header ("mvhd") of a QuickTime or MP4 file declares,
// found by walking the boxes from the top into "moov"; nothing when there is no such header.
std::optional<quint32> escalaDeLaPelicula(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // desde and hasta bound the stretch being walked: first the whole file, then the inside of
    // "moov". A box needs at least 8 bytes, 4 of size and 4 of type, so a shorter remainder ends
    // the walk.
    qint64 desde = 0;
    qint64 hasta = archivo.size();
    bool enPelicula = false;
    while (hasta - desde >= 8) {
        if (!archivo.seek(desde))
            return std::nullopt;
        // 16 bytes cover the long header as well; near the end of the file fewer may arrive, and 8
        // are enough for the short one.
        const QByteArray cabecera = archivo.read(16);
        if (cabecera.size() < 8)
            return std::nullopt;
        quint64 tamano = qFromBigEndian<quint32>(cabecera.constData());
        const QByteArrayView tipo = QByteArrayView(cabecera).sliced(4, 4);
        qint64 contenido = desde + 8;
        // A size of 1 is followed by the real one in 64 bits; 0 runs to the end of the file.
        if (tamano == 1) {
            if (cabecera.size() < 16)
                return std::nullopt;
            tamano = qFromBigEndian<quint64>(cabecera.constData() + 8);
            contenido = desde + 16;
        } else if (tamano == 0) {
            tamano = quint64(hasta - desde);
        }
        // A box can be no smaller than its own header, nor larger than what holds it. The first
        // test also guarantees progress, as a size of 0 to 7 would stall the walk or misalign it;
        // the second keeps the casts to qint64 in range.
        if (tamano < quint64(contenido - desde) || tamano > quint64(hasta - desde))
            return std::nullopt;
        if (!enPelicula && tipo == "moov") {
            enPelicula = true;
            // Entering "moov" narrows the range to its contents. With the box at 1,000 and a size
            // of 500, the walk goes on from 1,008 to 1,500 and never looks at what follows.
            hasta = desde + qint64(tamano);
            desde = contenido;
            continue;
        }
        if (enPelicula && tipo == "mvhd") {
            if (!archivo.seek(contenido))
                return std::nullopt;
            // 24 bytes reach the end of the time scale in the longer layout: 4 of version and
            // flags, 16 of dates and 4 of scale. In version 0 it starts at 4 + 8 = 12.
            const QByteArray datos = archivo.read(24);
            // After the version and flags, two dates of 32 bits (version 0) or 64 bits (1).
            const qsizetype posicion = !datos.isEmpty() && datos.at(0) == 1 ? 20 : 12;
            if (datos.size() < posicion + 4)
                return std::nullopt;
            return qFromBigEndian<quint32>(datos.constData() + posicion);
        }
        desde += qint64(tamano);
    }
    return std::nullopt;
}

// Seconds, from the container if it knows them and otherwise from the first stream that does. An
// unreadable file gives nothing instead of throwing, unlike fotograma.
std::optional<double> duracion(const QString &ruta)
{
    const Entrada entrada = abrir(ruta);
    if (!entrada)
        return std::nullopt;
    // FFmpeg takes a movie time scale of 0 for 1, and so reads the declared length in ticks as
    // seconds (1,000 s for a clip of one second at 1,000 ticks a second): such a header says
    // nothing of the length.
    if (std::strncmp(entrada->iformat->name, "mov", 3) == 0 && escalaDeLaPelicula(ruta) == 0u)
        return std::nullopt;
    // The container's duration is in microseconds: 2,500,000 / AV_TIME_BASE is 2.5 s.
    // AV_NOPTS_VALUE marks it as unknown.
    if (entrada->duration != AV_NOPTS_VALUE && entrada->duration >= 0)
        return double(entrada->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < entrada->nb_streams; ++i) {
        const AVStream *flujo = entrada->streams[i];
        // A stream counts in its own time base: 90,000 ticks of 1/30,000 s are 3 s.
        if (flujo->duration != AV_NOPTS_VALUE && flujo->duration >= 0)
            return flujo->duration * av_q2d(flujo->time_base);
    }
    return std::nullopt;
}

// Tries the tag from the most exact reading to the loosest and gives the date in UTC. A missing
// file, tag or readable date gives nothing, with no exception.
std::optional<QDateTime> fechaCreacion(const QString &ruta)
{
    const Entrada entrada = abrir(ruta);
    if (!entrada)
        return std::nullopt;
    const AVDictionaryEntry *etiqueta = av_dict_get(entrada->metadata, "creation_time", nullptr, 0);
    if (!etiqueta || !etiqueta->value)
        return std::nullopt;
    // FFmpeg writes it as "2024-05-01T14:30:00.000000Z".
    QString texto = QString::fromUtf8(etiqueta->value).trimmed();
    QDateTime fecha = QDateTime::fromString(texto, Qt::ISODateWithMs);
    if (!fecha.isValid())
        fecha = QDateTime::fromString(texto, Qt::ISODate);
    if (!fecha.isValid()) {
        // Microseconds are more than Qt reads: the seconds are enough.
        const qsizetype punto = texto.indexOf(u'.');
        // Cuts at the point and restores the zone letter: "2024-05-01T14:30:00.000000Z" becomes
        // "2024-05-01T14:30:00Z".
        if (punto > 0)
            fecha = QDateTime::fromString(texto.left(punto) + QStringLiteral("Z"), Qt::ISODate);
    }
    if (!fecha.isValid())
        return std::nullopt;
    return fecha.toUTC();
}

// One stream of the input on its way into the MP4, copied or re-encoded.
struct Tubo
{
    // Borrowed from the input's context; null marks a stream that is left out, such as subtitles
    // or a cover.
    const AVStream *entrada = nullptr;
    // Owned by the output's context. ejecutar passes packets on only when this is set.
    AVStream *salida = nullptr;
    // Empty when the stream is copied; pasar chooses its way by this, so the two prepare functions
    // that re-encode must set it.
    Codec decodificador;
    Codec codificador;
    Escala escala;
    // Holds sound between the decoder's frame size and the encoder's; it stays empty for pictures,
    // which is how pasar tells whether there is sound left to drain.
    Fifo fifo;
    // Samples already handed to the encoder, which is also the timestamp of the next frame of
    // sound.
    int64_t muestras = 0;
};

// Converts one video into an MP4 file. The streams are either all copied or all re-encoded, and a
// failure at any step is thrown as ErrorVideo while the members' destructors close what was
// opened.
class Exportacion
{
public:
    Exportacion(const QString &ruta, const QString &destino)
        : m_ruta(ruta)
        , m_destino(destino)
    { }

    // Meant to run once per object. The order matters: the output's streams must exist before its
    // header is written, the header must precede the packets, and the trailer comes after the
    // encoders are drained.
    void ejecutar()
    {
        m_entrada = abrir(m_ruta);
        if (!m_entrada)
            throw ilegible(m_ruta);
        AVFormatContext *salida = nullptr;
        if (avformat_alloc_output_context2(&salida, nullptr, "mp4",
                                           QFile::encodeName(m_destino).constData())
            < 0)
            throw sinConvertir(m_ruta);
        m_salida.reset(salida);

        // Indexed by the input's stream number, so a packet finds its Tubo directly. The vector is
        // not resized afterwards, which keeps references to its elements valid.
        m_tubos.resize(m_entrada->nb_streams);
        bool conImagen = false;
        bool caben = true;
        for (unsigned i = 0; i < m_entrada->nb_streams; ++i) {
            const AVStream *flujo = m_entrada->streams[i];
            const AVMediaType tipo = flujo->codecpar->codec_type;
            if (tipo != AVMEDIA_TYPE_VIDEO && tipo != AVMEDIA_TYPE_AUDIO)
                continue;
            // A cover picture is no video.
            if (flujo->disposition & AV_DISPOSITION_ATTACHED_PIC)
                continue;
            conImagen = conImagen || tipo == AVMEDIA_TYPE_VIDEO;
            // Only an answer of 1 counts as fitting; 0 or an error code for "unknown" does not.
            // One stream that does not fit sends the others through re-encoding as well.
            caben = caben
                && avformat_query_codec(m_salida->oformat, flujo->codecpar->codec_id,
                                        FF_COMPLIANCE_NORMAL)
                    == 1;
            m_tubos[i].entrada = flujo;
        }
        // A sound file whose only picture is its cover ends here, because covers were skipped
        // before conImagen was set.
        if (!conImagen)
            throw sinImagen(m_ruta);

        for (Tubo &tubo : m_tubos) {
            if (!tubo.entrada)
                continue;
            if (caben)
                prepararCopia(tubo);
            else if (tubo.entrada->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                prepararImagen(tubo);
            else
                prepararSonido(tubo);
        }
        // The file's tags have to be in place before the header is written.
        av_dict_copy(&m_salida->metadata, m_entrada->metadata, 0);
        if (avio_open(&m_salida->pb, QFile::encodeName(m_destino).constData(), AVIO_FLAG_WRITE) < 0)
            throw sinConvertir(m_ruta);
        if (avformat_write_header(m_salida.get(), nullptr) < 0)
            throw sinConvertir(m_ruta);

        const Paquete paquete(av_packet_alloc());
        m_cuadro.reset(av_frame_alloc());
        m_paqueteSalida.reset(av_packet_alloc());
        if (!paquete || !m_cuadro || !m_paqueteSalida)
            throw sinConvertir(m_ruta);
        while (true) {
            const int leido = av_read_frame(m_entrada.get(), paquete.get());
            // Only a true end of file finishes the loop normally; any other read error aborts, so
            // a partly read video is not passed off as a finished one.
            if (leido == AVERROR_EOF)
                break;
            if (leido < 0)
                throw ilegible(m_ruta);
            const int indice = paquete->stream_index;
            // Drops packets of streams left out, and of streams the demuxer discovers while
            // reading, whose index lies beyond the vector.
            if (indice >= 0 && indice < int(m_tubos.size()) && m_tubos[indice].salida)
                pasar(m_tubos[indice], paquete.get());
            av_packet_unref(paquete.get());
        }
        // Decoders and encoders still hold frames at the end. Copied streams are skipped: they
        // hold nothing, and pasar would dereference the null packet.
        for (Tubo &tubo : m_tubos)
            if (tubo.salida && tubo.decodificador)
                pasar(tubo, nullptr);
        // The trailer writes the MP4's index, without which the packets already written cannot be
        // played.
        if (av_write_trailer(m_salida.get()) < 0)
            throw sinConvertir(m_ruta);
        // Closes the file now, so that its buffered bytes are on disk when mp4 reads it back.
        m_salida.reset();
    }

private:
    AVStream *nuevoFlujo(Tubo &tubo)
    {
        // The stream belongs to m_salida and is freed with it.
        tubo.salida = avformat_new_stream(m_salida.get(), nullptr);
        if (!tubo.salida)
            throw sinConvertir(m_ruta);
        // The frames keep their stored orientation; the matrix keeps telling how they stand.
        copiarMatriz(tubo.entrada, tubo.salida);
        return tubo.salida;
    }

    void prepararCopia(Tubo &tubo)
    {
        AVStream *salida = nuevoFlujo(tubo);
        if (avcodec_parameters_copy(salida->codecpar, tubo.entrada->codecpar) < 0)
            throw sinConvertir(m_ruta);
        // QuickTime's tag for the codec need not be MP4's: the muxer picks its own.
        salida->codecpar->codec_tag = 0;
        // A request to the muxer, which may choose another time base when it writes the header;
        // pasar therefore rescales each packet.
        salida->time_base = tubo.entrada->time_base;
    }

    void abrirCodificador(Tubo &tubo, const AVCodec *codec)
    {
        // MP4 keeps the codec's parameters in its header instead of in the packets. The flag has
        // to be set before the encoder opens, because opening is what generates that data.
        if (m_salida->oformat->flags & AVFMT_GLOBALHEADER)
            tubo.codificador->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(tubo.codificador.get(), codec, nullptr) < 0)
            throw sinConvertir(m_ruta);
        AVStream *salida = nuevoFlujo(tubo);
        // Taken after avcodec_open2, when the context holds the extra data that the header needs.
        if (avcodec_parameters_from_context(salida->codecpar, tubo.codificador.get()) < 0)
            throw sinConvertir(m_ruta);
        salida->time_base = tubo.codificador->time_base;
    }

    void prepararImagen(Tubo &tubo)
    {
        tubo.decodificador = decodificador(tubo.entrada);
        const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
        if (!tubo.decodificador || !codec)
            throw sinConvertir(m_ruta);
        tubo.codificador.reset(avcodec_alloc_context3(codec));
        if (!tubo.codificador)
            throw sinConvertir(m_ruta);
        AVCodecContext *codificador = tubo.codificador.get();
        // 4:2:0 needs even sides.
        codificador->width = tubo.decodificador->width & ~1;
        codificador->height = tubo.decodificador->height & ~1;
        if (codificador->width < 2 || codificador->height < 2)
            throw sinConvertir(m_ruta);
        codificador->pix_fmt = AV_PIX_FMT_YUV420P;
        codificador->sample_aspect_ratio = tubo.decodificador->sample_aspect_ratio;
        // Sharing the input's time base lets the frames' timestamps pass to the encoder unchanged,
        // so uneven spacing between frames survives.
        codificador->time_base = tubo.entrada->time_base;
        codificador->framerate
            = av_guess_frame_rate(m_entrada.get(), const_cast<AVStream *>(tubo.entrada), nullptr);
        // Constant quality instead of a fixed bit rate; lower values keep more detail and make
        // larger files. It is an option of libx264 itself, hence priv_data.
        av_opt_set(codificador->priv_data, "crf", "17", 0);
        abrirCodificador(tubo, codec);
    }

    void prepararSonido(Tubo &tubo)
    {
        tubo.decodificador = decodificador(tubo.entrada);
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!tubo.decodificador || !codec)
            throw sinConvertir(m_ruta);
        tubo.codificador.reset(avcodec_alloc_context3(codec));
        if (!tubo.codificador)
            throw sinConvertir(m_ruta);
        AVCodecContext *codificador = tubo.codificador.get();
        // FFmpeg's AAC encoder takes planar floats, which is what muestra and acumularSonido
        // produce.
        codificador->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codificador->sample_rate = tubo.decodificador->sample_rate;
        // Keeps the number of channels but takes FFmpeg's usual layout for it, for example stereo
        // for 2.
        av_channel_layout_default(&codificador->ch_layout,
                                  tubo.decodificador->ch_layout.nb_channels);
        codificador->bit_rate = 192000;
        // One tick per sample, so tubo.muestras serves directly as a timestamp.
        codificador->time_base = AVRational {1, codificador->sample_rate};
        abrirCodificador(tubo, codec);
        // Must follow abrirCodificador, as frame_size is known once the encoder is open. The size
        // is just a start: the queue grows when more is written.
        tubo.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, codificador->ch_layout.nb_channels,
                                            codificador->frame_size));
        if (!tubo.fifo)
            throw sinConvertir(m_ruta);
    }

    void escribir(AVPacket *paquete)
    {
        // Takes over the packet's reference and leaves the packet blank, so callers can reuse it
        // at once. The muxer may hold packets back to interleave the streams by time.
        if (av_interleaved_write_frame(m_salida.get(), paquete) < 0)
            throw sinConvertir(m_ruta);
    }

    // One packet of the input (none: its end) through its stream's way.
    void pasar(Tubo &tubo, AVPacket *paquete)
    {
        if (!tubo.decodificador) {
            // Same instant in another unit: 300 ticks of 1/600 s are 0.5 s, or 7,680 ticks of
            // 1/15,360 s.
            av_packet_rescale_ts(paquete, tubo.entrada->time_base, tubo.salida->time_base);
            paquete->stream_index = tubo.salida->index;
            // The byte position belonged to the input file and means nothing in the output; -1
            // says unknown.
            paquete->pos = -1;
            escribir(paquete);
            return;
        }
        if (avcodec_send_packet(tubo.decodificador.get(), paquete) < 0)
            throw ilegible(m_ruta);
        // One packet can yield none, one or several frames. Taking them all leaves the decoder
        // ready to accept the next packet.
        while (true) {
            const int recibido = avcodec_receive_frame(tubo.decodificador.get(), m_cuadro.get());
            if (recibido == AVERROR(EAGAIN) || recibido == AVERROR_EOF)
                break;
            if (recibido < 0)
                throw ilegible(m_ruta);
            if (tubo.entrada->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                codificarImagen(tubo, m_cuadro.get());
            else
                acumularSonido(tubo, m_cuadro.get());
            // m_cuadro is shared by all the streams, so it is emptied before the next use.
            av_frame_unref(m_cuadro.get());
        }
        // The order matters: the decoder has been drained above, then the queue gives up its
        // remainder, and last a null frame closes the encoder, which accepts nothing afterwards.
        if (!paquete) {
            if (tubo.fifo)
                vaciarSonido(tubo, true);
            codificar(tubo, nullptr);
        }
    }

    // Gives the encoder one frame, or null to flush it, and writes whatever packets are ready.
    // Encoders look ahead, so a frame may produce no packet until later ones arrive.
    void codificar(Tubo &tubo, const AVFrame *cuadro)
    {
        if (avcodec_send_frame(tubo.codificador.get(), cuadro) < 0)
            throw sinConvertir(m_ruta);
        while (true) {
            const int recibido
                = avcodec_receive_packet(tubo.codificador.get(), m_paqueteSalida.get());
            if (recibido == AVERROR(EAGAIN) || recibido == AVERROR_EOF)
                break;
            if (recibido < 0)
                throw sinConvertir(m_ruta);
            // libx264 leaves the length of a frame unsaid; without it the muxer takes the last
            // frame to end where it starts, and players drop it.
            const AVRational ritmo = tubo.codificador->framerate;
            // At 30 frames per second and a time base of 1/600 s, one frame lasts 20 ticks. Sound
            // has no frame rate set, so its packets keep the duration the encoder gave.
            if (m_paqueteSalida->duration <= 0 && ritmo.num > 0 && ritmo.den > 0)
                m_paqueteSalida->duration
                    = av_rescale_q(1, av_inv_q(ritmo), tubo.codificador->time_base);
            av_packet_rescale_ts(m_paqueteSalida.get(), tubo.codificador->time_base,
                                 tubo.salida->time_base);
            m_paqueteSalida->stream_index = tubo.salida->index;
            escribir(m_paqueteSalida.get());
        }
    }

    void codificarImagen(Tubo &tubo, const AVFrame *cuadro)
    {
        AVCodecContext *codificador = tubo.codificador.get();
        // sws_getCachedContext takes the old context and returns it if the parameters still match,
        // or frees it and makes another. release avoids a double free, and a change of size or
        // format in mid-stream is absorbed.
        tubo.escala.reset(sws_getCachedContext(tubo.escala.release(), cuadro->width, cuadro->height,
                                               AVPixelFormat(cuadro->format), codificador->width,
                                               codificador->height, codificador->pix_fmt,
                                               SWS_BICUBIC, nullptr, nullptr, nullptr));
        // A new frame each time, since the encoder may keep a reference to earlier ones while it
        // looks ahead.
        const Cuadro convertido(av_frame_alloc());
        if (!tubo.escala || !convertido)
            throw sinConvertir(m_ruta);
        convertido->format = codificador->pix_fmt;
        convertido->width = codificador->width;
        convertido->height = codificador->height;
        if (av_frame_get_buffer(convertido.get(), 0) < 0)
            throw sinConvertir(m_ruta);
        sws_scale(tubo.escala.get(), cuadro->data, cuadro->linesize, 0, cuadro->height,
                  convertido->data, convertido->linesize);
        // FFmpeg's estimate stands in where a frame carries no usable pts of its own.
        convertido->pts = cuadro->best_effort_timestamp;
        codificar(tubo, convertido.get());
    }

    // A sample of any of FFmpeg's formats as a float between -1 and 1.
    static float muestra(const AVFrame *cuadro, int canal, int i)
    {
        const auto formato = AVSampleFormat(cuadro->format);
        const bool plano = av_sample_fmt_is_planar(formato);
        const int canales = cuadro->ch_layout.nb_channels;
        // Planar sound has one buffer per channel, packed sound a single interleaved one.
        // extended_data also covers more channels than fit in data.
        const uint8_t *datos = cuadro->extended_data[plano ? canal : 0];
        // In packed stereo, sample 3 of channel 1 is at 3 * 2 + 1 = 7.
        const int indice = plano ? i : i * canales + canal;
        switch (av_get_packed_sample_fmt(formato)) {
        case AV_SAMPLE_FMT_U8:
            // Unsigned bytes have silence at 128: 0 gives -1, 128 gives 0 and 255 gives about
            // 0.992.
            return (datos[indice] - 128) / 128.f;
        case AV_SAMPLE_FMT_S16:
            return reinterpret_cast<const int16_t *>(datos)[indice] / 32768.f;
        case AV_SAMPLE_FMT_S32:
            // Divided as double and rounded to float once, at the end.
            return float(reinterpret_cast<const int32_t *>(datos)[indice] / 2147483648.0);
        case AV_SAMPLE_FMT_S64:
            return float(double(reinterpret_cast<const int64_t *>(datos)[indice])
                         / 9223372036854775808.0);
        case AV_SAMPLE_FMT_FLT:
            return reinterpret_cast<const float *>(datos)[indice];
        case AV_SAMPLE_FMT_DBL:
            return float(reinterpret_cast<const double *>(datos)[indice]);
        default:
            return 0;
        }
    }

    // Rearranges a decoded frame into one row of floats per encoder channel and queues it.
    // Channels the frame lacks are filled with silence, and any beyond the encoder's count are
    // dropped.
    void acumularSonido(Tubo &tubo, const AVFrame *cuadro)
    {
        const int canales = tubo.codificador->ch_layout.nb_channels;
        std::vector<std::vector<float>> planos(size_t(canales),
                                               std::vector<float>(size_t(cuadro->nb_samples)));
        std::vector<void *> punteros;
        for (int c = 0; c < canales; ++c) {
            for (int i = 0; i < cuadro->nb_samples; ++i)
                planos[size_t(c)][size_t(i)]
                    = c < cuadro->ch_layout.nb_channels ? muestra(cuadro, c, i) : 0.f;
            // The rows are not resized after this, so the pointers stay valid for the write.
            punteros.push_back(planos[size_t(c)].data());
        }
        if (av_audio_fifo_write(tubo.fifo.get(), punteros.data(), cuadro->nb_samples)
            < cuadro->nb_samples)
            throw sinConvertir(m_ruta);
        vaciarSonido(tubo, false);
    }

    // Hands the encoder whole frames of its size; at the end also the shorter last one.
    void vaciarSonido(Tubo &tubo, bool final)
    {
        // With frames of 1,024 and 2,500 samples queued, two frames go out and 452 samples wait
        // for more sound; with final set they go out as a short third frame.
        AVCodecContext *codificador = tubo.codificador.get();
        // A frame_size of 0 means the encoder accepts any length, so a fixed one is used.
        const int porCuadro = codificador->frame_size > 0 ? codificador->frame_size : 1024;
        while (av_audio_fifo_size(tubo.fifo.get()) >= porCuadro
               || (final && av_audio_fifo_size(tubo.fifo.get()) > 0)) {
            const int n = std::min(porCuadro, av_audio_fifo_size(tubo.fifo.get()));
            const Cuadro cuadro(av_frame_alloc());
            if (!cuadro)
                throw sinConvertir(m_ruta);
            cuadro->nb_samples = n;
            cuadro->format = codificador->sample_fmt;
            cuadro->sample_rate = codificador->sample_rate;
            if (av_channel_layout_copy(&cuadro->ch_layout, &codificador->ch_layout) < 0
                || av_frame_get_buffer(cuadro.get(), 0) < 0)
                throw sinConvertir(m_ruta);
            if (av_audio_fifo_read(tubo.fifo.get(), reinterpret_cast<void **>(cuadro->data), n) < n)
                throw sinConvertir(m_ruta);
            // The count before adding this frame, so frames of 1,024 start at 0, 1,024 and 2,048.
            cuadro->pts = tubo.muestras;
            tubo.muestras += n;
            codificar(tubo, cuadro.get());
        }
    }

    QString m_ruta;
    QString m_destino;
    // Declared before m_tubos and so destroyed after it, since each Tubo points into its streams.
    Entrada m_entrada;
    Salida m_salida;
    std::vector<Tubo> m_tubos;
    // Scratch frame and packet, reused by pasar and codificar for each stream in turn.
    Cuadro m_cuadro;
    Paquete m_paqueteSalida;
};

// nombre is what the message shows: for a converted file ruta is a temporary with a random name,
// and the user knows the original's.
QByteArray leer(const QString &ruta, const QString &nombre)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorVideo(QCoreApplication::translate("VideoLocal", "No se pudo leer «%1»: %2")
                             .arg(nombre, archivo.errorString()));
    return archivo.readAll();
}

QByteArray mp4(const QString &ruta, const QString &temporales)
{
    // Decided by the suffix alone, in any case: such a file is returned byte for byte, without
    // going through FFmpeg.
    if (QFileInfo(ruta).suffix().toLower() == u"mp4")
        return leer(ruta, nombreDe(ruta));
    // The folder goes with everything in it when this returns, by any way.
    QTemporaryDir carpeta(temporales + QStringLiteral("/video-XXXXXX"));
    if (!carpeta.isValid())
        throw sinConvertir(ruta);
    const QString destino = carpeta.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)
                                             + QStringLiteral(".mp4"));
    // ejecutar closes the output before it returns, so the next line reads a complete file. If it
    // throws, the folder still goes.
    Exportacion(ruta, destino).ejecutar();
    return leer(destino, nombreDe(ruta));
}

// Joins the functions above to the interface. The leading :: is needed: inside the class the bare
// name would find the member itself and recurse without end.
class EntradaModuloVideo final : public ModuloVideo
{
public:
    // Hands over a reference to this object, which therefore has to live as long as the module is
    // in use; the static instance below does.
    EntradaModuloVideo() { ModuloVideo::registrar(*this); }

    QImage fotograma(const QString &ruta) override { return ::fotograma(ruta); }
    std::optional<double> duracion(const QString &ruta) override { return ::duracion(ruta); }
    std::optional<QDateTime> fechaCreacion(const QString &ruta) override
    {
        return ::fechaCreacion(ruta);
    }
    QByteArray mp4(const QString &ruta, const QString &temporales) override
    {
        return ::mp4(ruta, temporales);
    }
    // HEIC images arrive as bytes in memory and go to the libheif helper, not to FFmpeg.
    QImage imagenHeic(const QByteArray &datos) override { return HeicLibheif::imagen(datos); }
    QByteArray exifHeic(const QByteArray &datos) override { return HeicLibheif::exif(datos); }
};

// Made as the library loads, before anything can ask for it.
EntradaModuloVideo entrada;

} // namespace
