#pragma once

#include "colaboracion/ErrorJS.h"
#include "colaboracion/InsertadosAjenos.h"
#include "modelo/ZonaEditada.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

struct ActualizacionRemota;

// The host of the collaboration core `colaboracion.js`: one JavaScriptCore context with its own
// virtual machine in which the core keeps every open document. Each operation encodes its
// arguments, calls one function of the core's global `Nucleo` by name and reads the answer.
//
// Calls are synchronous and made from the GUI thread only, one at a time: the host takes no lock.
// Documents are named by the whole-number handle that `abrir` gives; states and updates are the
// core's opaque Base64 texts.
class NucleoColaboracion
{
public:
    // Words added and removed since the writing-activity baseline, and the lines concerned.
    struct Cambio
    {
        std::int64_t agregadas = 0;
        std::int64_t borradas = 0;
        QStringList ids;
        bool operator==(const Cambio &) const = default;
    };

    // One piece of a character-level difference: "igual", "borrado" or "agregado".
    struct Pieza
    {
        QString tipo;
        QString texto;
        bool operator==(const Pieza &) const = default;
    };

    struct ImportacionPdf
    {
        QByteArray elementos; // JSON list of element records
        QStringList avisos;
    };

    // Loads the core from the resource ":/colaboracion/colaboracion.js". Throws ErrorJS when it
    // cannot be read or evaluated, or defines no object "Nucleo".
    NucleoColaboracion();
    // Loads another script in its place; for tests, which load a small stub core.
    NucleoColaboracion(const QByteArray &codigo, const QString &urlFuente);
    ~NucleoColaboracion();
    NucleoColaboracion(const NucleoColaboracion &) = delete;
    NucleoColaboracion &operator=(const NucleoColaboracion &) = delete;

    // The one host of the process, created on first need. When that creation fails the process
    // has no host for good: it is never tried again, and this gives nullptr.
    static NucleoColaboracion *compartido();
    // As `compartido`, but throws ErrorJS "No se pudo cargar el núcleo" when there is no host.
    static NucleoColaboracion &compartidoOError();

    // Returns to the system the memory the engine's allocator holds free. Opening a long script
    // frees megabytes of the engine's garbage, which its allocator keeps until its own rounds
    // (a few hundred milliseconds later): what the window then lays out and paints comes on top
    // of it, and the peak of the session with it. A few milliseconds; nothing where the engine
    // offers no such call.
    static void devolverMemoriaLibre();

