// Opening a script: from the service, from a local ".guion" file, or from the offline copy of a
// cloud script; and the reading steps that later operations reuse (the document, its lines, the
// script's data).

#include "SesionGuion.h"

#include "almacen/CopiaLocal.h"
#include "almacen/EnVivoGuion.h"
#include "plataforma/Archivos.h"
#include "sesion/SesionesAbiertas.h"

#include "colaboracion/ErrorJSON.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/LecturaJson.h"
#include "comun/Numeros.h"
#include "comun/TemporizadorContinuo.h"
#include "lectores/LectorGuion.h"
#include "servicio/ClienteAPI.h"
#include "servicio/DecodificacionEstricta.h"
#include "servicio/ErrorRed.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(registroApertura, "dravelin.sesion")

// The frame of a document's content as the core writes it: its records, then its catalogue.
const QByteArray inicioElementos = QByteArrayLiteral("{\"elementos\":[");
// renglonesTras looks for this text right where the record list ends. Content that goes on
// differently after the list is not in the expected frame, and renglonesDe then parses it whole.
const QByteArray trasElementos = QByteArrayLiteral(",\"catalogo\":");

QString avisoSinAccesoCopia()
{
    return QCoreApplication::translate(
        "SesionGuion",
        "Ya no tienes acceso a este guion en Tavorline. Ésta es tu copia de este "
        "equipo, con lo que no se llegó a enviar: copia lo que necesites.");
}
QString avisoRescatePendientes()
{
    // The %1 has to survive translation: recuperarPendientes fills it with the title that rescatar
    // returned, so the user knows which local script holds the unsent changes.
    return QCoreApplication::translate(
        "SesionGuion",
        "El guion se volvió a armar en el servidor y quedaron cambios tuyos sin mandar de antes. "
        "No se "
        "mezclaron: los guardé en tus guiones de este equipo como «%1».");
}
QString avisoPendientesEnCopia()
{
    return QCoreApplication::translate("SesionGuion",
                                       "El guion se volvió a armar en el servidor y quedaron "
                                       "cambios tuyos sin mandar de antes. No se "
                                       "mezclaron y se conservan en la copia de este equipo.");
}

// The few keys of the script record that opening cannot do without.
struct Resumen
{
    QString titulo;
    QString rol;
    bool tieneDocumento = false;
    bool bloqueado = false;
};

// Bytes that do not parse, or whose root is not an object, reach the field reader as a JSON null.
// "bloqueado" is the one key with a fallback here: a record without it counts as not locked.
Resumen resumenDe(const QByteArray &datos)
{
    const QJsonDocument documento = QJsonDocument::fromJson(datos);
    const CamposEstrictos campos(documento.isObject() ? QJsonValue(documento.object())
                                                      : QJsonValue(),
                                 QStringLiteral("guion"));
    return {campos.texto(u"titulo"), campos.texto(u"rol"), campos.booleano(u"tieneDocumento"),
            campos.booleanoOpcional(u"bloqueado").value_or(false)};
}

// A value that is neither an object nor an array comes out as "[]", because toArray() gives an
// empty array for it.
QByteArray compacto(const QJsonValue &valor)
{
    if (valor.isObject())
        return QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact);
    return QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact);
}

std::optional<QString> textoDeApertura(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
}

// A missing key, null, or a value of another type such as 1 or "true" reads as false, with no
// conversion attempted.
bool booleanoDe(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isBool() && valor.toBool();
}

// QJsonObject::value answers undefined for a missing key. It becomes null here, so m_formato and
// m_tipoProyecto hold the same value whether the service left the key out or sent null.
QJsonValue cualquieraDe(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isUndefined() ? QJsonValue(QJsonValue::Null) : valor;
}

// The script number at the end of the live channel's name ("presence-guion.42").
std::optional<qint64> numeroDeCanal(const QString &canal)
{
    // "presence-guion.42" splits into "presence-guion" and "42", and the last piece is read as the
    // number. Empty pieces are dropped, so an empty name, or one made of dots alone, leaves no
    // pieces and gives no number.
    const QStringList piezas = canal.split(u'.', Qt::SkipEmptyParts);
    if (piezas.isEmpty())
        return std::nullopt;
    return Numeros::entero(piezas.last());
}

