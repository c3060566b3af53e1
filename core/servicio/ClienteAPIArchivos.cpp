// Script details, file import, images, photos, private files and the locations request.
#include "ClienteAPI.h"

#include "servicio/OperacionesServicio.h"
#include "servicio/TransporteHttp.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

#include <memory>

using namespace OperacionesServicio;

namespace {

// Deleter for replies held by a unique_ptr. A coroutine waiting on a reply can resume from inside
// that reply's own finished signal, so deleting it on the spot would destroy the sender while it
// is still emitting; deleteLater leaves that to the event loop.
struct BorrarDespues
{
    void operator()(QNetworkReply *respuesta) const { respuesta->deleteLater(); }
};
using RespuestaRed = std::unique_ptr<QNetworkReply, BorrarDespues>;

// A file name goes between double quotes in the part's header: a quote would close it early and
// a line break would start a header of the file's choosing.
QByteArray nombreSeguro(const QString &nombre)
{
    // Filtering after the UTF-8 conversion is sound because the bytes of a multi-byte character
    // are all 0x80 or above, so only real quotes and line breaks match. The name a"b.pdf goes out
    // as ab.pdf, and accents are kept.
    QByteArray bytes = nombre.toUtf8();
    bytes.removeIf([](char c) { return c == '"' || c == '\r' || c == '\n'; });
    return bytes;
}

// Common base for the two methods here that hand a request straight to TransporteHttp::enviar,
// peticionMultiparte and archivoPrivado. Accept and Content-Type are left to the caller, since
// only the upload needs them.
QNetworkRequest peticionPropia(const ClienteAPI &cliente, const QString &ruta)
{
    QNetworkRequest peticion(cliente.direccion(ruta));
    peticion.setTransferTimeout(ClienteAPI::tiempoLimiteMs);
    // The token must never follow a redirect to another host.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::SameOriginRedirectPolicy);
    peticion.setRawHeader("User-Agent", ClienteAPI::agente().toUtf8());
    if (cliente.token())
        peticion.setRawHeader("Authorization", "Bearer " + cliente.token()->toUtf8());
    return peticion;
}

// The suffix must bring its own leading slash: "abc" with "/imagen" gives "guiones/abc/imagen",
// and an empty suffix addresses the script itself.
QString rutaGuion(const QString &codigo, const QString &resto = {})
{
    return QStringLiteral("guiones/") + codigo + resto;
}

// Whole segments are compared, so "a/../b" matches while a name that merely contains dots, such as
// "foto..jpg", does not.
bool tieneSegmentoRelativo(const QString &ruta)
{
    const QStringList segmentos = ruta.split(u'/');
    return segmentos.contains(QStringLiteral(".")) || segmentos.contains(QStringLiteral(".."));
}

// A missing key, a null or a value of another type gives a null QString instead of an error, so
// the callers must expect empty text even after a successful upload.
QString textoDe(const QJsonObject &objeto, QStringView clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

} // namespace

QCoro::Task<> ClienteAPI::cambiarGuion(QString codigo, QJsonObject cambios) const
{
    co_await estandar(*this, QStringLiteral("PATCH"), rutaGuion(codigo), json(cambios));
}

// The format becomes the last segment of the path and the file travels in the "archivo" field. The
// name is passed on as received, because nombreSeguro cleans it when the body is built.
QCoro::Task<QJsonObject> ClienteAPI::importar(QString codigo, QString formato, QString nombre,
                                              QByteArray archivo) const
{
    const ArchivoMultiparte parte {QStringLiteral("archivo"), archivo, nombre};
    co_return co_await subirArchivo(rutaGuion(codigo, QStringLiteral("/importar/") + formato),
                                    parte);
}

// A new random value for each request. The file bytes are appended without being searched for the
// boundary, so the body stays readable only because such a value practically cannot occur in them.
QString ClienteAPI::limiteNuevo()
{
    return QStringLiteral("Tavorline-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Builds the whole body in memory, text fields first and files after, each group in list order.
// Every part opens with the delimiter, a blank line ends its headers, and the line break after the
// content belongs to the next delimiter, not to the data. With no parts at all, only the closing
// delimiter is written.
QByteArray ClienteAPI::cuerpoMultiparte(const QString &limite, const CamposMultiparte &campos,
                                        const QList<ArchivoMultiparte> &archivos)
{
    const QByteArray separador = "--" + limite.toUtf8() + "\r\n";
    QByteArray cuerpo;
    for (const auto &[nombre, valor] : campos) {
        cuerpo += separador;
        // Field names are written unchanged, so they must hold no quotes or line breaks; the ones
        // set in this file are literals.
        cuerpo += "Content-Disposition: form-data; name=\"" + nombre.toUtf8() + "\"\r\n\r\n";
        cuerpo += valor.toUtf8() + "\r\n";
    }
    for (const ArchivoMultiparte &archivo : archivos) {
        cuerpo += separador;
        cuerpo += "Content-Disposition: form-data; name=\"" + archivo.campo.toUtf8()
            + "\"; filename=\"" + nombreSeguro(archivo.nombre) + "\"\r\n";
        cuerpo += "Content-Type: " + archivo.tipo + "\r\n\r\n";
        // Binary data goes in unescaped, as the receiver finds its end by the delimiter alone.
        cuerpo += archivo.datos;
        cuerpo += "\r\n";
    }
    // The two extra hyphens mark the end of the body; without them a receiver would take it as cut
    // short.
    cuerpo += "--" + limite.toUtf8() + "--\r\n";
    return cuerpo;
}

// Sends the parts as one POST and returns status and body without judging them beyond comprobar,
// so each caller has to test for a 2xx itself.
QCoro::Task<ClienteAPI::Respuesta>
ClienteAPI::peticionMultiparte(QString ruta, CamposMultiparte campos,
                               QList<ArchivoMultiparte> archivos) const
{
    // A member coroutine keeps only the pointer to its object. This copy lives in the coroutine's
    // frame, so the session and token stay usable even if the original client is gone before the
    // reply arrives.
    const ClienteAPI cliente = *this;
    const QString limite = limiteNuevo();
    QNetworkRequest peticion = peticionPropia(cliente, ruta);
    peticion.setRawHeader("Accept", "application/json");
    // The header must name exactly the boundary used in the body, hence one value generated above
    // and shared by both.
    peticion.setRawHeader("Content-Type", "multipart/form-data; boundary=" + limite.toUtf8());

    // Always one request, whatever its size: the piece upload carries JSON text only.
    const QByteArray cuerpo = cuerpoMultiparte(limite, campos, archivos);
    RespuestaRed respuesta(TransporteHttp::enviar(*cliente.m_sesion, peticion, "POST", cuerpo));
    // The unique_ptr keeps ownership during the wait; only after it are the status and the full
    // body there to be read.
    co_await respuesta.get();

    const int estado = TransporteHttp::estado(*respuesta);
    comprobar(estado);
    Respuesta resultado {estado, respuesta->readAll()};
    co_return resultado;
}

// Upload with one mandatory file. A status outside 2xx is thrown with the body as its detail, and
// a success is decoded through registro, so it suits only endpoints that answer with an object.
QCoro::Task<QJsonObject> ClienteAPI::subirArchivo(QString ruta, ArchivoMultiparte principal,
                                                  QList<ArchivoMultiparte> otros,
                                                  CamposMultiparte campos) const
{
    // The main file goes ahead of the others: for a photo with a video, the photo's part is
    // written first.
    otros.prepend(std::move(principal));
    const Respuesta respuesta
        = co_await peticionMultiparte(std::move(ruta), std::move(campos), std::move(otros));
    if (!exito(respuesta.estado))
        throw error(respuesta.estado, respuesta.cuerpo);
    co_return registro(respuesta.cuerpo);
}

// The three text fields are always sent, even when empty, while the screenshot's part exists only
// if there is one. subirArchivo would not fit, since it requires a file and decodes the reply,
// which is ignored here.
QCoro::Task<> ClienteAPI::reportarProblema(QString descripcion, QString pagina, QString pantalla,
                                           std::optional<QByteArray> captura) const
{
    const CamposMultiparte campos {{QStringLiteral("descripcion"), descripcion},
                                   {QStringLiteral("pagina"), pagina},
                                   {QStringLiteral("pantalla"), pantalla}};
    QList<ArchivoMultiparte> archivos;
    if (captura)
        archivos.append(
            {QStringLiteral("captura"), *captura, QStringLiteral("captura.png"), "image/png"});
    const Respuesta respuesta
        = co_await peticionMultiparte(QStringLiteral("problemas"), campos, archivos);
    if (!exito(respuesta.estado))
        throw error(respuesta.estado, respuesta.cuerpo);
}

// The part is always named imagen.jpg and the bytes are not converted, so the caller has to supply
// the picture in its final form. The result is null text if the reply has no "imagen" string.
QCoro::Task<QString> ClienteAPI::subirImagenGuion(QString codigo, QByteArray datos) const
{
    const ArchivoMultiparte imagen {QStringLiteral("imagen"), datos, QStringLiteral("imagen.jpg")};
    const QJsonObject respuesta
        = co_await subirArchivo(rutaGuion(codigo, QStringLiteral("/imagen")), imagen);
    co_return textoDe(respuesta, u"imagen");
}

QCoro::Task<> ClienteAPI::quitarImagenGuion(QString codigo) const
{
    co_await estandar(*this, QStringLiteral("DELETE"),
                      rutaGuion(codigo, QStringLiteral("/imagen")));
}

// The two texts of the reply are read independently, so either may come back empty without the
// call failing.
QCoro::Task<FotoElemento> ClienteAPI::subirFotoElemento(QString codigo, QByteArray datos,
                                                        QString nombre) const
{
    const ArchivoMultiparte foto {QStringLiteral("foto"), datos, nombre};
    const QJsonObject respuesta
        = co_await subirArchivo(rutaGuion(codigo, QStringLiteral("/elementos/foto")), foto);
    FotoElemento resultado {textoDe(respuesta, u"ruta"), textoDe(respuesta, u"url")};
    co_return resultado;
}

// The photo is identified by its path in the request body, because the address is the same for all
// photos of the script's elements.
QCoro::Task<> ClienteAPI::quitarFotoElemento(QString codigo, QString ruta) const
{
    const QMap<QString, QString> cuerpo {{QStringLiteral("ruta"), ruta}};
    co_await peticion(QStringLiteral("DELETE"),
                      rutaGuion(codigo, QStringLiteral("/elementos/foto")), cuerpo);
}

// Optional values that are absent leave no field behind. With everything present the body holds
// tomadaEn, exif, foto and video, in that order, because cuerpoMultiparte writes the text fields
// before the files.
QCoro::Task<QJsonObject> ClienteAPI::subirFotoLocacion(QString codigo, qint64 locacion,
                                                       QByteArray foto,
                                                       std::optional<QByteArray> video,
                                                       std::optional<QString> tomadaEn,
                                                       std::optional<QJsonObject> exif) const
{
    CamposMultiparte campos;
    if (tomadaEn)
        campos.append(std::pair(QStringLiteral("tomadaEn"), *tomadaEn));
    // A JSON object always has a compact text, so the EXIF field is never dropped here.
    if (exif)
        campos.append(std::pair(QStringLiteral("exif"), QString::fromUtf8(json(*exif))));
    QList<ArchivoMultiparte> otros;
    if (video) {
        const ArchivoMultiparte parte {QStringLiteral("video"), *video,
                                       QStringLiteral("video.mp4")};
        otros.append(parte);
    }
    const ArchivoMultiparte principal {QStringLiteral("foto"), foto, QStringLiteral("foto.jpg")};
    // For script "abc" and location 7 this is "guiones/abc/locaciones/7/fotos".
    const QString ruta = rutaGuion(codigo, QStringLiteral("/locaciones/"))
        + QString::number(locacion) + QStringLiteral("/fotos");
    co_return co_await subirArchivo(ruta, principal, otros, campos);
}

// Returns the file's raw bytes. A rejected path throws with status 0, as no request has been made;
// since this is a coroutine, the caller sees that exception when awaiting the task, not at the
// call.
QCoro::Task<QByteArray> ClienteAPI::archivoPrivado(QString ruta) const
{
    // The path comes from stored records; a "." or ".." segment would step outside "archivos/".
    if (tieneSegmentoRelativo(ruta))
        throw ErrorAPI::http(0, QStringLiteral("ruta no válida"));
    const ClienteAPI cliente = *this;
    const QNetworkRequest peticion = peticionPropia(cliente, QStringLiteral("archivos/") + ruta);
    RespuestaRed respuesta(
        TransporteHttp::enviar(*cliente.m_sesion, peticion, "GET", std::nullopt));
    co_await respuesta.get();

    const int estado = TransporteHttp::estado(*respuesta);
    comprobar(estado);
    // Read before the status is tested, because a failure needs the body for its error too.
    const QByteArray cuerpo = respuesta->readAll();
    if (!exito(estado))
        throw error(estado, cuerpo);
    co_return cuerpo;
}

// One entry point for several operations, chosen by the method and the subpath. An empty subpath
// addresses the whole collection; "7" gives "guiones/abc/locaciones/7", so it must come without a
// leading slash.
QCoro::Task<QJsonObject> ClienteAPI::locaciones(QString metodo, QString codigo, QString subruta,
                                                std::optional<QJsonObject> cuerpo) const
{
    QString ruta = rutaGuion(codigo, QStringLiteral("/locaciones"));
    if (!subruta.isEmpty())
        ruta += u'/' + subruta;
    // No body and an empty object are different requests: the first stays nullopt, the second is
    // sent as "{}".
    std::optional<QByteArray> texto;
    if (cuerpo)
        texto = json(*cuerpo);
    const QByteArray respuesta = co_await estandar(*this, metodo, ruta, texto);
    // The only operation whose empty reply is a valid result.
    if (respuesta.isEmpty())
        co_return QJsonObject();
    co_return registro(respuesta);
}
