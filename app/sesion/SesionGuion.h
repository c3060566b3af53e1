#pragma once

#include "almacen/EscrituraEnOrden.h"
#include "almacen/GuionesAbiertos.h"
#include "colaboracion/ColaColaboracion.h"
#include "colaboracion/DocumentoNucleo.h"
#include "colaboracion/InsertadosAjenos.h"
#include "colaboracion/ListaRegistros.h"
#include "modelo/EdicionRenglon.h"
#include "modelo/Renglon.h"
#include "modelo/ZonaEditada.h"
#include "produccion/Disponibilidad.h"
#include "servicio/RegistrosGuion.h"
#include "servicio/RegistrosProduccion.h"
#include "servicio/RegistrosServicio.h"
#include "sesion/ConfiguracionGuion.h"
#include "sesion/MarcaRevision.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BibliotecaEstructuras;
class ClienteAPI;
class Corvalis;
class ErrorAPI;
class EnVivoGuion;
class NucleoColaboracion;
class Nexvia;
class ProduccionGuion;
class TemporizadorContinuo;
class Temporizador;
class QTimer;

// The session of one open script in one editor window: its document in the collaboration core,
// its lines, metadata, settings and role, the queue of core updates the service has not accepted
// yet, and the background work that keeps it in step with the other writers (the send loop and
// the poll loop). Views read its properties and change the script only through its operations.
//
// A script is either a cloud script (`codigo` is the service's code) or a local ".guion" file
// (`codigo` is "archivo:" and the file's absolute path). Everything runs on the main thread; the
// tasks it starts hold it weakly and do nothing once it is gone.
//
// Operations that a view triggers never throw: a failure becomes the notice `aviso`.
class SesionGuion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString codigo READ codigo NOTIFY codigoCambiado)
    Q_PROPERTY(SesionGuion::Estado estado READ estado NOTIFY estadoCambiado)
    Q_PROPERTY(QString titulo READ titulo NOTIFY tituloCambiado)
    Q_PROPERTY(QString autor READ autor NOTIFY autorCambiado)
    Q_PROPERTY(QString numeroTratamiento READ numeroTratamiento NOTIFY numeroTratamientoCambiado)
    Q_PROPERTY(
        std::optional<int> duracionMinutos READ duracionMinutos NOTIFY duracionMinutosCambiada)
    Q_PROPERTY(std::optional<QString> colorRevision READ colorRevision NOTIFY colorRevisionCambiado)
    Q_PROPERTY(bool revisionPausada READ revisionPausada NOTIFY revisionPausadaCambiada)
    Q_PROPERTY(int versionRevision READ versionRevision NOTIFY versionRevisionCambiada)
    Q_PROPERTY(int versionDesglose READ versionDesglose NOTIFY versionDesgloseCambiada)
    Q_PROPERTY(
        std::optional<QString> siguienteColor READ siguienteColor NOTIFY siguienteColorCambiado)
    Q_PROPERTY(bool planRevisionesColor READ planRevisionesColor NOTIFY planRevisionesColorCambiado)
    Q_PROPERTY(bool hayRevisionesAnteriores READ hayRevisionesAnteriores NOTIFY
                   hayRevisionesAnterioresCambiado)
    Q_PROPERTY(std::optional<QJsonObject> revisionBloqueada READ revisionBloqueada NOTIFY
                   revisionBloqueadaCambiada)
    Q_PROPERTY(bool soloLectura READ soloLectura NOTIFY soloLecturaCambiado)
    Q_PROPERTY(bool puedeComentar READ puedeComentar NOTIFY puedeComentarCambiado)
    Q_PROPERTY(QString rol READ rol NOTIFY rolCambiado)
    Q_PROPERTY(std::optional<Usuario> usuario READ usuario NOTIFY usuarioCambiado)
    Q_PROPERTY(bool sinConexion READ sinConexion NOTIFY sinConexionCambiado)
    Q_PROPERTY(QStringList diccionario READ diccionario NOTIFY diccionarioCambiado)
    Q_PROPERTY(QList<Renglon> renglones READ renglones NOTIFY renglonesCambiados)
    Q_PROPERTY(int versionRemota READ versionRemota NOTIFY versionRemotaCambiada)
    Q_PROPERTY(bool sinEnviar READ sinEnviar NOTIFY sinEnviarCambiado)
    Q_PROPERTY(std::optional<QString> falloArchivo READ falloArchivo NOTIFY falloArchivoCambiado)
    Q_PROPERTY(ConfiguracionGuion configuracion READ configuracion NOTIFY configuracionCambiada)
    Q_PROPERTY(
        int versionConfiguracion READ versionConfiguracion NOTIFY versionConfiguracionCambiada)
    Q_PROPERTY(int versionReparto READ versionReparto NOTIFY versionRepartoCambiada)
    Q_PROPERTY(std::optional<QString> aviso READ aviso WRITE setAviso NOTIFY avisoCambiado)
    Q_PROPERTY(bool importandoPdf READ importandoPdf NOTIFY importandoPdfCambiado)
    Q_PROPERTY(bool importando READ importando NOTIFY importandoCambiado)
    Q_PROPERTY(SesionGuion::LogoReportes logoReportes READ logoReportes NOTIFY logoReportesCambiado)
    Q_PROPERTY(Disponibilidad disponibilidad READ disponibilidad NOTIFY disponibilidadCambiada)
    Q_PROPERTY(std::optional<QString> avisoCambio READ avisoCambio WRITE setAvisoCambio NOTIFY
                   avisoCambioCambiado)
    Q_PROPERTY(std::optional<QString> revisionNueva READ revisionNueva NOTIFY revisionNuevaCambiada)
    Q_PROPERTY(std::optional<QString> autorRevisionNueva READ autorRevisionNueva NOTIFY
                   autorRevisionNuevaCambiado)
    Q_PROPERTY(bool compartido READ compartido WRITE setCompartido NOTIFY compartidoCambiado)

