// Scripts, the collaboration protocol, trash, copies, shared scripts and collaborators.

#include "ClienteAPI.h"

#include "servicio/DecodificacionEstricta.h"
#include "servicio/TransporteHttp.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <charconv>
#include <memory>

namespace {

// The coroutine in datos() may be resumed by the reply's own signal, so the reply is handed to the
// event loop for deletion instead of being destroyed under its own feet.
struct BorrarDespues
{
    void operator()(QNetworkReply *respuesta) const { respuesta->deleteLater(); }
};

// Both ends count: 200 and 299 pass, 304 does not.
bool exito(int estado)
{
    return estado >= 200 && estado <= 299;
}

// Here the suffix comes without a leading slash, which is added only when there is a suffix: "abc"
// with "guardar" gives "guiones/abc/guardar", and "abc" alone gives "guiones/abc".
QString rutaGuion(const QString &codigo, QLatin1String resto = {})
{
    QString ruta = QStringLiteral("guiones/") + codigo;
    if (!resto.isEmpty())
        ruta += u'/' + resto;
    return ruta;
}

// Each operation builds its body before its co_await: GCC 12 cannot keep a braced initializer
// list alive across a suspension ("array used as initializer").
QByteArray compacto(const QJsonObject &objeto)
{
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

// The bytes of a 2xx reply; any other status is thrown as the service's error.
QByteArray exigirExito(const ClienteAPI::Respuesta &respuesta)
{
    if (!exito(respuesta.estado))
        throw ClienteAPI::error(respuesta.estado, respuesta.cuerpo);
    return respuesta.cuerpo;
}

// printf's "%.<decimales>f" in the C locale: std::to_chars never looks at the locale.
QString fijo(double numero, int decimales)
{
    // Room for any finite double at the precisions used here: the largest has 309 digits before
    // the point, and a sign, the point and five decimals bring that to 316.
    char texto[400];
    // to_chars writes no terminating null, so the length has to come from the end pointer.
    const auto [fin, fallo] = std::to_chars(std::begin(texto), std::end(texto), numero,
                                            std::chars_format::fixed, decimales);
    if (fallo != std::errc())
        return QString();
    return QString::fromLatin1(texto, fin - texto);
}

// Scheme, host and port compared exactly; an absent part matches only another absent one.
bool mismoOrigen(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

// The saved outcome's two optional keys, read together: when either has the wrong type, or the
// reply is not an object, both count as absent.
struct LecturaGuardado
{
    // Used only for a successful save, where absent counts as false.
    std::optional<bool> marcaForense;
    // Used only for a 409, where its absence is passed on to the caller.
    std::optional<qint64> ultimoId;
};

// Reads the reply to a save without ever failing on its content, because the status alone decides
// the outcome and these keys only add detail.
LecturaGuardado leerGuardado(const QByteArray &respuesta)
{
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta);
    if (!documento.isObject())
        return {};
    try {
        const CamposEstrictos campos(documento.object(), QString());
        // Both reads share one try, so {"marcaForense":true,"ultimoId":"x"} loses the valid flag
        // as well.
        return {campos.booleanoOpcional(u"marcaForense"), campos.enteroOpcional(u"ultimoId")};
    } catch (const ErrorDecodificacion &) {
        return {};
    }
}

} // namespace

QCoro::Task<Usuario> ClienteAPI::yo() const
{
    // Held in the coroutine's frame so the request does not depend on the original object during
    // the wait. The methods below do the same, then pass the reply through exigirExito before
    // decoding it.
    const ClienteAPI cliente = *this;
    const Respuesta respuesta
        = co_await cliente.peticionCruda(QStringLiteral("GET"), QStringLiteral("yo"));
    co_return DecodificacionEstricta::decodificar<Usuario>(exigirExito(respuesta));
}

QCoro::Task<QList<GuionResumen>> ClienteAPI::guiones() const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta
        = co_await cliente.peticionCruda(QStringLiteral("GET"), QStringLiteral("guiones"));
    co_return RegistrosServicio::listaGuiones(exigirExito(respuesta));
}

QCoro::Task<QList<Proyecto>> ClienteAPI::proyectos() const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta
        = co_await cliente.peticionCruda(QStringLiteral("GET"), QStringLiteral("proyectos"));
    co_return RegistrosServicio::listaProyectos(exigirExito(respuesta));
}

