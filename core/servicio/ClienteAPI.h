#pragma once

#include "servicio/ErrorAPI.h"
#include "servicio/ErrorIa.h"
#include "servicio/RegistrosGuion.h"
#include "servicio/RegistrosProduccion.h"
#include "servicio/RegistrosServicio.h"
#include "servicio/RegistrosTiempoReal.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

// The client of the Tavorline service: a small value built from the service's base URL, the
// account token and the shared network access manager. Callers build a fresh one whenever they
// need it and keep none. Every request goes through `peticionCruda`, which builds the address
// and headers, sends a large JSON body ahead in pieces ("trozos") and screens the two statuses
// that concern the whole application (401 and 426).
//
// Failures: a reply with a status is judged by the operation and thrown as `ErrorAPI`; a
// transfer that ends without a whole HTTP reply (none at all, or a body cut off short of its
// announced length) throws `ErrorRed`. Nothing is retried here, and a request that is not
// idempotent is never sent twice by Qt's HTTP layer either: left to itself, Qt repeats a request
// whose connection closed before any reply (see `TransporteHttp`).
class ClienteAPI
{
public:
    // A query item: a name and an optional value ("a" or "a=b").
    using Consulta = QList<std::pair<QString, std::optional<QString>>>;
    // Extra headers of one operation, name to value.
    using Cabeceras = QMap<QString, QString>;
    using RespuestaToken = ::RespuestaToken;

    // The builder's result: the HTTP status (0 for a reply that was not an HTTP reply) and the
    // reply's bytes.
    struct Respuesta
    {
        int estado = 0;
        QByteArray cuerpo;
    };

    // The name of the notification posted when the service answers 426; it is delivered as
    // `CentroNotificaciones::tavorlineDebeActualizarse`.
    static constexpr QLatin1String debeActualizarse {"TavorlineDebeActualizarse"};
    // Bodies of this many bytes or more go out in pieces.
    static constexpr qsizetype umbralTrozos = 131072;
    // The most UTF-8 bytes a piece holds.
    static constexpr qsizetype maximoTrozo = 100000;
    static constexpr int tiempoLimiteMs = 60000;

    // A handle to the requests of one operation: whoever holds it can cancel the request on the
    // wire, which then ends as a transfer cut short (`ErrorRed`), and every later request made
    // through the same handle ends that way at once.
    class Cancelacion
    {
    public:
        void cancelar();
        bool cancelada() const { return m_cancelada; }

    private:
        friend class ClienteAPI;
        void seguir(QNetworkReply *respuesta);

        QPointer<QNetworkReply> m_respuesta;
        bool m_cancelada = false;
    };

    ClienteAPI(QUrl servidor, std::optional<QString> token,
               QNetworkAccessManager *sesion = sesionCompartida());

    // This client, with every request it sends held by `cancelacion`.
    ClienteAPI cancelablePor(std::shared_ptr<Cancelacion> cancelacion) const;

    const QUrl &servidor() const { return m_servidor; }
    const std::optional<QString> &token() const { return m_token; }
    QNetworkAccessManager *sesion() const { return m_sesion; }

    // The one network access manager of the application (created on first use, on the main
    // thread, owned by the application object).
    static QNetworkAccessManager *sesionCompartida();

    // "Tavorline Dravelin/<version> (<system> <major>)", fixed at its first use.
    static QString agente();

    // Builds and sends one request below "api/v1/"; sends a large body in pieces first; screens
    // the status with `comprobar`. Any other status is the operation's to judge.
    QCoro::Task<Respuesta> peticionCruda(QString metodo, QString ruta,
                                         std::optional<QByteArray> json = std::nullopt,
                                         Consulta consulta = {}, Cabeceras cabeceras = {},
                                         bool enTrozos = true, bool rutaCodificada = false) const;

    // The short form for bodies that are flat maps of texts: the bytes of a 2xx reply; any other
    // status is thrown as its `error`.
    QCoro::Task<QByteArray> peticion(QString metodo, QString ruta,
                                     std::optional<QMap<QString, QString>> cuerpo
                                     = std::nullopt) const;

    // Throws on 401 (`noAutenticado`) and on 426 (after posting the update notification).
    static void comprobar(int estado);

    // The `http` error of a failed reply: the reply's JSON "message", else the status's
    // standard reason phrase.
    static ErrorAPI error(int estado, const QByteArray &respuesta);

    // The standard reason phrase of an HTTP status, in the interface language.
    static QString frase(int estado);

    // Cuts a text into pieces of at most `maximoTrozo` UTF-8 bytes, never inside a
    // user-perceived character and, wherever the text allows, between two non-whitespace
    // characters. The pieces joined give back the text exactly.
    static QStringList partir(const QString &texto);