public:
    // The loading state: opening has not finished, it failed (with the text the user reads), or a
    // document is open and its lines have been read.
    struct Estado
    {
        enum class Caso { error, cargando, listo };

        Caso caso = Caso::cargando;
        // Only for `error`.
        QString texto;

        static Estado error(QString texto) { return {Caso::error, std::move(texto)}; }
        static Estado cargando() { return {}; }
        static Estado listo() { return {Caso::listo, {}}; }
        bool operator==(const Estado &) const = default;
    };

    struct Dueno
    {
        qint64 id = 0;
        QString nombre;
        bool operator==(const Dueno &) const = default;
    };

    struct LogoReportes
    {
        std::optional<QUrl> url;
        bool derecha = false;
        bool operator==(const LogoReportes &) const = default;
    };

    // How long the poll loop waits between passes, in seconds.
    struct EsperasSondeo
    {
        double conectado = 15;
        double desconectado = 3;
    };

    explicit SesionGuion(QString codigo, QObject *parent = nullptr);
    ~SesionGuion() override;

    // Every live session, in order of creation.
    static QList<SesionGuion *> abiertas();

    // The one collaboration core of the process, or nullptr when it could not be loaded.
    static NucleoColaboracion *nucleo();

    bool esLocal() const;
    // A local script's file: its id without "archivo:"; empty for a cloud script.
    QString rutaLocal() const;

    // Opening (SesionGuionApertura.cpp).
    QCoro::Task<> abrir();
    // A local file is open in one session at a time: two would each save their own text over
    // the other's, and a rename by one would leave the other writing to the old path. Opening a
    // file that another session holds fails, and asks that session's window to come forward.
    void abrirLocal(const QString &ruta);
    // A new local script made for a file ("fdx" or "fountain") opens as `abrir` does, but its
    // document starts from the file's lines (the catalogue and the rest of the script's record
    // still come from its own file): no empty script is opened, shown and then replaced. The file
    // is read off the main thread while the core starts. It ends as `importar` would have, with
    // `importando` true until then; a file that can no longer be read leaves the script as it
    // was made and says why. Another script or format opens with `abrir` and then imports.
    QCoro::Task<> abrirImportando(QString formato, QString ruta);
    void cerrar();

    // Editing and sending (SesionGuionEnvio.cpp).
    // `zonas`: where the user typed in each changed line, when the text view knows it; the core
    // then attaches the change there even when the line's text repeats. `ediciones`: the text
    // view's edits since it last handed its lines back, when it knows them; the core then applies
    // just those, and compares lines only where they do not lead to `lineas`. `sigueElPaso`: the
    // edits go on with the last ones handed back, in one undo step (a burst of typing that a merge
    // made the view hand back in two). `version`: the core's version of the document
    // (`versionNucleo`) the view made its edits on; the core takes no other. Without it the lines
    // are a tool's or a command's, made on the session's lines as they stand: they are shown in
    // the view once they are in (`subirVersionRemota`), as any change that is not the view's.
    void editar(QList<Renglon> lineas, const ZonasEditadas &zonas = {},
                const EdicionesTexto &ediciones = {}, bool sigueElPaso = false,
                std::optional<qint64> version = std::nullopt);
    QCoro::Task<> enviar();
    void aplicar(const QList<ActualizacionRemota> &remotas);
    void rechazado(int estadoHttp);
    std::optional<QString> rescatar(const QString &estado, const QStringList &pendientes);
    // The script may only leave as the watermarked PDF the service makes.
    bool soloPdfPorMarca() const;

    // Polling (SesionGuionSondeo.cpp).
    void despertarSondeo();
    QCoro::Task<> recargarCompleto();
    // For tests, whose waits are short. Takes effect from the next wait.
    void setEsperasSondeo(EsperasSondeo esperas) { m_esperas = esperas; }

    // The offline copy: written at once, or one second after the first change it does not hold
    // yet (later changes join that wait without moving it).
    void guardarLocal(bool ya);

    // Replaces `disponibilidad` with the service's record; nothing for a local script, and on a
    // failure the record stays (SesionGuionDisponibilidad.cpp).
    QCoro::Task<> refrescarDisponibilidad();
    // The conflicts of a strip on a date are the production model's
    // (`produccion().conflictos(item, fecha, disponibilidad(), catalogoDesglose())`).

    // A request of the location tools (SesionGuionLocaciones.cpp): the method, the path below
    // "guiones/<code>/locaciones" (empty for that path itself) and an optional JSON body. The
    // reply's breakdown sync operations ("sincronizacion") are applied to the script as one
    // breakdown change before the caller resumes; the reply comes back whole. Throws the client's
    // errors unchanged, and `Error` without sending anything for a local script.
    QCoro::Task<QJsonObject> locaciones(QString metodo, QString subruta,
                                        std::optional<QJsonObject> json = std::nullopt);
    // Uploads a photo (and its video) of the location record `locacion` (POST
    // "guiones/<code>/locaciones/<locacion>/fotos"); answers the service's reply. Throws the
    // client's errors unchanged, and `Error` without sending anything for a local script.
    // The service client every request of the script goes through, from the account as it is
    // now: the location views hand it to what reads a private photo and syncs the offline copy.
    static ClienteAPI cliente();
    QCoro::Task<QJsonObject> subirFotoLocacion(qint64 locacion, QByteArray foto,
                                               std::optional<QByteArray> video,
                                               std::optional<QString> tomadaEn,
                                               std::optional<QJsonObject> exif);

    // Saving, offline copy, quitting, undo, redo and adopting core changes
    // (SesionGuionGuardado.cpp, SesionGuionHistorial.cpp).

    // How long the debounces and the quit race wait. Tests shorten them.
    struct EsperasGuardado
    {
        std::chrono::milliseconds guardado {3000};
        std::chrono::milliseconds copia {1000};
        std::chrono::milliseconds salida {3000};
    };
    // The answer to the quit question about a local script's unsaved changes.
    enum class RespuestaSalida { guardar, noGuardar, cancelar };
    // Asks the user, given the script's title; the default is an application-modal alert.
    using PreguntaSalida = std::function<RespuestaSalida(const QString &titulo)>;
    // Tells the user, given the text, that quitting stopped; the default is an application-modal
    // alert.
    using AlertaSalida = std::function<void(const QString &texto)>;

    void setEsperasGuardado(EsperasGuardado esperas) { m_esperasGuardado = esperas; }
    void setPreguntaSalida(PreguntaSalida pregunta) { m_preguntaSalida = std::move(pregunta); }
    void setAlertaSalida(AlertaSalida alerta) { m_alertaSalida = std::move(alerta); }

    // Schedules an automatic save once changes have paused; nothing when automatic saving is off.
    void programarGuardado();
    // Whether an automatic save is scheduled now.
    bool guardadoProgramado() const;
    // Saves the cloud script's snapshot on the service, or writes the local script's file.
    // Never throws.
    QCoro::Task<> guardar(bool reintento = false);
    // Who hears of a failed write of a local script's file. The saved state (`falloArchivo`)
    // always says it; the notice as well, unless the write was the automatic save's (an alert then
    // would take the keyboard from someone still typing) or quitting's and leaving's, whose own
    // alert says it.
    enum class SiFalla { avisar, soloEstado };
    // Writes a local script's file when it has unwritten changes. False when the write failed
    // (`falloArchivo` says why, and the notice too with `SiFalla::avisar`).
    bool escribirArchivo(SiFalla siFalla = SiFalla::avisar);
    // Sends every queued update, then saves the script, at once: the pending automatic save gives
    // way, and a send loop already running ends first, so the save follows every update even
    // with automatic saving off. The user's save and every action that another script or the
    // service's copy depends on go through here. Never throws.
    QCoro::Task<> volcar();
    // This session's part of quitting: true agrees to quit, false stops it.
    QCoro::Task<bool> alSalir();
    // This session's part of ending the application without asking (the desktop's logout): as
    // quitting, though nobody is there to answer, so a local script's changes are written as
    // with automatic saving on and a failure is told, not shown. Nothing when the work is kept,
    // otherwise why not, naming the script.
    QCoro::Task<std::optional<QString>> alTerminar();
    // This session's part of leaving its script while the application goes on (for the library,
    // or for another script in its window): the editor hands over its text and what leaving
    // would lose is written at once, as quitting writes it, though nothing is asked or sent.
    // False, once an alert has said why, when that write failed: the script should stay open.
    // True for a closed session.
    bool alDejar();

    // Undo (false) or redo (true) through the core's history; the result travels as an update.
    // `historialMovido` then names the steps it took back or put again.
    void cambiarHistorial(bool rehacer);
    // Where the last `cambiarHistorial` changed the text, as the core tells it: a line's id and
    // an offset in its text, at the end of what it brought back or where it took text away.
    // Nothing when it changed no text, or the core could not tell.
    const std::optional<QPair<QString, int>> &lugarHistorial() const { return m_lugarHistorial; }
    // The mark of the newest step of the own history that can be undone: read right after a
    // change, it names the step that change made (`NucleoColaboracion::marcasHistorial`). None
    // when there is nothing to undo or no document.
    std::optional<qint64> ultimoPaso() const;
    // Before a tool changes the core document directly: the view's edits go in first, so none is
    // ever made on a version the core has left. False when the core still lacks some (its last
    // hand-back failed and failed again): the tool then leaves the core alone.
    bool entregarAntesDeCambiarNucleo();
    // Queues an update another tool made directly in the core document and re-reads the lines.
    void adoptarDelNucleo(const std::optional<QString> &actualizacion);
    // The lines of an earlier revision, for display only; none after a failure (see `aviso`).
    QCoro::Task<std::optional<QList<Renglon>>> contenidoDe(RevisionAnterior revision);

    // Settings and project details, import and export, personal dictionary and report logo
    // (SesionGuionAjustes.cpp, SesionGuionImportacion.cpp).

    // Merges the given settings keys into the configuration at once (a given value replaces the
    // old one; keys not given stay). A cloud script then asks the service and, from its answer,
    // adopts only the keys this change sent that still hold what it sent (answers may arrive out
    // of order); when the service fails, those keys go back to what they were (a key that another
    // change wrote meanwhile keeps that value) and the error is thrown to the caller. A local
    // script schedules its save. Nothing happens for no keys.
    QCoro::Task<> cambiarConfiguracion(QJsonObject cambios);
    // The project details that live in the script record. False after a service failure, which
    // puts the earlier values back and sets `aviso`.
    QCoro::Task<bool> cambiarDetalles(QString numero, std::optional<QString> formato,
                                      std::optional<QString> tipo, std::optional<int> duracion);
    // Only the running time; a service failure puts the earlier value back and sets `aviso`.
    QCoro::Task<> cambiarDuracion(std::optional<int> minutos);

    // Replaces the whole content of the script with a file's: "fdx", "fountain" and "guion" are
    // read on this machine, any other format is converted by the service. Every import ends by
    // sending and saving. Nothing happens in a read-only session or before the document is open.
    // The file is read and parsed off the main thread; `importando` is true until the import ends.
    QCoro::Task<> importar(QString formato, QString ruta);
    // The same for a PDF: its text runs are read off the main thread and classified by the core;
    // `importandoPdf` and `importando` are true meanwhile.
    QCoro::Task<> importarPdf(QString ruta);
    // Tells the user, given the text, what became of an import; the default is an
    // application-modal alert with only that message.
    using AlertaImportacion = std::function<void(const QString &texto)>;
    void setAlertaImportacion(AlertaImportacion alerta) { m_alertaImportacion = std::move(alerta); }

    // The file's bytes in "guion", "fdx", "fountain" or "docx"; `completo` asks a ".guion" for the
    // whole production data. Throws on every failure.
    QByteArray exportar(const QString &formato, bool completo);
    // The base name of exported files: the title without diacritics, in lower case, with every
    // other run of characters as one "-"; "guion" when nothing is left.
    QString nombreArchivo() const;

    // The personal dictionary: the working copy changes at once, the service in the background
    // (a failure there is not shown).
    void setDiccionario(QStringList palabras);
    void agregarAlDiccionario(const QString &palabra);
    void quitarDelDiccionario(const QString &palabra);

    // Reads the report logo settings again from the script record. Nothing for a local script.
    QCoro::Task<> refrescarLogo();
    // The report logo image, fetched once per address; none when there is no logo or it could not
    // be fetched. Only http and https addresses are fetched.
    QCoro::Task<std::optional<QImage>> imagenLogoReportes();
    // A report document takes the logo and its side through `LogoDocumento::conLogo`.

    // Breakdown and cast changes, live notices and commenter notes
    // (SesionGuionDesglose.cpp, SesionGuionAvisos.cpp).

    // A production tool's change: it receives copies of the lines and of the breakdown catalogue,
    // may change both in place, and answers whether it changed anything.
    using CambioDesglose = std::function<bool(QList<Renglon> &, QList<QJsonObject> &)>;
    // Turns a production tool's change into one core update that travels like a typed edit.
    // Raises `versionDesglose` when the core made an update, and `versionRemota` as well when
    // the text of the lines changed, so the text view rebuilds. A read-only session ignores it.
    void cambiarDesglose(const CambioDesglose &cambio);
    // Writes character-sheet keys into the cast items: each change is
    // {"nombre": character name, "claves": {key: value, or null to remove it}}.
    void editarReparto(const QList<QJsonObject> &cambios);
    // Kept from the last reading of the core document until the document changes; empty when
    // unavailable. Views that show it read it again whenever `versionDesglose` moves, which it
    // does for the session's own changes and for remote updates, undo, redo and reloads that
    // change the catalogue.
    QList<QJsonObject> catalogoDesglose() const;
    // The core document holds a catalogue with at least one entry, of any kind.
    bool tieneCatalogo() const;
    // Photos of catalogue items (SesionGuionFotos.cpp). The id of the character's cast entry:
    // the first "Reparto" entry whose name, upper-cased, is the given one upper-cased; a new
    // entry named exactly `nombre` when there is none or its id is not text (a read-only session
    // adds nothing, and the id names no entry).
    QString entradaReparto(const QString &nombre);
    // Asks for an image, stores it JPEG-compressed as the item's photo (on the service for a
    // cloud script, in the local photo store for a local one) and then deletes the service photo
    // it replaced; a message when the image could not be decoded, stored or uploaded, none on
    // success, on cancel or when the file could not be read. A read-only session asks nothing.
    QCoro::Task<std::optional<QString>> elegirFotoElemento(QString id);
    // Clears the item's photo keys and deletes on the service the photo the change removed;
    // reports nothing. A local photo file stays for the store's clean-up.
    QCoro::Task<> quitarFotoElemento(QString id);
    // Moves to the service, one at a time in catalogue order, the photos that entries of a cloud
    // script still keep in the local photo store. An entry whose file is gone or whose upload
    // failed keeps its local photo for the next opening. Nothing for a local script or a
    // read-only session. Opening a cloud script from the service starts it.
    QCoro::Task<> subirFotosLocales();
    // The calendar tools replace the availability whole.
    void setDisponibilidad(Disponibilidad disponibilidad);
    // The assistant's reload of its breakdown suggestions, which an "ia" notice runs.
    void setRecargarIa(std::function<QCoro::Task<>()> recargar)
    {
        m_recargarIa = std::move(recargar);
    }
    // How long commenter notes wait for a further change before they are posted; tests shorten
    // it. Takes effect from the next change of notes.
    void setEsperaNotas(std::chrono::milliseconds espera) { m_esperaNotas = espera; }

    // One {"id", "tipo", "texto"} per line, in order.
    static QList<QJsonObject> foto(const QList<Renglon> &renglones);

    // Revision marks and suggestions (SesionGuionRevision.cpp, SesionGuionPropuestas.cpp).
    // Switches revision mode on the service (after sending and saving everything). Answers the
    // code of a script to open instead of this one when the service started the new revision set
    // in a copy; none otherwise, also after a failure (see `aviso`).
    QCoro::Task<std::optional<QString>> cambiarModoRevision(bool activo,
                                                            std::optional<QString> color);
    // Takes the marked text into the revision base, here and on the service.
    QCoro::Task<> limpiarRevision(RevisionGuion::Marca marca);
    // While the revision is paused, folds the lines just accepted into the base; always renews
    // the snapshot the next fold compares against.
    void absorberEnPausa();
    // Empty when they could not be fetched.
    QCoro::Task<QList<RevisionAnterior>> revisionesAnteriores();
    // These three answer the code of the script to open; none after a failure (see `aviso`).
    QCoro::Task<std::optional<QString>> restaurar(RevisionAnterior revision);
    QCoro::Task<std::optional<QString>> copia(RevisionAnterior revision);
    QCoro::Task<std::optional<QString>> restaurarBloqueada();

    // Resolves one proposal inside `lineas`: the line's own change when `propuestaId` is none,
    // else the proposed new line with that id. Answers the proposal as it stood; none when there
    // was nothing to resolve, and then `lineas` are unchanged.
    static std::optional<QJsonObject> resolver(QList<Renglon> &lineas, const QString &elementoId,
                                               const std::optional<QString> &propuestaId,
                                               bool aceptar);
    // Resolve proposals as an edit of the script and tell the service whose proposals were
    // resolved. Only a writer may; a read-only commenter may only withdraw (reject) a proposal
    // whose "autorId" is their own; anyone else gets a notice. Resolving all steps over proposed
    // new lines without an id, which nothing can name.
    void resolverPropuesta(const QString &elementoId, const std::optional<QString> &propuestaId,
                           bool aceptar);
    void resolverTodas(bool aceptar);
    // Accepts the word in this script's spell checking.
    void aceptarEnGuion(const QString &palabra);

    // Script file actions (SesionGuionArchivo.cpp).
    // These act on the service's copy of a cloud script; a local script's file actions belong
    // to its caller, so for one of those they ask nothing and fail with a notice.
    // A copy of the script on the service, after sending and saving everything: its code; none
    // after a failure (see `aviso`).
    QCoro::Task<std::optional<QString>> duplicar();
    // Sends the script to the service's trash after sending and saving everything.
    QCoro::Task<bool> mandarAPapelera();
    // A new title: a local script's file is renamed in its folder (which changes `codigo`), a
    // cloud script's title changes on the service. False when nothing changed: the same title,
    // a blank name, or a failure (see `aviso`).
    QCoro::Task<bool> renombrar(QString nombre);
    // The service already holds `titulo` as the cloud script's title: the session and the library
    // follow it. What `renombrar` does once its request succeeded.
    QCoro::Task<> adoptarTitulo(QString titulo);
    // What the service asks the user to confirm before leaving a script shared with them; none
    // after a failure (see `aviso`).
    QCoro::Task<std::optional<AvisoCompartido>> avisoQuitarDeCompartidos();
    // Leaves a script shared with the user, after sending and saving everything.
    QCoro::Task<bool> quitarDeCompartidos();
    // Whether the script is shared with someone: always for whoever is not its owner; for the
    // owner, whether anyone else has access (pending invitations do not count). A failure
    // leaves `compartido` as it was.
    QCoro::Task<> leerCompartido();
    // Whether a live notice's data names the user: its "userId" is that whole number, or a text
    // that reads as it (an optional sign, then digits only).
    static bool esParaMi(const QJsonObject &datos, std::optional<qint64> usuarioId);
    // Whether an access list shares the script with someone: an entry that is neither a pending
    // invitation nor the owner, whom the list names as well.
    static bool compartidoCon(const QList<Colaborador> &colaboradores);
    // Whether a script code that came from outside (another client's live message) could be one
    // the service gave: not empty, not "." or "..", without "/", and not a local file's code.
    static bool esCodigoServicio(const QString &codigo);

    // The reading-aloud plan of the open script (SesionGuionLectura.cpp): the editor's pending
    // text first, then the core's plan from line `desde` (the start when none). Throws `ErrorJS`
    // with an empty message without a document or core, and whatever the core throws.
    QJsonObject lectura(const QJsonObject &opciones, const std::optional<QString> &desde,
                        const QString &idioma);

    // Hooks of the text view. `vaciar` hands the view's pending edits in; `mostrar` puts the
    // session's lines into the view at once. Every change of the lines other than the view's own
    // hand-back (a merge, an undo, a reload, a proposal, an import, a tool) first hands the view's
    // edits in and then calls `mostrar` in the same call (from `subirVersionRemota`), so the view
    // never holds a text the document has left and no key is ever made on one.
    void setVaciarEditor(std::function<void()> vaciar) { m_vaciarEditor = std::move(vaciar); }
    void setMostrarEnEditor(std::function<void()> mostrar)
    {
        m_mostrarEnEditor = std::move(mostrar);
    }
    void vaciarEditorSiHay();
    void setAvisoOrtografia(std::function<void(const QStringList &)> aviso)
    {
        m_avisoOrtografia = std::move(aviso);
    }

    // Observed state.
    const QString &codigo() const { return m_codigo; }
    const Estado &estado() const { return m_estado; }
    const QString &titulo() const { return m_titulo; }
    const QString &autor() const { return m_autor; }
    const QString &numeroTratamiento() const { return m_numeroTratamiento; }
    std::optional<int> duracionMinutos() const { return m_duracionMinutos; }
    const std::optional<QString> &colorRevision() const { return m_colorRevision; }
    bool revisionPausada() const { return m_revisionPausada; }
    int versionRevision() const { return m_versionRevision; }
    int versionDesglose() const { return m_versionDesglose; }
    const std::optional<QString> &siguienteColor() const { return m_siguienteColor; }
    bool planRevisionesColor() const { return m_planRevisionesColor; }
    bool hayRevisionesAnteriores() const { return m_hayRevisionesAnteriores; }
    const std::optional<QJsonObject> &revisionBloqueada() const { return m_revisionBloqueada; }
    bool soloLectura() const { return m_soloLectura; }
    bool puedeComentar() const { return m_puedeComentar; }
    const QString &rol() const { return m_rol; }
    const std::optional<Usuario> &usuario() const { return m_usuario; }
    bool sinConexion() const { return m_sinConexion; }
    const QStringList &diccionario() const { return m_diccionario; }
    const QList<Renglon> &renglones() const { return m_renglones; }
    int versionRemota() const { return m_versionRemota; }
    // The core's version of the document (see `NucleoColaboracion::version`): what `renglones`
    // stand for whenever the core holds them, which is what a view that shows them names in its
    // hand-backs. 0 without a document.
    qint64 versionNucleo() const;
    // What the last merge of other writers' updates put into the lines, until the view takes it
    // as it shows them: the view keeps it out of a selection its writer holds.
    InsertadosAjenos tomarInsertadosAjenos() { return std::exchange(m_insertadosAjenos, {}); }
    bool sinEnviar() const { return m_sinEnviar; }
    // Why the last write of the script's file failed, in the notice's words: a local script's
    // own file, or a cloud script's offline copy. None once a write succeeds.
    const std::optional<QString> &falloArchivo() const { return m_falloArchivo; }
    const ConfiguracionGuion &configuracion() const { return m_configuracion; }
    int versionConfiguracion() const { return m_versionConfiguracion; }
    int versionReparto() const { return m_versionReparto; }
    const std::optional<QString> &aviso() const { return m_aviso; }
    bool importandoPdf() const { return m_importandoPdf; }
    bool importando() const { return m_importando; }
    const LogoReportes &logoReportes() const { return m_logoReportes; }
    const Disponibilidad &disponibilidad() const { return m_disponibilidad; }
    const std::optional<QString> &avisoCambio() const { return m_avisoCambio; }
    const std::optional<QString> &revisionNueva() const { return m_revisionNueva; }
    const std::optional<QString> &autorRevisionNueva() const { return m_autorRevisionNueva; }
    bool compartido() const { return m_compartido; }

    // The script's data as the service or the file gave it.
    const QJsonValue &formato() const { return m_formato; }
    const QJsonValue &tipoProyecto() const { return m_tipoProyecto; }
    const QList<QJsonObject> &baseRevision() const { return m_baseRevision; }
    const std::optional<QString> &encabezadoRevision() const { return m_encabezadoRevision; }
    const std::optional<Dueno> &dueno() const { return m_dueno; }
    const QJsonObject &datosConfiguracion() const { return m_datosConfiguracion; }

    // The collaboration state.
    std::optional<int> documento() const
    {
        return m_documento ? std::optional(m_documento->numero()) : std::nullopt;
    }
    std::optional<qint64> base() const { return m_cola.base(); }
    const std::optional<QString> &generacion() const { return m_cola.generacion(); }
    const QStringList &porEnviar() const { return m_cola.porEnviar(); }
    bool enviando() const { return m_enviando; }
    bool cambiosLocales() const { return m_cambiosLocales; }

    EnVivoGuion *enVivo() const { return m_enVivo; }
    // The narrative structure library, created with the session.
    BibliotecaEstructuras &estructuras() const { return *m_estructuras; }
    // The script's AI assistant, created empty with the session.
    Nexvia &nexvia() const { return *m_nexvia; }
    // The script's AI consultant, created with the session.
    Corvalis &corvalis() const { return *m_corvalis; }
    // The production data every production window reads (calendar, scene rows, eighths,
    // numbers), kept current with the lines and configuration.
    ProduccionGuion &produccion() const { return *m_produccion; }

    // Writers of the observed state. The session's operations use them; a view binds only to the
    // fields it may change (`aviso`, `avisoCambio`, `compartido`).
    void setAviso(std::optional<QString> aviso);
    void setAvisoCambio(std::optional<QString> aviso);
    void setCompartido(bool compartido);