// Stands in for content without records: one scene heading with a fresh id and a single empty run,
// so renglonesDe never returns an empty list.
Renglon encabezadoVacio()
{
    return Renglon(Renglon::nuevoId(), QStringLiteral("scene_heading"), {Tramo {}});
}

// Another live session that holds the local file at `ruta`, by path or as the same file.
SesionGuion *sesionDelArchivo(const SesionGuion *yo, const QString &ruta)
{
    for (QObject *abierta : SesionesAbiertas::shared().abiertas()) {
        auto *otra = qobject_cast<SesionGuion *>(abierta);
        // Cloud sessions are skipped, and so is one that ended in error, which must not keep the
        // file from being opened elsewhere. The caller itself is skipped because it may already be
        // in the list of open sessions.
        if (!otra || otra == yo || !otra->esLocal()
            || otra->estado().caso == SesionGuion::Estado::Caso::error)
            continue;
        const QString suya = otra->rutaLocal();
        if (suya == ruta || Archivos::mismoArchivo(suya, ruta))
            return otra;
    }
    return nullptr;
}

} // namespace

// Opens the script that the session was created for. A local one is read in one go. A cloud one
// passes through several requests, and the session may be destroyed during any of them, so `yo` is
// checked after each wait before a member is touched. Every failure path returns early; the steps
// after the try block run only with a document, a queue and a role in place.
QCoro::Task<> SesionGuion::abrir()
{
    registrarSalida();
    tomarRegistroCopia();
    if (esLocal()) {
        abrirLocal(rutaLocal());
        co_return;
    }

    QPointer<SesionGuion> yo(this);
    const QString codigo = m_codigo;
    try {
        const QByteArray respuesta = co_await cliente().guion(codigo);
        if (!yo)
            co_return;
        const EstadoColaboracion compartido
            = co_await estadoCompartido(codigo, respuesta, resumenDe(respuesta).tieneDocumento);
        if (!yo)
            co_return;
        abrirDocumento(compartido);
        // Keeps the lines as the service had them, before recuperarPendientes merges changes that
        // were left unsent on this computer.
        m_fotoRevision = m_renglones;
        // Has to finish before leerDatos, which ends by connecting the live channel and hands it
        // the id of the user read here.
        co_await leerUsuario();
        if (!yo)
            co_return;
        leerDatos(respuesta);
    } catch (const ErrorAPI &error) {
        if (yo)
            fallaApertura(error);
        co_return;
    } catch (const ErrorRed &error) {
        // With the network down, the copy on this computer is tried first. abrirSinConexion sets
        // the ready state and starts the polling itself, so nothing after the try block is needed
        // when it succeeds.
        if (yo && !abrirSinConexion())
            setEstado(Estado::error(error.descripcion()));
        co_return;
    } catch (const Error &error) {
        if (yo)
            setEstado(Estado::error(error.descripcion()));
        co_return;
    }

    // Needs the document and queue from abrirDocumento and the role from leerDatos. It runs before
    // the ready state is announced, so whoever reacts to that state finds the recovered lines
    // already in place.
    recuperarPendientes();
    setEstado(Estado::listo());

    iniciarSondeo();
    // Detached, like the loop: photos that entries still keep only on this computer (a script
    // that was local until now) move to the service while the user works.
    subirFotosLocales();
    refrescarDisponibilidad();
    if (m_usuario)
        Q_EMIT abiertoParaUsuario(m_usuario->id, !m_soloLectura);
}

// Returns the state that abrirDocumento will open. A script without a shared document is given
// one: the core builds a seed from the record, and the service's answer to it is used directly. If
// the core yields no seed, or the document already exists, the current state is requested. The
// parameters are taken by value because the coroutine may outlive the caller's temporaries.
QCoro::Task<EstadoColaboracion> SesionGuion::estadoCompartido(QString codigo, QByteArray respuesta,
                                                              bool tieneDocumento)
{
    if (!tieneDocumento) {
        if (const std::optional<QString> semilla
            = NucleoColaboracion::compartidoOError().semilla(respuesta))
            co_return co_await cliente().inicializar(codigo, *semilla);
    }
    co_return co_await cliente().estadoColaboracion(codigo);
}