QCoro::Task<QString> ClienteAPI::nuevoGuion() const
{
    const ClienteAPI cliente = *this;
    // No body at all, so no "Content-Type" either.
    const Respuesta respuesta
        = co_await cliente.peticionCruda(QStringLiteral("POST"), QStringLiteral("guiones"));
    co_return RegistrosServicio::idNuevo(exigirExito(respuesta));
}

// Returns the script's bytes exactly as received; parsing is left to the caller.
QCoro::Task<QByteArray> ClienteAPI::guion(QString codigo) const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta
        = co_await cliente.peticionCruda(QStringLiteral("GET"), rutaGuion(codigo));
    co_return exigirExito(respuesta);
}

QCoro::Task<EstadoColaboracion> ClienteAPI::estadoColaboracion(QString codigo) const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("GET"), rutaGuion(codigo, QLatin1String("colaboracion/estado")));
    co_return DecodificacionEstricta::decodificar<EstadoColaboracion>(exigirExito(respuesta));
}

// Answers with the same type as estadoColaboracion(), so the caller can continue from the returned
// state without asking for it again.
QCoro::Task<EstadoColaboracion> ClienteAPI::inicializar(QString codigo, QString estado) const
{
    const ClienteAPI cliente = *this;
    const QByteArray cuerpo = compacto({{QStringLiteral("estado"), estado}});
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("POST"), rutaGuion(codigo, QLatin1String("colaboracion/inicializar")),
        cuerpo);
    co_return DecodificacionEstricta::decodificar<EstadoColaboracion>(exigirExito(respuesta));
}

// Sends one update and tells three outcomes apart: accepted with its details, 409 as sinSembrar
// and 410 as regenerado. Those two are results the caller has to handle, not exceptions; other
// failures are thrown.
QCoro::Task<ResultadoEnvio> ClienteAPI::enviar(QString codigo, QString actualizacion,
                                               std::optional<qint64> desde,
                                               std::optional<QString> generacion,
                                               std::optional<QString> socket) const
{
    const ClienteAPI cliente = *this;
    // Keys without a value are left out, never sent as null.
    QJsonObject cuerpo {{QStringLiteral("actualizacion"), actualizacion}};
    // The optional is tested, not the number, so a position of 0 is still sent.
    if (desde)
        cuerpo.insert(QStringLiteral("desde"), *desde);
    if (generacion)
        cuerpo.insert(QStringLiteral("generacion"), *generacion);
    Cabeceras cabeceras;
    // The socket identifier goes as a header and stays out of the JSON body; without one the
    // header is missing altogether.
    if (socket)
        cabeceras.insert(QStringLiteral("X-Socket-ID"), *socket);
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("POST"), rutaGuion(codigo, QLatin1String("colaboracion/enviar")),
        compacto(cuerpo), {}, cabeceras);
    // The bodies of 409 and 410 are not read.
    if (respuesta.estado == 409)
        co_return ResultadoEnvio::sinSembrar();
    if (respuesta.estado == 410)
        co_return ResultadoEnvio::regenerado();
    // Only now may the status be enforced: exigirExito would have thrown on 409 and 410, which are
    // ordinary outcomes here.
    co_return ResultadoEnvio::conEnviado(
        DecodificacionEstricta::decodificar<ResultadoEnvio::Enviado>(exigirExito(respuesta)));
}

// Without a position the query is empty and no starting point is given; a position of 0 is sent as
// desde=0.
QCoro::Task<Pendientes> ClienteAPI::pendientes(QString codigo, std::optional<qint64> desde) const
{
    const ClienteAPI cliente = *this;
    Consulta consulta;
    if (desde)
        consulta.append({QStringLiteral("desde"), QString::number(*desde)});
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("GET"), rutaGuion(codigo, QLatin1String("colaboracion/pendientes")),
        std::nullopt, consulta);
    co_return DecodificacionEstricta::decodificar<Pendientes>(exigirExito(respuesta));
}