    // The address of a request below "api/v1/". The path is taken as plain text, each character
    // standing for itself; a `codificada` path is already percent-encoded, so a segment of it can
    // hold an encoded "/" ("%2F") and still travel as one segment.
    QUrl direccion(const QString &ruta, const Consulta &consulta = {},
                   bool codificada = false) const;
    // One path segment percent-encoded, "/" included, for a `codificada` path.
    static QString segmento(const QString &texto);
    // A plain path percent-encoded segment by segment, its "/" kept.
    static QString codificar(const QString &ruta);

    // The service's operations, one group per area, each implemented in its own source file
    // (ClienteAPI<Area>.cpp).

    // Scripts, collaboration, trash, copies, shared scripts and collaborators
    // (ClienteAPIGuiones.cpp).
    using Colaborador = ::Colaborador;
    using RespuestaCompartir = ::RespuestaCompartir;

    QCoro::Task<Usuario> yo() const;
    QCoro::Task<QList<GuionResumen>> guiones() const;
    QCoro::Task<QList<Proyecto>> proyectos() const;
    // Creates an empty cloud script and answers its code.
    QCoro::Task<QString> nuevoGuion() const;
    // The script's JSON document, unchanged.
    QCoro::Task<QByteArray> guion(QString codigo) const;
    QCoro::Task<EstadoColaboracion> estadoColaboracion(QString codigo) const;
    // Seeds the shared document with a core state; the service answers the document it keeps.
    QCoro::Task<EstadoColaboracion> inicializar(QString codigo, QString estado) const;
    // One update, with the sender's base, generation and relay socket when it has them. 409 and
    // 410 are outcomes, not failures.
    QCoro::Task<ResultadoEnvio> enviar(QString codigo, QString actualizacion,
                                       std::optional<qint64> desde = std::nullopt,
                                       std::optional<QString> generacion = std::nullopt,
                                       std::optional<QString> socket = std::nullopt) const;
    QCoro::Task<Pendientes> pendientes(QString codigo,
                                       std::optional<qint64> desde = std::nullopt) const;
    // The core's save body, sent unchanged; 409 is the outcome `atrasado`.
    QCoro::Task<ResultadoGuardado> guardar(QString codigo, QByteArray cuerpo) const;
    // An absolute address, usually an image the service gave. The token goes only to the
    // service's own scheme, host and port; only status 200 gives the bytes.
    QCoro::Task<QByteArray> datos(QUrl de) const;

    // A copy of the script owned by the user; answers the copy's code.
    QCoro::Task<QString> duplicar(QString codigo, bool enLaSerie) const;
    QCoro::Task<> mandarAPapelera(QString codigo) const;
    QCoro::Task<QList<EntradaPapelera>> papelera() const;
    QCoro::Task<> eliminarDefinitivo(QString codigo) const;
    QCoro::Task<> vaciarPapelera() const;
    QCoro::Task<> restaurar(QString codigo) const;
    QCoro::Task<AvisoCompartido> avisoQuitarDeCompartidos(QString codigo) const;
    QCoro::Task<> quitarDeCompartidos(QString codigo) const;
    // The script's PDF with a forensic watermark drawn by the service; the bytes unchecked.
    QCoro::Task<QByteArray>
    pdfConMarcaForense(QString codigo, std::optional<Ubicacion> ubicacion = std::nullopt) const;
    // `notas`: line id to the list of that line's note records.
    QCoro::Task<> notasComentador(QString codigo, QJsonObject notas) const;
    QCoro::Task<> propuestaResuelta(QString codigo, qint64 autor, bool aceptada,
                                    std::optional<QString> texto = std::nullopt) const;
    // The value of "X-Tavorline-Ubicacion": "%.5f,%.5f,%.0f" with a full stop whatever the
    // locale; a negative or not-a-number precision is sent as 0.
    static QString cabeceraUbicacion(double lat, double lng, double precision);

    // The access list, without the service's notice.
    QCoro::Task<QList<Colaborador>> colaboradores(QString codigo) const;
    QCoro::Task<RespuestaCompartir> invitar(QString codigo, QString correo, QString rol) const;
    // Changing or removing an entry that lacks the id its path needs throws before sending.
    QCoro::Task<RespuestaCompartir> cambiarRol(QString codigo, Colaborador colaborador,
                                               QString rol) const;
    QCoro::Task<RespuestaCompartir> quitar(QString codigo, Colaborador colaborador) const;
    QCoro::Task<RespuestaCompartir> reenviarInvitacion(QString codigo, qint64 invitacion) const;
    QCoro::Task<> transferir(QString codigo, qint64 usuario) const;
    // The path of one entry, chosen by its pending flag alone: ".../invitaciones/<id>" or
    // ".../colaboradores/<userId>". None when the entry lacks that id: an action on it would
    // address an entry that does not exist.
    static std::optional<QString> ruta(const QString &codigo, const Colaborador &colaborador);