// Makes two independent requests, each with its own catch, so losing one does not cost the other
// and neither failure stops abrir. A failed request still assigns its empty result, which replaces
// any user or word list held before.
QCoro::Task<> SesionGuion::leerUsuario()
{
    QPointer<SesionGuion> yo(this);
    std::optional<Usuario> usuario;
    try {
        usuario = co_await cliente().yo();
    } catch (const std::exception &fallo) {
        // Opening goes on without the user; what needs it (the writing tracker) stays off.
        qCInfo(registroApertura) << "usuario:" << fallo.what();
    }
    if (!yo)
        co_return;
    asignar(m_usuario, usuario, &SesionGuion::usuarioCambiado);

    QStringList palabras;
    try {
        palabras = co_await cliente().diccionario();
    } catch (const std::exception &fallo) {
        // An empty personal dictionary only means more words underlined.
        qCInfo(registroApertura) << "diccionario:" << fallo.what();
    }
    if (yo)
        asignar(m_diccionario, palabras, &SesionGuion::diccionarioCambiado);
}

// A lost login is handled apart from the rest. For 403, 404 and 410 the local copy is opened, but
// only if it was already marked as having no access; any other refusal, or a copy without that
// mark, ends in the error state.
void SesionGuion::fallaApertura(const ErrorAPI &error)
{
    if (error.caso() == ErrorAPI::Caso::noAutenticado) {
        sesionPerdida();
        return;
    }
    const int estado = error.estado();
    const bool retirado = estado == 403 || estado == 404 || estado == 410;
    const std::optional<CopiaLocal> copia = CopiaLocal::leer(m_codigo, CopiaLocal::carpeta());
    // abrirSinConexion stays last in the condition because it is more than a test: it replaces the
    // document, restores the queue and starts the polling.
    if (retirado && copia && copia->sinAcceso && abrirSinConexion()) {
        // The service withdrew access: the poll loop ends, nothing is sent and no note can be
        // added where it would never arrive.
        m_sinAccesoServidor = true;
        // These come after abrirSinConexion, whose reading of the saved record sets both
        // permissions from the old role. The flag set above makes leerRol keep them withdrawn in
        // later readings.
        setSoloLectura(true);
        setPuedeComentar(false);
        setAviso(avisoSinAccesoCopia());
        return;
    }
    setEstado(Estado::error(error.descripcion()));
}

void SesionGuion::abrirLocal(const QString &ruta)
{
    abrirLocal(ruta, std::nullopt);
}

// Reads a local file into a new document. When `elementos` is given it takes the place of the
// file's own records, while the catalogue and the remaining data still come from the file.
void SesionGuion::abrirLocal(const QString &ruta, const std::optional<QByteArray> &elementos)
{
    if (SesionGuion *otra = sesionDelArchivo(this, ruta)) {
        // This session gives up its place in the list, and the one that already holds the file is
        // asked to come to the front, so two sessions do not write to the same file.
        SesionesAbiertas::shared().quitar(this);
        setEstado(Estado::error(QCoreApplication::translate(
            "SesionGuion", "Este guion ya está abierto en otra ventana.")));
        Q_EMIT otra->alFrentePedido();
        return;
    }
    registrarSalida();
    try {
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly))
            throw Error(archivo.errorString());
        QJsonObject guion = LectorGuion::leer(archivo.readAll());
        // The file name overrides whatever title is stored inside. completeBaseName cuts at the
        // last dot, so "Mi guion.v2.guion" gives the title "Mi guion.v2".
        guion.insert(QStringLiteral("titulo"), QFileInfo(ruta).completeBaseName());
        const QByteArray lineas
            = elementos ? *elementos : compacto(guion.value(QStringLiteral("contenido")).toArray());
        const QByteArray catalogo = compacto(guion.value(QStringLiteral("catalogo")).toArray());

        NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
        m_documento.emplace(n, n.abrirSemilla(lineas, catalogo));
        leerContenido();

        // The document already holds the records and the catalogue. They are taken out because
        // leerDatos keeps the bytes it receives in m_respuestaGuion, which would otherwise carry a
        // second copy of the whole script.
        guion.remove(QStringLiteral("contenido"));
        guion.remove(QStringLiteral("catalogo"));
        leerDatos(compacto(guion));
        // The opening's garbage in the engine goes back before the window lays the script out.
        NucleoColaboracion::devolverMemoriaLibre();
    } catch (const Error &error) {
        setEstado(Estado::error(error.descripcion()));
        return;
    }
    m_fotoRevision = m_renglones;
    setEstado(Estado::listo());
}