// The body is sent as the caller built it. A 200 with {"marcaForense":true} gives guardado(true),
// a 409 with {"ultimoId":42} gives atrasado(42), and a 500 throws.
QCoro::Task<ResultadoGuardado> ClienteAPI::guardar(QString codigo, QByteArray cuerpo) const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("POST"), rutaGuion(codigo, QLatin1String("guardar")), cuerpo);
    // Read whatever the status, and never a failure.
    const LecturaGuardado lectura = leerGuardado(respuesta.cuerpo);
    // A 409 means the service holds updates this save has not seen; any other failure throws.
    if (exito(respuesta.estado))
        co_return ResultadoGuardado::guardado(lectura.marcaForense.value_or(false));
    if (respuesta.estado == 409)
        co_return ResultadoGuardado::atrasado(lectura.ultimoId);
    throw error(respuesta.estado, respuesta.cuerpo);
}

// Downloads from a complete address, which may belong to another host, so it builds its own
// request instead of going through peticionCruda with a path of the service.
QCoro::Task<QByteArray> ClienteAPI::datos(QUrl de) const
{
    const ClienteAPI cliente = *this;
    // No Accept, User-Agent or Content-Type of our own.
    QNetworkRequest peticion(de);
    peticion.setTransferTimeout(tiempoLimiteMs);
    // The token only for the service's own origin, and then never after a redirect away.
    if (cliente.token() && mismoOrigen(de, cliente.servidor())) {
        peticion.setRawHeader("Authorization", "Bearer " + cliente.token()->toUtf8());
        // With this policy a redirect to another origin ends the request with an error instead of
        // being followed with the header attached.
        peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::SameOriginRedirectPolicy);
    }
    // Not screened for 401 or 426.
    std::unique_ptr<QNetworkReply, BorrarDespues> respuesta(
        TransporteHttp::enviar(*cliente.sesion(), peticion, "GET", std::nullopt));
    co_await respuesta.get();
    // A failed transfer is the network's failure; a reply of another protocol (status 0) is not
    // the image the service promised.
    const int estado = TransporteHttp::estado(*respuesta);
    // Only a 200 carries the image.
    if (estado != 200)
        throw ErrorAPI::http(estado, QStringLiteral("imagen"));
    // Other successes, such as 204 or 206, have already been thrown above, so these bytes come
    // from a complete 200 reply.
    co_return respuesta->readAll();
}

// Returns the code of the new copy. The body always states whether the copy belongs in the series,
// also when the answer is false.
QCoro::Task<QString> ClienteAPI::duplicar(QString codigo, bool enLaSerie) const
{
    const ClienteAPI cliente = *this;
    const QByteArray cuerpo = compacto({{QStringLiteral("enLaSerie"), enLaSerie}});
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("POST"), rutaGuion(codigo, QLatin1String("duplicar")), cuerpo);
    const QJsonValue json = DecodificacionEstricta::json(exigirExito(respuesta));
    // Reading before the type check is harmless: toObject on anything but an object gives an empty
    // one, and the id is then undefined.
    const QJsonValue id = json.toObject().value(u"id");
    // A success without the copy's code is a failure with that successful status.
    if (!json.isObject() || !id.isString())
        throw error(respuesta.estado, respuesta.cuerpo);
    co_return id.toString();
}

QCoro::Task<> ClienteAPI::mandarAPapelera(QString codigo) const
{
    const ClienteAPI cliente = *this;
    // The returned bytes are dropped; exigirExito is called only so that a failure throws.
    exigirExito(co_await cliente.peticionCruda(QStringLiteral("DELETE"), rutaGuion(codigo)));
}

QCoro::Task<QList<EntradaPapelera>> ClienteAPI::papelera() const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta
        = co_await cliente.peticionCruda(QStringLiteral("GET"), QStringLiteral("papelera"));
    co_return RegistrosGuion::papelera(exigirExito(respuesta));
}

// The suffix "definitivo" is all that separates this request from the one in mandarAPapelera;
// without it the script would go to the trash instead.
QCoro::Task<> ClienteAPI::eliminarDefinitivo(QString codigo) const
{
    const ClienteAPI cliente = *this;
    exigirExito(co_await cliente.peticionCruda(QStringLiteral("DELETE"),
                                               rutaGuion(codigo, QLatin1String("definitivo"))));
}