    // Document operations.
    QString semilla(const QByteArray &elementos, const QByteArray &catalogo);
    std::optional<QString> semilla(const QByteArray &respuesta);
    int abrir(const QString &estado, const QStringList &actualizaciones);
    int abrir(const QString &estado, const QList<ActualizacionRemota> &remotas);
    // `abrir(semilla(elementos, catalogo), {})` in one call, without the state crossing over.
    int abrirSemilla(const QByteArray &elementos, const QByteArray &catalogo);
    QByteArray contenido(const QString &estado, const QStringList &actualizaciones);
    QByteArray contenido(int documento);
    std::optional<QString> editar(int documento, const QByteArray &elementos);
    // As above; `zonas` says where in each line the user typed, stretch by stretch (lines
    // without one, and an empty map, keep the plain difference).
    std::optional<QString> editar(int documento, const QByteArray &elementos,
                                  const ZonasEditadas &zonas);
    // As above; `ediciones` are the text view's edits that lead to `elementos`, as JSON (see
    // `EdicionesTexto::json`), "" when it does not know them: the core applies them as they are
    // and compares lines only where they do not lead there.
    // `version`: the version of the document (`version`) the edits were made on, when the caller
    // knows it. The core takes no other. One that differs is a fault of the road that let the
    // view fall behind: a test program stops at it (`DRAVELIN_VERSION_ESTRICTA=1`, which every
    // test program sets); otherwise it is logged and the edits go as safely as the core can,
    // never removing text the writer did not see (`editarFueraDeVersion` in the core).
    std::optional<QString> editar(int documento, const QByteArray &elementos,
                                  const ZonasEditadas &zonas, const QByteArray &ediciones,
                                  std::optional<qint64> version = std::nullopt);
    // The version of `documento`: every change of it, of any origin, raises it.
    qint64 version(int documento);
    // Whether an edit of `documento` went in as one made on another version since the last call
    // (a release build's survival of that fault, see `editar`): the lines it was given are then
    // not what the document holds, and the caller reads them back.
    bool tomarFueraDeVersion(int documento);
    // What other writers' merged updates put into `documento` since the last call and is still
    // there: for each line id, the stretches of its text (offset, length), in order. A view keeps
    // them out of a selection its writer made before they came.
    InsertadosAjenos insertadosAjenos(int documento);
    // `editar` whose change joins the newest step of the own history (one undo takes back both);
    // a step of its own when the history has none. `ediciones` and `version` as for `editar`.
    std::optional<QString> editarEnPaso(int documento, const QByteArray &elementos,
                                        const QByteArray &ediciones = {},
                                        std::optional<qint64> version = std::nullopt);
    std::optional<QString> deshacer(int documento);
    std::optional<QString> rehacer(int documento);
    // Where the caret goes after the last `deshacer` or `rehacer`, as the core says it: JSON
    // {"id": line id, "desde": UTF-16 offset in its text}, at the end of the text that step
    // brought back or where it took text away; "null" when the step changed no text.
    QByteArray lugarHistorial(int documento);
    // Empties the document's own history: nothing before this point can be undone or redone.
    void olvidarHistorial(int documento);
    // The next `editar` of `documento` goes on with the newest own step (one undo takes both
    // back) while that step is still the newest thing the history did.
    void seguirPaso(int documento);
    // The marks of the own history's steps, oldest first: those that can be undone and those that
    // can be redone. A mark names one step from when it is made until the document closes.
    struct MarcasHistorial
    {
        QList<qint64> deshacer;
        QList<qint64> rehacer;
    };
    MarcasHistorial marcasHistorial(int documento);
    // `ediciones` as for `editar`: the import's lines as edits against the document's.
    std::optional<QString> reemplazar(int documento, const QByteArray &elementos,
                                      const std::optional<QByteArray> &catalogo,
                                      const QByteArray &ediciones = {});
    std::optional<QString> editarDesglose(int documento, const QByteArray &elementos,
                                          const QJsonArray &catalogo);
    std::optional<QString> editarReparto(int documento, const QJsonArray &cambios);
    QByteArray aplicar(int documento, const QString &actualizacion);
    std::optional<QByteArray> aplicar(int documento, const ActualizacionRemota &remota);
    // The update that the document made by itself while merging (yjs's formatting clean-ups
    // after remote text) and nobody has sent yet; nullopt when there is none. Whoever merges into
    // a document that others share sends it like an edit.
    std::optional<QString> propiasPendientes(int documento);
    QString estado(int documento);
    // The bytes whose Base64 text `estado` answers, without making that text: a long script's
    // state crosses as one copy of its bytes, and whoever needs the text encodes it where it
    // pleases (the offline copy, on its writer's thread).
    QByteArray estadoBinario(int documento);
    void cerrar(int documento) noexcept;
    QByteArray cuerpoGuardar(int documento, std::optional<std::int64_t> base);
    QString exportar(int documento, const QString &formato, const QByteArray &datos, bool completo);
    QJsonValue revision(const QString &operacion, const QJsonArray &argumentos);
    std::optional<QByteArray> tramos(const QString &html);
    std::optional<QString> html(const QByteArray &tramos);
    QMap<QString, QString> textosPortada(const QByteArray &configuracion,
                                         const std::optional<QString> &formato,
                                         const std::optional<QString> &tipo);
    ImportacionPdf importarPdf(const QByteArray &paginas);
    void escrituraAdoptar(int documento);
    Cambio escrituraConfirmar(int documento);
    QString idNuevo();