// Replaces the document, the queue's state and the lines together, all from the same service
// answer. A missing state throws before anything has been replaced.
void SesionGuion::abrirDocumento(const EstadoColaboracion &compartido)
{
    if (!compartido.estado)
        throw ErrorJS(QCoreApplication::translate(
            "SesionGuion", "Este guion todavía no tiene documento compartido."));
    NucleoColaboracion &n = NucleoColaboracion::compartidoOError();

    // The new document opens and is read before the old one closes, so a reload that fails
    // leaves the session with the document it had.
    DocumentoNucleo nuevo(n, n.abrir(*compartido.estado, compartido.actualizaciones));
    const QByteArray contenido = n.contenido(nuevo);
    QList<Renglon> lineas = renglonesDe(contenido);
    m_documento = std::move(nuevo);
    m_cola.adoptar(compartido);
    setRenglones(std::move(lineas));
    seguirCatalogo(contenido);
    NucleoColaboracion::devolverMemoriaLibre();
}

// Brings the lines and the catalogue up to date with the document. A caller that already has the
// content bytes can pass them and spare the core from writing them out again. Without an open
// document it does nothing.
void SesionGuion::leerContenido(const std::optional<QByteArray> &contenido)
{
    if (!m_documento)
        return;
    NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
    const QByteArray datos = contenido ? *contenido : n.contenido(*m_documento);
    setRenglones(renglonesDe(datos));
    seguirCatalogo(datos);
}

// Turns the core's content into lines. It first tries renglonesTras, which reuses lines from the
// last reading, and falls back to parsing everything. Though const, it updates m_contenidoLeido,
// the remembered reading that the next call compares against.
QList<Renglon> SesionGuion::renglonesDe(const QByteArray &contenido) const
{
    NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
    bool sinTramos = false;
    const Renglon::TramosDeHtml tramosDeHtml = [&n, &sinTramos](const QString &html) {
        std::optional<QByteArray> json;
        try {
            json = n.tramos(html);
        } catch (const Error &error) {
            // The line keeps its HTML as raw HTML and shows its plain text.
            qCDebug(registroApertura) << "tramos:" << error.descripcion();
            // A reading with a failed conversion must not be remembered: its lines would be reused
            // for as long as their records stayed the same, and the conversion would never be
            // tried again.
            sinTramos = true;
        }
        return json ? Tramo::lista(QJsonDocument::fromJson(*json).array()) : std::nullopt;
    };

    // A later version of the content read last: only the records that changed become lines again.
    if (std::optional<QList<Renglon>> renglones = renglonesTras(contenido, tramosDeHtml);
        renglones && !sinTramos)
        return *renglones;
    // renglonesTras may have just stored lines whose HTML could not be converted, so the
    // remembered reading is dropped before starting over. If the parse below throws, nothing stale
    // is left behind.
    m_contenidoLeido = {};
    sinTramos = false;

    QJsonParseError fallo;
    const QJsonDocument documento = QJsonDocument::fromJson(contenido, &fallo);
    if (fallo.error != QJsonParseError::NoError)
        throw ErrorJSON(fallo.errorString());
    const std::optional<QList<QJsonObject>> elementos
        = LecturaJson::objetos(documento.object().value(QStringLiteral("elementos")));

    QList<Renglon> renglones;
    for (const QJsonObject &elemento : elementos.value_or(QList<QJsonObject>()))
        renglones.append(Renglon(elemento, tramosDeHtml));
    if (renglones.isEmpty()) {
        // Returns before the reading is remembered, since this line matches no record and would
        // upset the one-to-one count that renglonesTras depends on.
        renglones.append(encabezadoVacio());
        return renglones;
    }
    // Kept for the next reading, in the core's own frame, when each record is one line.
    if (!sinTramos && contenido.startsWith(inicioElementos)) {
        // The list is scanned from its opening bracket. The frame's start is 14 characters long
        // and ends with that bracket, so 14 - 1 = 13 is its position.
        std::optional<ListaRegistros> lista
            = ListaRegistros::de(contenido, inicioElementos.size() - 1);
        // renglonesTras uses record positions as line positions, so the two lists must have the
        // same length.
        if (lista && lista->size() == renglones.size())
            m_contenidoLeido = {std::move(lista), renglones};
    }
    return renglones;
}