// Acts on the whole trash at once, so it takes no script code. It is the same address papelera()
// lists from, with another verb.
QCoro::Task<> ClienteAPI::vaciarPapelera() const
{
    const ClienteAPI cliente = *this;
    exigirExito(
        co_await cliente.peticionCruda(QStringLiteral("DELETE"), QStringLiteral("papelera")));
}

QCoro::Task<> ClienteAPI::restaurar(QString codigo) const
{
    const ClienteAPI cliente = *this;
    exigirExito(co_await cliente.peticionCruda(QStringLiteral("POST"),
                                               rutaGuion(codigo, QLatin1String("restaurar"))));
}

// Asks with a GET for the notice about the very path on which quitarDeCompartidos sends its
// DELETE, so a caller can show it before going ahead.
QCoro::Task<AvisoCompartido> ClienteAPI::avisoQuitarDeCompartidos(QString codigo) const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("GET"), rutaGuion(codigo, QLatin1String("compartido")));
    co_return RegistrosGuion::avisoCompartido(exigirExito(respuesta));
}

QCoro::Task<> ClienteAPI::quitarDeCompartidos(QString codigo) const
{
    const ClienteAPI cliente = *this;
    exigirExito(co_await cliente.peticionCruda(QStringLiteral("DELETE"),
                                               rutaGuion(codigo, QLatin1String("compartido"))));
}

QCoro::Task<QByteArray> ClienteAPI::pdfConMarcaForense(QString codigo,
                                                       std::optional<Ubicacion> ubicacion) const
{
    const ClienteAPI cliente = *this;
    Cabeceras cabeceras;
    // An unknown location sends no header at all. Filling in zeros would claim a real place, at
    // latitude 0 and longitude 0.
    if (ubicacion)
        cabeceras.insert(QStringLiteral("X-Tavorline-Ubicacion"),
                         cabeceraUbicacion(ubicacion->lat, ubicacion->lng, ubicacion->precision));
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("GET"), rutaGuion(codigo, QLatin1String("pdf")), std::nullopt, {},
        cabeceras);
    co_return exigirExito(respuesta);
}

// The notes travel whole under the single key "notas", and the reply's content is not used.
QCoro::Task<> ClienteAPI::notasComentador(QString codigo, QJsonObject notas) const
{
    const ClienteAPI cliente = *this;
    const QByteArray cuerpo = compacto({{QStringLiteral("notas"), notas}});
    exigirExito(co_await cliente.peticionCruda(
        QStringLiteral("POST"), rutaGuion(codigo, QLatin1String("notas-comentador")), cuerpo));
}

// The text is sent only if there is one. An empty string still counts as a value and produces the
// key, so only nullopt leaves it out.
QCoro::Task<> ClienteAPI::propuestaResuelta(QString codigo, qint64 autor, bool aceptada,
                                            std::optional<QString> texto) const
{
    const ClienteAPI cliente = *this;
    QJsonObject cuerpo {{QStringLiteral("autor"), autor}, {QStringLiteral("aceptada"), aceptada}};
    if (texto)
        cuerpo.insert(QStringLiteral("texto"), *texto);
    exigirExito(co_await cliente.peticionCruda(
        QStringLiteral("POST"), rutaGuion(codigo, QLatin1String("propuesta-resuelta")),
        compacto(cuerpo)));
}

// Latitude, longitude and accuracy in that order, separated by commas: 19.432608, -99.133209 and
// 12.4 give "19.43261,-99.13321,12". The numbers must keep a decimal point, since a locale's
// decimal comma would look like another separator; fijo guarantees that.
QString ClienteAPI::cabeceraUbicacion(double lat, double lng, double precision)
{
    // Negative, not-a-number and negative zero alike go out as "0".
    const double metros = precision > 0 ? precision : 0.0;
    return fijo(lat, 5) + u',' + fijo(lng, 5) + u',' + fijo(metros, 0);
}

QCoro::Task<QList<ClienteAPI::Colaborador>> ClienteAPI::colaboradores(QString codigo) const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("GET"), rutaGuion(codigo, QLatin1String("colaboradores")));
    co_return RegistrosGuion::listaColaboradores(exigirExito(respuesta));
}