    // Analyses and reports.
    QJsonObject estadisticas(int documento, const QJsonArray &filas);
    QString estadisticasPdf(int documento, const QJsonArray &filas, const QStringList &secciones,
                            const QJsonObject &imagenes);
    QList<QJsonObject> personajes(int documento, const QJsonArray &filas, bool soloLosQueAparecen);
    QJsonObject configuracionPersonajes(const std::optional<QJsonObject> &guardada);
    QJsonObject compararPersonajes(int documento, const QJsonArray &filas,
                                   const QStringList &nombres, const QString &modo,
                                   const std::optional<QJsonObject> &carril,
                                   bool soloLosQueAparecen);
    QString personajesPdf(int documento, const QJsonArray &filas,
                          const std::optional<QJsonObject> &configuracion,
                          const QStringList &nombres, const QJsonObject &incluir,
                          const std::optional<QJsonObject> &carril, bool soloLosQueAparecen);
    QJsonObject accionCorvalis(int documento, const QJsonObject &accion,
                               const QJsonObject &configuracion);
    QJsonObject reemplazarConVersion(int documento, const QJsonObject &reescritura,
                                     std::int64_t indice);
    QJsonObject notasDiagnostico(int documento, const QJsonObject &diagnostico,
                                 const QString &pregunta);
    QJsonObject notasTemporada(int documento, const QJsonObject &temporada,
                               const QStringList &agregar, bool archivar, const QString &prefijo,
                               const QString &pregunta);
    QJsonObject notasPorRevisar(int documento, const QStringList &cambiadas);
    std::int64_t aparicionesPersonaje(int documento, const QString &nombre);
    QJsonObject lectura(int documento, const QJsonObject &opciones,
                        const std::optional<QString> &desde, const QString &idioma);
    QJsonObject vocesLectura(const QJsonArray &personajes, const QJsonArray &voces,
                             const QString &idioma, const QJsonObject &previas, bool soloLocales);
    QList<Pieza> diferenciaCaracteres(const QString &a, const QString &b);

private:
    // The host's tests reach the calling routine directly, with a stub core.
    friend class tst_NucleoColaboracion;
    // The turn's tests read what the record of steps cost a document (`cuentasMigracion`).
    friend class tst_MigracionNucleo;
    // The core's tests hand it edits of another version directly, past the host's check.
    friend class tst_ColaboracionJs;

    // One argument of a call: JavaScript null, a boolean, a number or a string (a QByteArray is a
    // string already in UTF-8: large JSON texts skip a round trip through QString).
    using Argumento = std::variant<std::nullptr_t, bool, std::int64_t, QString, QByteArray>;

    // Calls `Nucleo[nombre]` and answers String(result) as UTF-8; throws ErrorJS with
    // String(exception) when the core throws.
    QByteArray llamar(const char *nombre, const QList<Argumento> &argumentos);
    QString texto(const char *nombre, const QList<Argumento> &argumentos);
    QByteArray leerContenido(int documento, const char *entera, const QList<Argumento> &argumentos);
    std::optional<QString> textoOpcional(const char *nombre, const QList<Argumento> &argumentos);
    std::optional<QString> editarEnVersion(int documento, const QByteArray &elementos,
                                           const ZonasEditadas &zonas, const QByteArray &ediciones,
                                           std::optional<qint64> version);
    // What follows the core's refusal (`error`) of the edits of `nombre` as made on another
    // version than `version`: a test program stops; otherwise the fault is logged and the lines
    // go as the core places them safely.
    std::optional<QString> fueraDeVersion(int documento, const char *nombre, const ErrorJS &error,
                                          const QByteArray &elementos, const QByteArray &ediciones,
                                          std::optional<qint64> version);

    struct Privado;
    std::unique_ptr<Privado> d;
};