std::optional<QList<Renglon>>
SesionGuion::renglonesTras(const QByteArray &contenido,
                           const Renglon::TramosDeHtml &tramosDeHtml) const
{
    LecturaContenido &previo = m_contenidoLeido;
    if (!previo.lista || !contenido.startsWith(inicioElementos) || !contenido.endsWith('}'))
        return std::nullopt;
    ListaRegistros::Diferencia diferencia;
    std::optional<ListaRegistros> lista = previo.lista->leerTras(contenido, &diferencia);
    // An empty list is left to the full reading, which supplies the blank heading.
    if (!lista || lista->size() == 0
        || !QByteArrayView(lista->texto()).sliced(lista->fin()).startsWith(trasElementos))
        return std::nullopt;

    QList<Renglon> renglones;
    renglones.reserve(lista->size());
    renglones.append(previo.renglones.mid(0, diferencia.desde));
    for (qsizetype k = diferencia.desde; k < diferencia.desde + diferencia.nuevos; ++k) {
        QJsonParseError fallo;
        const QJsonDocument registro
            = QJsonDocument::fromJson(lista->registro(k).toByteArray(), &fallo);
        // A broken record is not reported here; the full reading parses the same bytes and raises
        // the error with its description.
        if (fallo.error != QJsonParseError::NoError || !registro.isObject())
            return std::nullopt;
        renglones.append(Renglon(registro.object(), tramosDeHtml));
    }
    renglones.append(previo.renglones.mid(diferencia.hasta));
    if (renglones.size() != lista->size())
        return std::nullopt;
    // Stored only after the count has matched, so the remembered records and lines stay paired.
    previo = {std::move(lista), renglones};
    return renglones;
}

