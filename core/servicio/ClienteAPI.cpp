/*
 * Sends requests to the service's "api/v1/" paths and turns the replies into bodies or `ErrorAPI`
 * exceptions. `peticion` is the simple form over `peticionCruda`, which builds the request, waits
 * for the reply and lets `comprobar` throw for the two statuses common to all calls. A large body
 * first goes through `mandarEnTrozos`, which cuts it with `partir` and sends the pieces through
 * `peticionCruda` again, before the main request refers to them. The coroutines work on a copy of
 * the client, and a shared `Cancelacion` can abort the reply in progress.
 */
#include "ClienteAPI.h"

#include "servicio/CentroNotificaciones.h"
#include "servicio/ErrorRed.h"
#include "servicio/TransporteHttp.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSysInfo>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <memory>
#include <vector>

namespace {

// Deletion waits for the event loop, because the coroutine may resume from the reply's own
// finished signal, where deleting it directly is not allowed.
struct BorrarDespues
{
    void operator()(QNetworkReply *respuesta) const { respuesta->deleteLater(); }
};
using RespuestaRed = std::unique_ptr<QNetworkReply, BorrarDespues>;

// Redirect statuses count as failures here, 304 among them.
bool exito(int estado)
{
    return estado >= 200 && estado <= 299;
}

// Unicode White_Space, exactly.
bool esBlanco(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

// One user-perceived character of the text being cut: its UTF-16 range and its UTF-8 length.
struct Caracter
{
    // Positions are UTF-16 indices into the whole text, with `fin` one past the end, so a piece
    // can be copied out from its first and last characters.
    qsizetype inicio;
    qsizetype fin;
    qsizetype bytes;
    // Judged by the first code point alone, so a space followed by a combining mark still counts
    // as blank.
    bool blanco;
};

// Needs `inicio` < `fin`, since the first unit is read without a check. An "e" followed by U+0301
// gives 1 + 2 = 3 bytes.
Caracter caracter(const QString &texto, qsizetype inicio, qsizetype fin)
{
    // Looks no further than `fin`, so a pair is not completed with a unit of the next character.
    const auto parDeSustitutos = [&](qsizetype i) {
        return texto.at(i).isHighSurrogate() && i + 1 < fin && texto.at(i + 1).isLowSurrogate();
    };
    qsizetype bytes = 0;
    for (qsizetype i = inicio; i < fin; ++i) {
        const char16_t u = texto.at(i).unicode();
        if (parDeSustitutos(i)) {
            bytes += 4;
            // The low half is already part of the 4 bytes.
            ++i;
        } else {
            // A lone surrogate cannot come out of UTF-8 decoding (it would be U+FFFD, 3 bytes).
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
    }
    const char32_t primero = parDeSustitutos(inicio)
        ? QChar::surrogateToUcs4(texto.at(inicio), texto.at(inicio + 1))
        : texto.at(inicio).unicode();
    return {inicio, fin, bytes, esBlanco(primero)};
}

// How many characters of the current piece close it, so that the cut falls between two
// non-whitespace characters when the piece offers such a place.
qsizetype caracteresQueCierran(const std::vector<Caracter> &actual, const Caracter &siguiente)
{
    const qsizetype total = qsizetype(actual.size());
    // With one character there is nothing to choose, and 0 tells `partir` that there is no piece
    // to close.
    if (total < 2)
        return total;
    // Walks back from the end, so the piece stays as long as it can. With "ab cd" before a space,
    // 5 fails because a blank follows, and 4 fits between "c" and "d".
    for (qsizetype k = total; k >= 2; --k) {
        const Caracter &despues = k == total ? siguiente : actual[size_t(k)];
        if (!actual[size_t(k - 1)].blanco && !despues.blanco)
            return k;
    }
    // No place between two non-blanks was found, so the whole piece is closed, even beside a
    // blank.
    return total;
}

QString consultaCodificada(const ClienteAPI::Consulta &consulta)
{
    // Sub-delimiters stay as they are ("+" in particular); "&", "=", "#" and spaces are encoded.
    static const QByteArray sinCodificar = "!$'()*+,;:@/?";
    // A name without a value is written without "=", while an empty value keeps it: `q` with "a
    // b+c" and then `x` with none give "q=a%20b+c&x".
    QByteArray texto;
    for (const auto &[nombre, valor] : consulta) {
        if (!texto.isEmpty())
            texto += '&';
        texto += QUrl::toPercentEncoding(nombre, sinCodificar);
        if (valor)
            texto += '=' + QUrl::toPercentEncoding(*valor, sinCodificar);
    }
    return QString::fromLatin1(texto);
}

QString sistema()
{
    const QString tipo = QSysInfo::kernelType();
    if (tipo == u"linux")
        return QStringLiteral("Linux");
    // Raises the first letter of the kernel's name: "darwin" becomes "Darwin".
    return tipo.left(1).toUpper() + tipo.mid(1);
}

// Translated at the time of the call, so it follows the language installed then.
QString mensajeActualizacion()
{
    return QCoreApplication::translate(
        "ClienteAPI", "Hay una versión nueva de Tavorline Dravelin. Actualízala para seguir.");
}

} // namespace

// `sesion` is stored as given and dereferenced on sending, so it must not be null and must outlive
// the requests.
ClienteAPI::ClienteAPI(QUrl servidor, std::optional<QString> token, QNetworkAccessManager *sesion)
    : m_servidor(std::move(servidor))
    , m_token(std::move(token))
    , m_sesion(sesion)
{ }

// Returns a tied copy and leaves this client as it was. The copy's requests, uploads of pieces
// included, report to the same handle.
ClienteAPI ClienteAPI::cancelablePor(std::shared_ptr<Cancelacion> cancelacion) const
{
    ClienteAPI cliente = *this;
    cliente.m_cancelacion = std::move(cancelacion);
    return cliente;
}

void ClienteAPI::Cancelacion::cancelar()
{
    // Raised before aborting, so that a request started afterwards with this handle is aborted by
    // `seguir`.
    m_cancelada = true;
    if (m_respuesta && m_respuesta->isRunning())
        m_respuesta->abort();
}

void ClienteAPI::Cancelacion::seguir(QNetworkReply *respuesta)
{
    // The handle holds the latest reply alone, which suits requests made one after another, as the
    // pieces of an upload are.
    m_respuesta = respuesta;
    // Covers a cancellation that came before this request was sent, such as between two pieces.
    if (m_cancelada)
        respuesta->abort();
}

QNetworkAccessManager *ClienteAPI::sesionCompartida()
{
    // Owned by the application object so it goes before the event loop does.
    static QPointer<QNetworkAccessManager> sesion;
    // The `QPointer` turns null when the application object deletes the manager, so a later call
    // makes a new one instead of returning a dangling pointer.
    if (!sesion)
        sesion = new QNetworkAccessManager(QCoreApplication::instance());
    return sesion;
}

// Built once, on the first call, so the application's version must be set before the first
// request. Without a version and with kernel "6.8.0", the text ends in "/0.1 (Linux 6)".
QString ClienteAPI::agente()
{
    static const QString agente = []() -> QString {
        QString version = QCoreApplication::applicationVersion();
        if (version.isEmpty())
            version = QStringLiteral("0.1");
        const QString nucleo = QSysInfo::kernelVersion();
        return QStringLiteral("Tavorline Dravelin/") + version + QStringLiteral(" (") + sistema()
            + u' ' + nucleo.section(u'.', 0, 0) + u')';
    }();
    return agente;
}

QUrl ClienteAPI::direccion(const QString &ruta, const Consulta &consulta, bool codificada) const
{
    QUrl url = m_servidor;
    // Read decoded so that both branches below start from the same form and encode it once.
    QString camino = url.path(QUrl::FullyDecoded);
    // A server path of "/base", or none at all, needs the slash before "api/v1/" is added.
    if (!camino.endsWith(u'/'))
        camino += u'/';
    camino += QStringLiteral("api/v1/");
    // Decoded mode would encode the "%" of an encoded segment again ("%252F").
    if (codificada)
        url.setPath(codificar(camino) + ruta, QUrl::StrictMode);
    else
        url.setPath(camino + ruta, QUrl::DecodedMode);
    // A null query leaves out the "?" altogether.
    url.setQuery(consulta.isEmpty() ? QString() : consultaCodificada(consulta));
    return url;
}

// Encodes "/" as well, so "a/b" stays one segment as "a%2Fb". A route built from it must be passed
// as already encoded, or its "%" would be encoded again.
QString ClienteAPI::segmento(const QString &texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

// Leaves "/" alone, so the path keeps its segments: "a b/c" gives "a%20b/c".
QString ClienteAPI::codificar(const QString &ruta)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(ruta, QByteArrayLiteral("/")));
}

QCoro::Task<ClienteAPI::Respuesta> ClienteAPI::peticionCruda(QString metodo, QString ruta,
                                                             std::optional<QByteArray> json,
                                                             Consulta consulta, Cabeceras cabeceras,
                                                             bool enTrozos,
                                                             bool rutaCodificada) const
{
    // A copy, because the caller's value may be gone by the time the reply arrives.
    const ClienteAPI cliente = *this;

    // Address, method, cache policy and time-out.
    QNetworkRequest peticion(cliente.direccion(ruta, consulta, rutaCodificada));
    // Qt measures this as time with no bytes moving, so a slow transfer that keeps advancing is
    // not cut off.
    peticion.setTransferTimeout(tiempoLimiteMs);
    // The token must never follow a redirect to another host.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::SameOriginRedirectPolicy);

    // Headers.
    peticion.setRawHeader("Accept", "application/json");
    peticion.setRawHeader("User-Agent", agente().toUtf8());
    // A client without a token sends no Authorization header.
    if (cliente.m_token)
        peticion.setRawHeader("Authorization", "Bearer " + cliente.m_token->toUtf8());
    // Set after the general headers, so a caller's value replaces one of the same name; those tied
    // to the body come later and win over the caller's.
    for (auto it = cabeceras.cbegin(); it != cabeceras.cend(); ++it)
        peticion.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    // The body, ahead in pieces when it is large.
    std::optional<QByteArray> cuerpo;
    if (json) {
        peticion.setRawHeader("Content-Type", "application/json");
        // A body of exactly the threshold's size already goes in pieces. The request then carries
        // no body of its own, just the reference to them.
        if (enTrozos && json->size() >= umbralTrozos) {
            // Waits for the whole upload; if a piece is refused, the exception leaves here and the
            // main request is not sent.
            const QString referencia = co_await cliente.mandarEnTrozos(*json);
            peticion.setRawHeader("X-Cuerpo-En-Trozos", referencia.toUtf8());
        } else {
            cuerpo = *json;
        }
    }

    // Send and wait for the whole reply.
    RespuestaRed respuesta(
        TransporteHttp::enviar(*cliente.m_sesion, peticion, metodo.toLatin1(), cuerpo));
    // Must come before the wait, or a cancellation during it would find no reply to abort.
    if (cliente.m_cancelacion)
        cliente.m_cancelacion->seguir(respuesta.get());
    co_await respuesta.get();

    // The status; a transfer that failed, before the status or after it, is not the
    // service's answer.
    const int estado = TransporteHttp::estado(*respuesta);

    // An outdated client (426) and a token no longer accepted (401) fail every request alike;
    // any other status is the caller's to read.
    comprobar(estado);
    co_return Respuesta {estado, respuesta->readAll()};
}

QCoro::Task<QByteArray> ClienteAPI::peticion(QString metodo, QString ruta,
                                             std::optional<QMap<QString, QString>> cuerpo) const
{
    // Made before the first suspension, after which the caller's object may no longer exist.
    const ClienteAPI cliente = *this;
    std::optional<QByteArray> json;
    // No map means no body, while an empty map sends "{}".
    if (cuerpo) {
        QJsonObject objeto;
        for (auto it = cuerpo->cbegin(); it != cuerpo->cend(); ++it)
            objeto.insert(it.key(), it.value());
        json = QJsonDocument(objeto).toJson(QJsonDocument::Compact);
    }
    const Respuesta respuesta = co_await cliente.peticionCruda(metodo, ruta, json);
    // `comprobar` has already dealt with 401 and 426, so the other statuses outside 2xx end here.
    if (!exito(respuesta.estado))
        throw error(respuesta.estado, respuesta.cuerpo);
    co_return respuesta.cuerpo;
}

void ClienteAPI::comprobar(int estado)
{
    if (estado == 426) {
        // Emitted before the throw, so listeners hear of it even if the caller swallows the
        // exception.
        Q_EMIT CentroNotificaciones::shared().tavorlineDebeActualizarse();
        throw ErrorAPI::http(426, mensajeActualizacion());
    }
    if (estado == 401)
        throw ErrorAPI::noAutenticado();
}

// Prefers the service's own "message". A reply that is not a JSON object, such as an HTML page
// with a 502, falls back to the phrase for its status.
ErrorAPI ClienteAPI::error(int estado, const QByteArray &respuesta)
{
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta);
    const QJsonValue mensaje = documento.object().value(u"message");
    if (documento.isObject() && mensaje.isString())
        return ErrorAPI::http(estado, mensaje.toString());
    return ErrorAPI::http(estado, frase(estado));
}