Q_SIGNALS:
    void codigoCambiado();
    void estadoCambiado();
    void tituloCambiado();
    void autorCambiado();
    void numeroTratamientoCambiado();
    void duracionMinutosCambiada();
    void colorRevisionCambiado();
    void revisionPausadaCambiada();
    void versionRevisionCambiada();
    void versionDesgloseCambiada();
    void siguienteColorCambiado();
    void planRevisionesColorCambiado();
    void hayRevisionesAnterioresCambiado();
    void revisionBloqueadaCambiada();
    void soloLecturaCambiado();
    void puedeComentarCambiado();
    void rolCambiado();
    void usuarioCambiado();
    void sinConexionCambiado();
    void diccionarioCambiado();
    void renglonesCambiados();
    void versionRemotaCambiada();
    // An undo or redo moved the own history: the marks of the steps it took back (`deshechos`,
    // undone or gone for good) and of those it put again (`rehechos`). A tool that remembers the
    // mark of its change knows from this whether the change still stands.
    void historialMovido(const QSet<qint64> &deshechos, const QSet<qint64> &rehechos);
    void sinEnviarCambiado();
    void falloArchivoCambiado();
    void configuracionCambiada();
    void versionConfiguracionCambiada();
    void versionRepartoCambiada();
    void avisoCambiado();
    void importandoPdfCambiado();
    void importandoCambiado();
    void logoReportesCambiado();
    void disponibilidadCambiada();
    void avisoCambioCambiado();
    void revisionNuevaCambiada();
    void autorRevisionNuevaCambiado();
    void compartidoCambiado();
    // The file this session holds was opened again elsewhere: its window should come forward.
    void alFrentePedido();
    // The send loop has ended, whichever way: every update sent, or a failure that keeps the
    // rest queued.
    void envioTerminado();
    // A location request other than a read was answered: the script's location records may have
    // changed on the service.
    void locacionesCambiadas();

    // What a tracker of the user's writing follows (see `EscrituraGuion::seguir`).
    // The script's record was read as it opened (from the service, a local file or an offline
    // copy): `numero` is its number on the service, from its live channel's name, when it has one.
    void guionLeido(std::optional<qint64> numero);
    // A cloud script finished opening from the service for a known user.
    void abiertoParaUsuario(qint64 usuarioId, bool puedeEditar);
    // The document is about to take text that is not the user's typing (another writer's update,
    // an undo or redo, an import, resolved suggestions): what the user typed until now is theirs.
    void textoAjenoPorEntrar();
    // The document has taken such text: the user's own writing counts from the document as it is
    // now.
    void textoAjenoEntrado();
    // Resolved suggestions were applied as an edit of the script.
    void sugerenciasAplicadas();
    // Closing has begun: the editor's last text is in the session, and nothing has been written
    // or let go yet.
    void cerrando();