// Inviting, changing a role, removing and sending an invitation again all return a
// RespuestaCompartir, so the caller can treat their results alike.
QCoro::Task<ClienteAPI::RespuestaCompartir> ClienteAPI::invitar(QString codigo, QString correo,
                                                                QString rol) const
{
    const ClienteAPI cliente = *this;
    const QByteArray cuerpo
        = compacto({{QStringLiteral("correo"), correo}, {QStringLiteral("rol"), rol}});
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("POST"), rutaGuion(codigo, QLatin1String("colaboradores")), cuerpo);
    co_return DecodificacionEstricta::decodificar<RespuestaCompartir>(exigirExito(respuesta));
}

// Works for confirmed collaborators and pending invitations alike, because ruta() picks the
// address.
QCoro::Task<ClienteAPI::RespuestaCompartir>
ClienteAPI::cambiarRol(QString codigo, Colaborador colaborador, QString rol) const
{
    const ClienteAPI cliente = *this;
    const QByteArray cuerpo = compacto({{QStringLiteral("rol"), rol}});
    // Resolved before anything is sent: a collaborator without the number it needs throws with
    // status 0, the mark of a failure that made no request.
    const std::optional<QString> camino = ruta(codigo, colaborador);
    if (!camino)
        throw ErrorAPI::http(0, QStringLiteral("colaborador sin identificador"));
    const Respuesta respuesta
        = co_await cliente.peticionCruda(QStringLiteral("PATCH"), *camino, cuerpo);
    co_return DecodificacionEstricta::decodificar<RespuestaCompartir>(exigirExito(respuesta));
}

// For a pending collaborator the DELETE goes to the invitation, otherwise to the user's place in
// the list of collaborators.
QCoro::Task<ClienteAPI::RespuestaCompartir> ClienteAPI::quitar(QString codigo,
                                                               Colaborador colaborador) const
{
    const ClienteAPI cliente = *this;
    const std::optional<QString> camino = ruta(codigo, colaborador);
    if (!camino)
        throw ErrorAPI::http(0, QStringLiteral("colaborador sin identificador"));
    const Respuesta respuesta = co_await cliente.peticionCruda(QStringLiteral("DELETE"), *camino);
    co_return DecodificacionEstricta::decodificar<RespuestaCompartir>(exigirExito(respuesta));
}

// Expects the invitation's number, not a user's. For script "abc" and invitation 7 the path is
// "guiones/abc/invitaciones/7/reenviar".
QCoro::Task<ClienteAPI::RespuestaCompartir> ClienteAPI::reenviarInvitacion(QString codigo,
                                                                           qint64 invitacion) const
{
    const ClienteAPI cliente = *this;
    const Respuesta respuesta = co_await cliente.peticionCruda(
        QStringLiteral("POST"),
        rutaGuion(codigo) + QStringLiteral("/invitaciones/") + QString::number(invitacion)
            + QStringLiteral("/reenviar"));
    co_return DecodificacionEstricta::decodificar<RespuestaCompartir>(exigirExito(respuesta));
}

// The new owner is given by user number, so a pending invitation, which is addressed by its own
// number, cannot be named here.
QCoro::Task<> ClienteAPI::transferir(QString codigo, qint64 usuario) const
{
    const ClienteAPI cliente = *this;
    const QByteArray cuerpo = compacto({{QStringLiteral("usuario"), usuario}});
    exigirExito(co_await cliente.peticionCruda(
        QStringLiteral("POST"), rutaGuion(codigo, QLatin1String("transferir")), cuerpo));
}

// Address of a collaborator within a script. Pending with invitation 7 gives
// "guiones/abc/invitaciones/7"; confirmed with user 42 gives "guiones/abc/colaboradores/42". The
// result is nullopt when the number that applies is missing, even if the other one is present.
std::optional<QString> ClienteAPI::ruta(const QString &codigo, const Colaborador &colaborador)
{
    const std::optional<qint64> numero
        = colaborador.pendiente ? colaborador.invitacionId : colaborador.userId;
    if (!numero)
        return std::nullopt;
    // Must follow the same flag as the number above; mixing them would look up a user's number
    // among the invitations and could hit someone else's.
    const QLatin1String lista(colaborador.pendiente ? "invitaciones" : "colaboradores");
    return rutaGuion(codigo, lista) + u'/' + QString::number(*numero);
}