QString ClienteAPI::frase(int estado)
{
    // The standard reason phrases, worded as the platform words them: lower case, in the
    // interface language. Statuses without a phrase of their own take their class's.
    struct Frase
    {
        int estado;
        const char *texto;
    };
    // Holds the source texts, marked so that Qt's translation tools collect them; the translation
    // itself is looked up in each call.
    static constexpr Frase frases[] = {
        {100, QT_TRANSLATE_NOOP("ClienteAPI", "continuar")},
        {101, QT_TRANSLATE_NOOP("ClienteAPI", "cambiando de protocolo")},
        {200, QT_TRANSLATE_NOOP("ClienteAPI", "sin errores")},
        {201, QT_TRANSLATE_NOOP("ClienteAPI", "creado")},
        {202, QT_TRANSLATE_NOOP("ClienteAPI", "aceptado")},
        {203, QT_TRANSLATE_NOOP("ClienteAPI", "información no autorizada")},
        {204, QT_TRANSLATE_NOOP("ClienteAPI", "sin contenido")},
        {205, QT_TRANSLATE_NOOP("ClienteAPI", "restablecer contenido")},
        {206, QT_TRANSLATE_NOOP("ClienteAPI", "contenido parcial")},
        {300, QT_TRANSLATE_NOOP("ClienteAPI", "varias opciones")},
        {301, QT_TRANSLATE_NOOP("ClienteAPI", "trasladado permanentemente")},
        {302, QT_TRANSLATE_NOOP("ClienteAPI", "encontrado")},
        {303, QT_TRANSLATE_NOOP("ClienteAPI", "ver otro")},
        {304, QT_TRANSLATE_NOOP("ClienteAPI", "sin modificar")},
        {305, QT_TRANSLATE_NOOP("ClienteAPI", "usar proxy")},
        {307, QT_TRANSLATE_NOOP("ClienteAPI", "redirigido temporalmente")},
        {308, QT_TRANSLATE_NOOP("ClienteAPI", "redirigido permanentemente")},
        {400, QT_TRANSLATE_NOOP("ClienteAPI", "solicitud incorrecta")},
        {401, QT_TRANSLATE_NOOP("ClienteAPI", "no autorizado")},
        {402, QT_TRANSLATE_NOOP("ClienteAPI", "pago requerido")},
        {403, QT_TRANSLATE_NOOP("ClienteAPI", "prohibido")},
        {404, QT_TRANSLATE_NOOP("ClienteAPI", "no encontrado")},
        {405, QT_TRANSLATE_NOOP("ClienteAPI", "método no permitido")},
        {406, QT_TRANSLATE_NOOP("ClienteAPI", "no aceptable")},
        {407, QT_TRANSLATE_NOOP("ClienteAPI", "se requiere autenticación del proxy")},
        {408, QT_TRANSLATE_NOOP("ClienteAPI", "tiempo de espera de la solicitud agotado")},
        {409, QT_TRANSLATE_NOOP("ClienteAPI", "conflicto")},
        {410, QT_TRANSLATE_NOOP("ClienteAPI", "ya no está disponible")},
        {411, QT_TRANSLATE_NOOP("ClienteAPI", "longitud requerida")},
        {412, QT_TRANSLATE_NOOP("ClienteAPI", "error de condición previa")},
        {413, QT_TRANSLATE_NOOP("ClienteAPI", "entidad de solicitud demasiado grande")},
        {414, QT_TRANSLATE_NOOP("ClienteAPI", "URL solicitada demasiado larga")},
        {415, QT_TRANSLATE_NOOP("ClienteAPI", "tipo de medio no admitido")},
        {416, QT_TRANSLATE_NOOP("ClienteAPI", "intervalo solicitado no satisfactorio")},
        {417, QT_TRANSLATE_NOOP("ClienteAPI", "error de expectativa")},
        {422, QT_TRANSLATE_NOOP("ClienteAPI", "entidad no procesable")},
        {426, QT_TRANSLATE_NOOP("ClienteAPI", "se requiere actualización")},
        {428, QT_TRANSLATE_NOOP("ClienteAPI", "se requiere condición previa")},
        {429, QT_TRANSLATE_NOOP("ClienteAPI", "demasiadas solicitudes")},
        {431, QT_TRANSLATE_NOOP("ClienteAPI", "campos de cabecera demasiado grandes")},
        {500, QT_TRANSLATE_NOOP("ClienteAPI", "error interno del servidor")},
        {501, QT_TRANSLATE_NOOP("ClienteAPI", "no implementado")},
        {502, QT_TRANSLATE_NOOP("ClienteAPI", "puerta de enlace incorrecta")},
        {503, QT_TRANSLATE_NOOP("ClienteAPI", "servicio no disponible")},
        {504, QT_TRANSLATE_NOOP("ClienteAPI", "tiempo de espera de la puerta de enlace agotado")},
        {505, QT_TRANSLATE_NOOP("ClienteAPI", "versión HTTP no admitida")},
        {511, QT_TRANSLATE_NOOP("ClienteAPI", "se requiere autenticación de red")},
    };
    for (const Frase &frase : frases) {
        if (frase.estado == estado)
            return QCoreApplication::translate("ClienteAPI", frase.texto);
    }
    // The starting value serves 5xx and whatever falls outside 100 to 499, including 0. A 418,
    // absent from the table, becomes "error del cliente".
    const char *clase = QT_TRANSLATE_NOOP("ClienteAPI", "error del servidor");
    if (estado >= 100 && estado < 200)
        clase = QT_TRANSLATE_NOOP("ClienteAPI", "informativo");
    else if (estado >= 200 && estado < 300)
        clase = QT_TRANSLATE_NOOP("ClienteAPI", "correcto");
    else if (estado >= 300 && estado < 400)
        clase = QT_TRANSLATE_NOOP("ClienteAPI", "redirigido");
    else if (estado >= 400 && estado < 500)
        clase = QT_TRANSLATE_NOOP("ClienteAPI", "error del cliente");
    return QCoreApplication::translate("ClienteAPI", clase);
}