    // Files, images, photos, production data, revisions, configuration, structures, AI, reports,
    // writing activity, preferences and dictionary (ClienteAPIArchivos.cpp,
    // ClienteAPIProduccion.cpp, ClienteAPIEstructuras.cpp, ClienteAPIEscritura.cpp).
    using RevisionAnterior = ::RevisionAnterior;
    using Hoy = ::Hoy;
    using ErrorIa = ::ErrorIa;

    // A script's details ("titulo", "autor", "numeroTratamiento", "formato", "tipoProyecto",
    // "duracionMinutos"; null allowed), sent as given.
    QCoro::Task<> cambiarGuion(QString codigo, QJsonObject cambios) const;
    // Imports a file of the given format ("guion", "fdx", "fountain") into a cloud script.
    QCoro::Task<QJsonObject> importar(QString codigo, QString formato, QString nombre,
                                      QByteArray archivo) const;
    // The multipart upload of every file operation: text fields first, then the files in order,
    // in one request (never in pieces). The reply's JSON object, {} for another JSON value.
    QCoro::Task<QJsonObject> subirArchivo(QString ruta, ArchivoMultiparte principal,
                                          QList<ArchivoMultiparte> otros = {},
                                          CamposMultiparte campos = {}) const;
    // The same request with the status screened by `comprobar` and left to the caller.
    QCoro::Task<Respuesta> peticionMultiparte(QString ruta, CamposMultiparte campos,
                                              QList<ArchivoMultiparte> archivos) const;
    // "Tavorline-" + a new upper-case UUID.
    static QString limiteNuevo();
    static QByteArray cuerpoMultiparte(const QString &limite, const CamposMultiparte &campos,
                                       const QList<ArchivoMultiparte> &archivos);
    // POST "problemas": a problem report as a multipart form (the three texts, then the PNG when
    // there is one). It goes with the token only when the client holds one; 401 is an error like
    // any other here, and nobody is signed out for it.
    QCoro::Task<> reportarProblema(QString descripcion, QString pagina, QString pantalla,
                                   std::optional<QByteArray> captura) const;
    // The address of the script's cover image, or "" when the reply names none.
    QCoro::Task<QString> subirImagenGuion(QString codigo, QByteArray datos) const;
    QCoro::Task<> quitarImagenGuion(QString codigo) const;
    QCoro::Task<FotoElemento> subirFotoElemento(QString codigo, QByteArray datos,
                                                QString nombre) const;
    QCoro::Task<> quitarFotoElemento(QString codigo, QString ruta) const;
    QCoro::Task<QJsonObject> subirFotoLocacion(QString codigo, qint64 locacion, QByteArray foto,
                                               std::optional<QByteArray> video = std::nullopt,
                                               std::optional<QString> tomadaEn = std::nullopt,
                                               std::optional<QJsonObject> exif
                                               = std::nullopt) const;
    // A private file of the service by its path there; a path with a "." or ".." segment is
    // refused before anything is sent.
    QCoro::Task<QByteArray> archivoPrivado(QString ruta) const;
    // The generic request of the locations tools below "guiones/<code>/locaciones"; an empty
    // reply gives {}.
    QCoro::Task<QJsonObject> locaciones(QString metodo, QString codigo, QString subruta,
                                        std::optional<QJsonObject> json = std::nullopt) const;

    QCoro::Task<QJsonObject> disponibilidad(QString codigo) const;
    // Report layouts travel as bytes, unread.
    QCoro::Task<QByteArray> disenoReporte(QString tipo) const;
    QCoro::Task<QByteArray> guardarDisenoReporte(QString tipo, QByteArray json) const;
    QCoro::Task<QByteArray> restaurarDisenoReporte(QString tipo) const;
    QCoro::Task<QList<QJsonObject>> sidesDias(QString codigo) const;
    // The weather of a place on a date ("yyyy-MM-dd"), as the service's bytes.
    QCoro::Task<QByteArray> clima(double lat, double lon, QString fecha) const;
    // The shortest text that reads back as the same double: "40.0", "40.4168", "1e-05".
    static QString textoCoordenada(double valor);
    QCoro::Task<QJsonObject> logos() const;
    QCoro::Task<QJsonObject> subirLogo(QByteArray datos, QString nombre) const;