// Spreads the script record over the session's fields, whether it comes from the service, a local
// file or the offline copy. The order matters at the end: the role is settled before guionLeido
// goes out, and the live channel is connected last.
void SesionGuion::leerDatos(const QByteArray &datos)
{
    // Read before any field is assigned, so if it throws, the session keeps its earlier data.
    const Resumen resumen = resumenDe(datos);
    m_respuestaGuion = datos;
    setTitulo(resumen.titulo);
    const QJsonObject guion = QJsonDocument::fromJson(datos).object();

    setConfiguracion(guion.value(QStringLiteral("configuracion")).toObject());
    asignar(m_autor, textoDeApertura(guion, QStringLiteral("autor")).value_or(QString()),
            &SesionGuion::autorCambiado);
    const QJsonValue dueno = guion.value(QStringLiteral("dueno"));
    // The owner is taken only with a numeric id; without one m_dueno is left as it was. A missing
    // name becomes an empty text.
    if (dueno.isObject() && dueno.toObject().value(QStringLiteral("id")).isDouble()) {
        const QJsonObject objeto = dueno.toObject();
        m_dueno = Dueno {qint64(objeto.value(QStringLiteral("id")).toDouble()),
                         textoDeApertura(objeto, QStringLiteral("nombre")).value_or(QString())};
    }
    asignar(m_numeroTratamiento,
            textoDeApertura(guion, QStringLiteral("numeroTratamiento")).value_or(QString()),
            &SesionGuion::numeroTratamientoCambiado);
    leerLogo(guion);
    const QJsonValue duracion = guion.value(QStringLiteral("duracionMinutos"));
    asignar(m_duracionMinutos, duracion.isDouble() ? std::optional(duracion.toInt()) : std::nullopt,
            &SesionGuion::duracionMinutosCambiada);
    m_formato = cualquieraDe(guion, QStringLiteral("formato"));
    asignar(m_colorRevision, textoDeApertura(guion, QStringLiteral("colorRevision")),
            &SesionGuion::colorRevisionCambiado);
    asignar(m_revisionPausada, booleanoDe(guion, QStringLiteral("revisionPausada")),
            &SesionGuion::revisionPausadaCambiada);
    m_baseRevision = LecturaJson::objetos(guion.value(QStringLiteral("baseRevision")))
                         .value_or(QList<QJsonObject>());
    m_encabezadoRevision = textoDeApertura(guion, QStringLiteral("encabezadoRevision"));
    asignar(m_siguienteColor, textoDeApertura(guion, QStringLiteral("siguienteColor")),
            &SesionGuion::siguienteColorCambiado);
    asignar(m_planRevisionesColor, booleanoDe(guion, QStringLiteral("planRevisionesColor")),
            &SesionGuion::planRevisionesColorCambiado);
    const QJsonValue anteriores = guion.value(QStringLiteral("revisionesAnteriores"));
    // The service sends a count, of which only "more than zero" is kept; a missing or non-numeric
    // value means there are none.
    asignar(m_hayRevisionesAnteriores, anteriores.isDouble() && anteriores.toDouble() > 0,
            &SesionGuion::hayRevisionesAnterioresCambiado);
    const QJsonValue bloqueada = guion.value(QStringLiteral("revisionBloqueada"));
    asignar(m_revisionBloqueada,
            bloqueada.isObject() ? std::optional(bloqueada.toObject()) : std::nullopt,
            &SesionGuion::revisionBloqueadaCambiada);
    m_tipoProyecto = cualquieraDe(guion, QStringLiteral("tipoProyecto"));

    leerRol(resumen.rol, resumen.bloqueado);

    const std::optional<QString> canal = textoDeApertura(guion, QStringLiteral("canal"));
    // Emitted even when there is no channel, or its name ends in no number; listeners then receive
    // an empty value.
    Q_EMIT guionLeido(canal ? numeroDeCanal(*canal) : std::nullopt);
    if (canal)
        conectarEnVivo(*canal);
}