QCoro::Task<QString> ClienteAPI::mandarEnTrozos(QByteArray cuerpo) const
{
    const ClienteAPI cliente = *this;
    // The text, its pieces and a key of their own.
    const QStringList piezas = partir(QString::fromUtf8(cuerpo));
    // A new key per upload, so pieces of two uploads under way together are not mixed.
    const QString clave = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const qsizetype total = piezas.size();

    // Strictly one after the other; a refused piece ends the upload.
    for (qsizetype indice = 0; indice < total; ++indice) {
        // `indice` counts from 0 and `total` goes with each piece, so the last one has `total` -
        // 1.
        const QJsonObject trozo {{QStringLiteral("clave"), clave},
                                 {QStringLiteral("indice"), indice},
                                 {QStringLiteral("total"), total},
                                 {QStringLiteral("parte"), piezas.at(indice)}};
        // The final `false` sends the piece whole; otherwise a piece over the threshold would
        // itself be cut up and call this method again.
        const Respuesta respuesta = co_await cliente.peticionCruda(
            QStringLiteral("POST"), QStringLiteral("trozos"),
            QJsonDocument(trozo).toJson(QJsonDocument::Compact), {}, {}, false);
        if (!exito(respuesta.estado))
            throw error(respuesta.estado, respuesta.cuerpo);
    }

    // The reference names the upload's key and how many pieces it has.
    co_return clave + u'/' + QString::number(total);
}