    QCoro::Task<QList<RevisionAnterior>> revisiones(QString codigo) const;
    QCoro::Task<QJsonObject> contenidoRevision(QString codigo, QString revision) const;
    QCoro::Task<QJsonObject> modoRevision(QString codigo, bool activo,
                                          std::optional<QString> color = std::nullopt) const;
    QCoro::Task<QJsonObject> baseRevision(QString codigo, QList<QJsonObject> operaciones) const;
    // These three answer the code of the script to open.
    QCoro::Task<QString> restaurarRevision(QString codigo, QString revision) const;
    QCoro::Task<QString> copiaDeRevision(QString codigo, QString revision) const;
    QCoro::Task<QString> restaurarBloqueada(QString codigo) const;
    // The whole configuration after the change. A 2xx reply without an object "configuracion"
    // is a failure, so the caller rolls its change back instead of adopting an empty one.
    QCoro::Task<QJsonObject> cambiarConfiguracion(QString codigo, QJsonObject cambios,
                                                  std::optional<QJsonObject> base = std::nullopt,
                                                  std::optional<QString> socket
                                                  = std::nullopt) const;

    QCoro::Task<EstructurasNarrativas> estructurasNarrativas() const;
    QCoro::Task<EstructuraGuardada>
    guardarEstructura(std::optional<QString> id, QString nombre, QList<QJsonObject> puntos,
                      std::optional<QList<QJsonObject>> carriles = std::nullopt) const;
    QCoro::Task<QList<QJsonObject>> eliminarEstructura(QString id) const;
    // The one door to the AI features: 422 throws `ErrorIa`; a 2xx reply that is not a JSON
    // object reads as {}.
    QCoro::Task<QJsonObject> nexvia(QString metodo, QString ruta,
                                    std::optional<QJsonObject> json = std::nullopt,
                                    Consulta consulta = {}, bool rutaCodificada = false) const;
    QCoro::Task<QMap<QString, QString>> iaFicha(QString codigo, QString nombre,
                                                QStringList campos) const;
    QCoro::Task<ArcoIa> iaArco(QString codigo, QString nombre) const;
    // A PDF the service renders from `datos`, sent as {campo: datos}.
    QCoro::Task<QByteArray> reportePdf(QString codigo, QString reporte, QString campo,
                                       QString datos) const;

    QCoro::Task<Hoy> escrituraHoy() const;
    // True when the batch may be dropped (2xx, or 422: the service will never take it); false
    // keeps it for a later try. 401 and 426 still throw.
    QCoro::Task<bool> enviarActividad(QString id, QList<QJsonObject> entradas) const;
    QCoro::Task<std::optional<QJsonObject>> preferenciasSprint() const;
    QCoro::Task<QJsonObject> preferenciasEnfoque() const;
    QCoro::Task<> guardarPreferenciasSprint(QJsonObject preferencias) const;
    QCoro::Task<> guardarPreferenciasEnfoque(QJsonObject preferencias) const;
    // The dictionary operations answer the whole list after the change.
    QCoro::Task<QStringList> diccionario() const;
    QCoro::Task<QStringList> agregarAlDiccionario(QString palabra) const;
    QCoro::Task<QStringList> quitarDelDiccionario(QString palabra) const;
    QCoro::Task<QStringList> aceptarPalabras(QString codigo, QStringList palabras) const;
    // "es" or "en".
    QCoro::Task<> cambiarIdioma(QString idioma) const;

    // Login (ClienteAPISesion.cpp).

    // POST "token": exchanges the browser's authorization code and the attempt's verifier for
    // the account token. Made on a client without a token.
    QCoro::Task<RespuestaToken> cambiarCodigo(QString codigo, QString verificador) const;
    // POST "sesion-web": an address that opens the web app already signed in at `destino`.
    QCoro::Task<QUrl> sesionWeb(std::optional<QString> destino) const;
    // POST "app-mac/uso": the usage report. The reply is not looked at; only what the builder
    // throws (a transfer failure, 401, 426) comes out.
    QCoro::Task<> avisarUso(QString instalacion, QString version, std::optional<qint64> build,
                            QString sistema, QString idioma) const;
    // POST "salir": ends this token on the service. The reply's body is ignored.
    QCoro::Task<> salir() const;

    // Real time (ClienteAPITiempoReal.cpp).
    using TiempoReal = ::TiempoReal;
    using FirmaCanal = ::FirmaCanal;

    // Where the relay is. A status outside 2xx is a service without a relay just now: none, not
    // an error.
    QCoro::Task<std::optional<TiempoReal>> tiempoReal() const;
    // The service's signature for a private or presence channel on the given socket.
    QCoro::Task<FirmaCanal> firmarCanal(QString socket, QString canal) const;

private:
    // Sends the body ahead in pieces and returns the reference for "X-Cuerpo-En-Trozos".
    QCoro::Task<QString> mandarEnTrozos(QByteArray cuerpo) const;

    QUrl m_servidor;
    std::optional<QString> m_token;
    QNetworkAccessManager *m_sesion;
    std::shared_ptr<Cancelacion> m_cancelacion;
};