// A record without a logo object resets the logo to its defaults. An address that fails strict
// parsing leaves the url empty, and imagenLogoReportes then returns no image, but the position is
// still read. Any position other than "derecha" counts as not right.
void SesionGuion::leerLogo(const QJsonObject &guion)
{
    const QJsonValue valor = guion.value(QStringLiteral("logoReportes"));
    if (!valor.isObject()) {
        asignar(m_logoReportes, LogoReportes(), &SesionGuion::logoReportesCambiado);
        return;
    }
    const QJsonObject logo = valor.toObject();
    LogoReportes nuevo;
    if (const std::optional<QString> texto = textoDeApertura(logo, QStringLiteral("url"))) {
        const QUrl url(*texto, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            nuevo.url = url;
    }
    nuevo.derecha = logo.value(QStringLiteral("posicion")) == QStringLiteral("derecha");
    asignar(m_logoReportes, nuevo, &SesionGuion::logoReportesCambiado);
}

// Derives both permissions from the role. An owner or editor may write and comment, a "comentador"
// may only comment, and any other role may do neither. A lock overrides the role: an editor of a
// locked script can neither write nor comment.
void SesionGuion::leerRol(const QString &rol, bool bloqueado)
{
    const bool escritor = rol == u"propietario" || rol == u"editor";
    // Once the service has regenerated the document or withdrawn access, nothing this session
    // writes can reach it any more, whatever role a later reading reports.
    const bool perdido = m_regenerado || m_sinAccesoServidor;
    setSoloLectura(!escritor || bloqueado || perdido);
    setPuedeComentar((escritor || rol == u"comentador") && !bloqueado && !perdido);
    asignar(m_rol, rol, &SesionGuion::rolCambiado);
}

// The user and both handlers are set before connecting, so the first notice already finds someone
// to attend it. The handlers hold the session weakly because the link may call them after it is
// gone.
void SesionGuion::conectarEnVivo(const QString &canal)
{
    m_enVivo->setYo(m_usuario ? std::optional(m_usuario->id) : std::nullopt);
    m_enVivo->setAlActualizacion([yo = QPointer(this)] {
        if (yo)
            yo->despertarSondeo();
    });
    m_enVivo->setAlAviso([yo = QPointer(this)](const QString &tipo, const QJsonObject &datos) {
        if (yo)
            yo->atenderAviso(tipo, datos);
    });
    // Detached: the link lives until `cerrar`, and the session never waits for it.
    m_enVivo->conectar(canal);
}

// Deals with changes that the last session saved but did not send. If the copy belongs to the
// document's current generation, they are merged and queued. Otherwise the service has rebuilt the
// document and they no longer fit it, so they are set aside as a separate local script.
void SesionGuion::recuperarPendientes()
{
    // What merging the opening lists made the document do by itself goes first; the role is
    // known by now, so a reader sends nothing.
    try {
        enviarPropiasDelNucleo();
    } catch (const Error &error) {
        // Only a closed document refuses; the next merge or edit carries it.
        qCInfo(registroApertura) << "propias del núcleo:" << error.descripcion();
    }
    const std::optional<CopiaLocal> copia = CopiaLocal::leer(m_codigo, CopiaLocal::carpeta());
    NucleoColaboracion *n = nucleo();
    if (!copia || copia->pendientes.isEmpty() || !m_documento || !n)
        return;

    if (copia->generacion == m_cola.generacion()) {
        for (const QString &pendiente : copia->pendientes) {
            try {
                n->aplicar(*m_documento, pendiente);
            } catch (const Error &error) {
                // The update still goes to the service, which holds the authoritative merge.
                qCInfo(registroApertura) << "pendiente de la copia:" << error.descripcion();
            }
        }
        // The whole list is queued, including updates that failed to apply here.
        m_cola.encolar(copia->pendientes);
        try {
            enviarPropiasDelNucleo();
        } catch (const Error &error) {
            // Only a closed document refuses; the next merge or edit carries it.
            qCInfo(registroApertura) << "propias del núcleo:" << error.descripcion();
        }
        guardarLocal(false);
        setSinEnviar(true);
        try {
            // The lines are read once, after all the merges, so they show the recovered changes.
            leerContenido();
        } catch (const Error &error) {
            // The lines catch up with the next merge.
            qCInfo(registroApertura) << "contenido:" << error.descripcion();
        }
        // Detached: the send loop holds the session weakly.
        enviar();
        return;
    }

    if (const std::optional<QString> titulo = rescatar(copia->estado, copia->pendientes)) {
        setAviso(avisoRescatePendientes().arg(*titulo));
        m_copiaLocal->detener();
        // The copy is rewritten for the rebuilt document only once the old changes are stored in
        // the rescued script. When the rescue fails, the branch below leaves the copy alone, as it
        // is the one place that still has them.
        escribirCopiaYa();
    } else {
        setAviso(avisoPendientesEnCopia());
    }
}

// Opens the saved copy and returns whether it worked; the caller decides what to show otherwise. A
// copy without a script record is not enough, since the title and role come from it.
bool SesionGuion::abrirSinConexion()
{
    const std::optional<CopiaLocal> copia = CopiaLocal::leer(m_codigo, CopiaLocal::carpeta());
    if (!copia || !copia->guion)
        return false;
    NucleoColaboracion *n = nucleo();
    if (!n)
        return false;
    m_documento.reset();

    try {
        m_documento.emplace(*n, n->abrir(copia->estado, QStringList()));
        // The queue resumes with the unsent updates, base and generation that were saved, so
        // sending can go on from there when the connection returns.
        m_cola.retomar(copia->pendientes, copia->base, copia->generacion);
        guardarLocal(false);
        setSinEnviar(!m_cola.vacia());
        leerContenido();
        leerDatos(*copia->guion);
        // After the role is known: a reader sends nothing.
        enviarPropiasDelNucleo();
    } catch (const Error &error) {
        qCInfo(registroApertura) << "copia sin conexión:" << error.descripcion();
        // Undoes the half-finished opening, so the caller can show its error without a document
        // left open or the local copy still being saved.
        m_documento.reset();
        m_copiaLocal->detener();
        return false;
    }
    m_fotoRevision = m_renglones;
    setSinConexion(true);
    setEstado(Estado::listo());
    // The polling starts even with no connection, as it does after a normal opening.
    iniciarSondeo();
    return true;
}