// Gathers user-perceived characters until the next would pass the limit, then closes a piece and
// carries the remainder over. With a limit of 5 bytes, "ab cd ef" gives "ab c" and "d ef"; joined
// in order, the pieces restore the text.
QStringList ClienteAPI::partir(const QString &texto)
{
    QStringList piezas;
    std::vector<Caracter> actual;
    // UTF-8 bytes held in `actual`; the two must change together.
    qsizetype largo = 0;

    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    qsizetype inicio = 0;
    // `toNextBoundary` gives -1 past the last boundary. The check on `inicio` keeps an empty text
    // out of the loop, so it yields no pieces.
    for (qsizetype fin = limites.toNextBoundary(); fin != -1 && inicio < texto.size();
         inicio = fin, fin = limites.toNextBoundary()) {
        const Caracter c = caracter(texto, inicio, fin);
        // A piece that fills the limit exactly is still allowed.
        if (largo + c.bytes > maximoTrozo) {
            const qsizetype k = caracteresQueCierran(actual, c);
            // `k` is 0 when nothing is waiting, as with a first character larger than the limit;
            // that character is kept whole, since characters are not split.
            if (k > 0) {
                const qsizetype desde = actual.front().inicio;
                piezas.append(texto.mid(desde, actual[size_t(k - 1)].fin - desde));
                actual.erase(actual.begin(), actual.begin() + k);
            }
            // Counted anew, because characters after the cut stay in `actual` and begin the next
            // piece.
            largo = 0;
            for (const Caracter &resto : actual)
                largo += resto.bytes;
        }
        actual.push_back(c);
        largo += c.bytes;
    }
    // The loop closes a piece when another character arrives, so the last one is still waiting
    // here.
    if (!actual.empty()) {
        const qsizetype desde = actual.front().inicio;
        piezas.append(texto.mid(desde, actual.back().fin - desde));
    }
    return piezas;
}