private:
    // The session's suites read the state that only the session itself uses.
    friend class BancoGuardado;
    friend class tst_SesionGuion;
    friend class tst_SesionGuionAvisos;
    friend class tst_SesionGuionEnvio;
    friend class tst_SesionGuionGuardado;
    friend class tst_SesionGuionRevision;

    // Writes a field and tells its observers when the value changed.
    template<class T>
    void asignar(T &campo, T valor, void (SesionGuion::*senal)())
    {
        if (campo == valor)
            return;
        campo = std::move(valor);
        Q_EMIT(this->*senal)();
    }

    void setEstado(Estado estado);
    void setTitulo(QString titulo);
    void setSoloLectura(bool solo);
    void setPuedeComentar(bool puede);
    void setSinConexion(bool sin);
    void setRenglones(QList<Renglon> renglones);
    // `setRenglones` of lines already known to differ from the session's.
    void ponerRenglones(QList<Renglon> renglones);
    // The view's hook (see `setMostrarEnEditor`): a change of the lines' keys alone (a tool's)
    // reaches the view without raising `versionRemota`.
    void mostrarEnEditor();
    void subirVersionRemota();
    void setSinEnviar(bool sin);
    void setConfiguracion(QJsonObject datos);

    // The account's token is no longer accepted: forget it, which shows the sign-in screen.
    static void sesionPerdida();

    // Opening (SesionGuionApertura.cpp).
    // The shared document's state: seeded on the service when it has none yet.
    static QCoro::Task<EstadoColaboracion> estadoCompartido(QString codigo, QByteArray respuesta,
                                                            bool tieneDocumento);
    // The user and the personal dictionary; their failures leave them empty.
    QCoro::Task<> leerUsuario();
    void fallaApertura(const ErrorAPI &error);
    // `abrirLocal` whose document starts from `elementos` (a JSON list of element records), when
    // given, instead of the file's lines.
    void abrirLocal(const QString &ruta, const std::optional<QByteArray> &elementos);
    void abrirDocumento(const EstadoColaboracion &estado);
    void leerContenido(const std::optional<QByteArray> &contenido = std::nullopt);
    QList<Renglon> renglonesDe(const QByteArray &contenido) const;
    // The lines of `contenido` when it is a later version of the content read last, the lines
    // of the records that stayed the same taken over; none when it is not.
    std::optional<QList<Renglon>> renglonesTras(const QByteArray &contenido,
                                                const Renglon::TramosDeHtml &tramosDeHtml) const;
    // The content last read into lines, record by record, with those lines.
    struct LecturaContenido
    {
        std::optional<ListaRegistros> lista;
        QList<Renglon> renglones;
    };
    mutable LecturaContenido m_contenidoLeido;
    void leerDatos(const QByteArray &datos);
    void leerLogo(const QJsonObject &guion);
    void leerRol(const QString &rol, bool bloqueado);
    void conectarEnVivo(const QString &canal);
    void recuperarPendientes();
    bool abrirSinConexion();
    void iniciarSondeo();

    // Editing (SesionGuionEnvio.cpp).
    // The lines as the core's JSON list of element records.
    QByteArray elementosDe(const QList<Renglon> &renglones) const;
    // The records of the lines last turned into JSON, one compact text per line, beside the
    // lines they were made from: a keystroke encodes again only the lines it changed.
    struct RegistrosCodificados
    {
        QList<Renglon> renglones;
        QList<QByteArray> registros;
    };
    mutable RegistrosCodificados m_registros;
    // Hands the current lines to the core, with the edits that lead to them
    // (`m_edicionesSinNucleo`), and queues the update; false when the core failed. `enPaso`: the
    // change joins the newest step of the own history instead of making its own.
    bool entregarAlNucleo(const ZonasEditadas &zonas = {}, bool enPaso = false);
    // Queues the update the core's document made by itself while merging, when there is one.
    void enviarPropiasDelNucleo();
    // The session's lines with only the notes and proposals of `lineas` taken over, by line id.
    QList<Renglon> soloComentarios(const QList<Renglon> &lineas) const;

    // Polling (SesionGuionSondeo.cpp).
    struct FichaSondeo;
    QCoro::Task<> sondear(std::shared_ptr<FichaSondeo> ficha);
    QCoro::Task<bool> pasada();
    QCoro::Task<> esperarSondeo(double segundos);
    // The timer of the poll waits; the session's own runs on the continuous clock, and a test
    // puts one it drives in its place.
    void usarEsperaSondeo(Temporizador *espera);
    // Merges the service's updates past the base; false when the service compacted its log
    // beyond the base, which only a full reload can catch up with.
    bool absorberPendientes(const Pendientes &pendientes);
    void cancelarSondeo();

    // The write of the offline copy as it is now: the core's state taken, in bounded time, and
    // the rest left to the writer's thread; nothing for a local script, one without a document,
    // or a core failure.
    std::optional<EscrituraEnOrden::Escritura> escrituraCopia() const;
    // Queues the write of the copy as it is now on the writer's thread (`EscrituraEnOrden`); its
    // outcome reaches `falloArchivo` when it has ended.
    void escribirCopia();
    // Writes the copy as it is now before returning, after the writes queued before it.
    void escribirCopiaYa();
    // Until the copy's queued writes have ended; nothing for a local script.
    void esperarCopia() const;
    // The outcome of the copy's write number `numero` (`m_copiasPedidas`).
    void anotarCopia(quint64 numero, const std::optional<QString> &fallo);
    // The timer of the offline copy's wait; the session's own runs on the continuous clock, and a
    // test puts one it drives in its place.
    void usarEsperaCopia(Temporizador *espera);

    // Saving, offline copy, quitting, undo, redo and adopting core changes (private part).
    // The quit question of the session, which the quit registry holds weakly, and its part of an
    // end without asking.
    static QCoro::Task<bool> alSalirDe(QPointer<SesionGuion> sesion);
    static QCoro::Task<std::optional<QString>> alTerminarDe(QPointer<SesionGuion> sesion);
    // What quitting keeps once any question is answered: a local script's changes written, a
    // cloud script's offline copy written, its pending sends given a short time, and the copy
    // written again. The failure, in the saved state's words, when the changes stay only here.
    QCoro::Task<std::optional<QString>> conservarAlSalir();
    void registrarSalida();
    // From opening a cloud script until its last copy write, the sync engine leaves its offline
    // copy alone.
    void tomarRegistroCopia();
    // After the last copy write of a closing session: the copy is the sync engine's again, and
    // the closed session takes no part in quitting.
    void soltarRegistros();
    void cancelarGuardado();
    // A local script's save: its queued updates become unwritten changes, then the file is
    // written.
    QCoro::Task<> guardarArchivo(SiFalla siFalla);
    // A local script changed in a way its file does not hold yet.
    void marcarCambiosLocales() { m_cambiosLocales = true; }
    // The outcome of a write of the file, which held every change: false when it failed.
    bool anotarArchivo(const std::optional<QString> &fallo, SiFalla siFalla);
    // Until the local file's queued writes have ended; nothing for a cloud script.
    void esperarArchivo() const;
    // Merges what the service holds beyond the base after a save came back `atrasado`; false
    // when a full reload took the place of the merge.
    QCoro::Task<bool> ponerseAlDia();
    // Until the send loop has ended, or for at most `limite`.
    static QCoro::Task<> esperarEnvio(QPointer<SesionGuion> sesion,
                                      std::chrono::milliseconds limite);
    // Cancels this script's update request in flight; its send loop then keeps the queue.
    void cancelarEnvioEnCurso();
    // Writes at once what would be lost if the script went now: a local script's changes to its
    // file, a cloud script's unsent updates to its offline copy. The failure, in the saved
    // state's words, when those changes are still only in this session.
    std::optional<QString> conservarCambios();
    // The send loop has ended, whichever way.
    void terminarEnvio();
    // The common tail of a change that did not come from typing: queue, copy, send, save.
    void encolarYEnviar(const QString &actualizacion);

    EsperasGuardado m_esperasGuardado;
    // The pending automatic save.
    TemporizadorContinuo *m_guardado = nullptr;
    PreguntaSalida m_preguntaSalida;
    AlertaSalida m_alertaSalida;
    std::optional<GuionesAbiertos::Registro> m_registroCopia;

    // Settings and project details, import and export, personal dictionary and report logo
    // (private part).
    QCoro::Task<> importarSinServidor(QString formato, QString ruta);
    QCoro::Task<> importarGuion(QString ruta);
    QCoro::Task<> importarPorServicio(QString formato, QString ruta);
    QCoro::Task<> importarPaginasPdf(QString ruta);
    // Replaces the document's content (and the catalogue, when given) with the imported one,
    // queues the update and re-reads the lines. Into the open script, the file's lines go over
    // the lines its writer saw when the import began (`LineasImportadas`). Throws the core's
    // errors.
    void aplicarImportado(int documento, const QByteArray &elementos,
                          const std::optional<QByteArray> &catalogo);
    // The lines the writer saw when the import into the open script began, while it runs: what
    // another writer changes while the file is read or converted is no change of the file's.
    std::optional<QList<Renglon>> m_lineasAlImportar;
    // The end of every import that went well: the pending save gives way to sending and saving.
    QCoro::Task<> terminarImportacion();
    // The end of an import read on this machine: its title page (when it has one), then
    // `terminarImportacion` and the notice `avisoFinal`. A title page refused ends it with the
    // reason as the notice.
    QCoro::Task<> terminarImportacionLeida(QString portada, std::optional<QString> avisoFinal);
    void alertarImportacion(const QString &texto);
    void setImportandoPdf(bool importando);
    void setImportando(bool importando);
    QCoro::Task<> importarFormato(QString formato, QString ruta);
    // The script's details as the core's export reads them.
    QJsonObject datosExportacion() const;

    AlertaImportacion m_alertaImportacion;
    // The one report logo image kept, with the address it came from.
    struct ImagenLogo
    {
        QUrl url;
        QImage imagen;
    };
    std::optional<ImagenLogo> m_imagenLogo;

    // Breakdown and cast changes, live notices and commenter notes (private part).
    // The common second half of every breakdown change.
    void editarDesglose(QList<Renglon> lineas, const QList<QJsonObject> &catalogo);
    // Queues an update made by a production tool, as a typed edit's is queued.
    void encolarCambio(const QString &actualizacion);
    // The value under "catalogo" in the core document's content; none when unreadable.
    std::optional<QJsonValue> catalogoDelNucleo() const;
    // Keeps the catalogue of the content just read, raising `versionDesglose` when it differs
    // from the one kept before.
    void seguirCatalogo(const QByteArray &contenido);
    void subirVersionConfiguracion();
    // A notice of the live channel: its type and details.
    void atenderAviso(const QString &tipo, const QJsonObject &datos);
    void avisoRevisionNueva(const QJsonObject &datos);
    QCoro::Task<> releerConfiguracion();
    QCoro::Task<> releerDatos();
    // Called by `editar` for a commenter, with the current and the new lines.
    void anotarNotasComentador(const QList<Renglon> &antes, const QList<Renglon> &despues);
    QCoro::Task<> mandarNotas();

    // Ids of the lines whose notes a commenter changed and the service has not received yet.
    QSet<QString> m_notasPorMandar;
    // The pending send of commenter notes; each change of notes starts its wait again.
    QTimer *m_envioNotas = nullptr;
    std::chrono::milliseconds m_esperaNotas {1500};
    std::function<QCoro::Task<>()> m_recargarIa;

    // Revision marks and suggestions (private part).
    // A service operation, given a client and the script's code, that answers a script code.
    using OperacionOtro
        = std::function<QCoro::Task<QString>(const ClienteAPI &, const QString &codigo)>;
    // Flushes, then runs the operation; none after a failure (see `aviso`).
    QCoro::Task<std::optional<QString>> abrirOtro(OperacionOtro operacion);
    void subirVersionRevision();
    // A resolved proposal and whether it was accepted.
    using Resolucion = std::pair<QJsonObject, bool>;
    void aplicarResueltas(QList<Renglon> lineas, const QList<Resolucion> &resueltas);

    // Script file actions (private part).
    // True for a local script, whose code must never reach the service: the notice says why.
    bool rechazarLocal();
    // A service action on the script once every change has reached the service; it gets a client
    // and the script's code, and its failure becomes the notice. False when the script is local,
    // the session went away or the action failed.
    using AccionServicio = std::function<QCoro::Task<>(const ClienteAPI &, const QString &)>;
    QCoro::Task<bool> trasVolcar(AccionServicio accion);
    // Renames a local script's file; `nombre` is already trimmed and differs from the title.
    QCoro::Task<bool> renombrarArchivo(QString nombre);

    QString m_codigo;
    Estado m_estado;
    QString m_titulo;
    QString m_autor;
    QString m_numeroTratamiento;
    std::optional<int> m_duracionMinutos;
    QJsonValue m_formato = QJsonValue::Null;
    std::optional<QString> m_colorRevision;
    bool m_revisionPausada = false;
    QList<QJsonObject> m_baseRevision;
    std::optional<QString> m_encabezadoRevision;
    int m_versionRevision = 0;
    int m_versionDesglose = 0;
    mutable std::optional<QList<QJsonObject>> m_catalogo;
    std::optional<QString> m_siguienteColor;
    bool m_planRevisionesColor = false;
    bool m_hayRevisionesAnteriores = false;
    std::optional<QJsonObject> m_revisionBloqueada;
    // The lines as the last edit left them, for the next edit made while revisions are paused;
    // turned into records (`foto`) only when that edit comes.
    std::optional<QList<Renglon>> m_fotoRevision;
    QJsonValue m_tipoProyecto = QJsonValue::Null;
    bool m_soloLectura = true;
    bool m_puedeComentar = false;
    QString m_rol;
    std::optional<Usuario> m_usuario;
    std::optional<Dueno> m_dueno;
    EnVivoGuion *m_enVivo;
    BibliotecaEstructuras *m_estructuras;
    Nexvia *m_nexvia;
    Corvalis *m_corvalis;
    ProduccionGuion *m_produccion;
    // The suspended wait of the poll loop; resuming it wakes the loop early.
    std::coroutine_handle<> m_sondearYa;
    // A wait already taken off `m_sondearYa` whose resumption is queued on the event loop.
    std::coroutine_handle<> m_despertarPendiente;
    // Ends the current poll wait; armed again for each wait.
    Temporizador *m_esperaSondeo = nullptr;
    bool m_sinConexion = false;
    std::optional<QByteArray> m_respuestaGuion;
    // The pending write of the offline copy.
    Temporizador *m_copiaLocal = nullptr;
    QStringList m_diccionario;
    QList<Renglon> m_renglones;
    int m_versionRemota = 0;
    bool m_sinEnviar = false;
    ConfiguracionGuion m_configuracion;
    QJsonObject m_datosConfiguracion;
    int m_versionConfiguracion = 0;
    int m_versionReparto = 0;
    std::optional<QString> m_aviso;
    bool m_importandoPdf = false;
    bool m_importando = false;
    std::function<void()> m_vaciarEditor;
    std::function<void()> m_mostrarEnEditor;
    // This script's document in the collaboration core, closed when it is let go.
    std::optional<DocumentoNucleo> m_documento;
    // The updates the service has not accepted yet, with the base and generation they go with.
    ColaColaboracion m_cola;
    // Set by the first `cerrar`: a session is closed once. A File action may close it before its
    // window does, and the window's own close must not write the file again (a script just moved
    // to the trash would come back).
    bool m_cerrada = false;
    bool m_enviando = false;
    int m_confirmados = 0;
    bool m_sinAccesoServidor = false;
    bool m_forzarRecarga = false;
    bool m_regenerado = false;
    // The poll loop running now; cancelling it marks its ticket.
    std::shared_ptr<FichaSondeo> m_sondeo;
    bool m_cambiosLocales = false;
    // The writes of the offline copy asked for, and the newest whose outcome `falloArchivo`
    // tells.
    quint64 m_copiasPedidas = 0;
    quint64 m_copiaAnotada = 0;
    std::optional<QString> m_falloArchivo;
    LogoReportes m_logoReportes;
    Disponibilidad m_disponibilidad;
    // Refreshes of the availability as they start, and the latest one whose reply was adopted.
    quint64 m_refrescosIniciados = 0;
    quint64 m_refrescoAdoptado = 0;
    std::function<void(const QStringList &)> m_avisoOrtografia;
    std::optional<QString> m_avisoCambio;
    std::optional<QString> m_revisionNueva;
    std::optional<QString> m_autorRevisionNueva;
    bool m_compartido = false;

    // The current lines are not in the core yet: the core failed to take the last edit. Until
    // it takes them, the session offers them again.
    bool m_edicionSinNucleo = false;
    // The next hand-back to the core goes on with the newest own step (see `editar`).
    bool m_seguirPaso = false;
    // The text view's edits that lead from the core's lines to the current ones, until the core
    // takes them: a retry offers them again, with what was typed since appended.
    EdicionesTexto m_edicionesSinNucleo;
    // The version of the document those edits were made on.
    std::optional<qint64> m_versionSinNucleo;
    InsertadosAjenos m_insertadosAjenos;
    std::optional<QPair<QString, int>> m_lugarHistorial;
    QString m_falloEdicion;
    QTimer *m_reintentoEdicion;
    EsperasSondeo m_esperas;
};
