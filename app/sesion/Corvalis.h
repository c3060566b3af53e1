#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QJsonValue;
class SesionGuion;
class Temporizador;

// The AI consultant of one script. Its state lives on the service: one GET of
// "guiones/<code>/corvalis" answers the whole reply record (`cv`), which every successful load
// replaces; between loads the requests edit it locally. The script's session owns one
// (`SesionGuion::corvalis()`) and gives it itself, held weakly; what the consultant asks of the
// editor window that shows it (the caret, the scene rows, a notice) goes through the window's
// `Corvalis::Ventana`, which the window's panel controller lends it; the window shows the panel,
// and its start-up reopens the consultant when the script's stored flag says it was left open.
//
// Every observed field emits its signal when its value changes; `sesion`, the window, the reload
// timer and the changed-scenes signature are not observed. The accessors over `cv` are computed
// on each read: a missing key or a value of another type reads as the accessor's empty value.
// Main thread only.
//
// Loading, the note flows, the reload schedule and consent are in CorvalisCarga.cpp.
class Corvalis : public QObject
{
    Q_OBJECT

public:
    // A passage of the script attached to the next message, and its scene heading's line id.
    struct Seleccion
    {
        QString texto;
        std::optional<QString> escenaId;

        bool operator==(const Seleccion &) const = default;
    };
    // The pending rewrite request.
    struct Pedido
    {
        QString tipo;
        QJsonObject pasaje;
        QStringList etiquetas;
        std::optional<qint64> sobre;
        QString previas;

        bool operator==(const Pedido &) const = default;
    };
    // The text of one answer streamed so far; `seq` is the last piece appended (0 before the
    // first), and a piece out of order marks it `roto` for good.
    struct Vivo
    {
        QString texto;
        qint64 seq = 0;
        bool roto = false;

        bool operator==(const Vivo &) const = default;
    };
    // The streamed answers by message id.
    using Vivos = QHash<qint64, Vivo>;
    // What the live stream holds at most, so that a stream that never ends can neither fill the
    // memory nor stall the window, which lays the whole text out again for each piece. An
    // answer runs to a few thousand characters: a text of 200,000 (some sixty pages) is cut off
    // as a broken one is, and the load that ends the answer brings its text. The service writes
    // one answer per conversation at a time: past 16 open answers a new one is not followed,
    // and it waits for its load as well.
    static constexpr qsizetype textoEnVivoMaximo = 200'000;
    static constexpr qsizetype respuestasEnVivoMaximas = 16;
    // Season findings already written as notes, and those that can go on a scene.
    struct NotasTemporada
    {
        QSet<QString> ya;
        QSet<QString> conEscena;

        bool operator==(const NotasTemporada &) const = default;
    };

    // The user defaults of one script, followed by its code.
    static constexpr QLatin1String clavePanel {"tl.ia.corvalis.abierto."};
    static constexpr QLatin1String claveDescartados {"tl.ia.corvalis.cambios_descartados."};
    // The user defaults' levels chosen per mode, for every script.
    static constexpr QLatin1String claveNiveles {"tl.ia.corvalis.niveles"};

    explicit Corvalis(QObject *padre = nullptr);
    ~Corvalis() override;

Q_SIGNALS:
    void modoCambiado();
    void cvCambiado();
    void textoCambiado();
    void seleccionCambiada();
    void pedidoCambiado();
    void aceptoCambiado();
    void enviandoCambiado();
    void vivoCambiado();
    void conversacionesCambiadas();
    void cambiosDescartadosCambiado();
    void buscandoCambiado();
    void busquedaCambiada();
    void coincidenciaCambiada();
    void datosCerradosCambiado();
    void notasTemporadaCambiadas();

public:
    // The compose box's mode: "diagnostico", "ideas" or "chat".
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(Corvalis, QString, modo, QStringLiteral("diagnostico"),
                                         &Corvalis::modoCambiado)
    // The reply record; nothing until the first successful load.
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, std::optional<QJsonObject>, cv, &Corvalis::cvCambiado)
    // The text being composed.
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, QString, texto, &Corvalis::textoCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, std::optional<Seleccion>, seleccion,
                               &Corvalis::seleccionCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, std::optional<Pedido>, pedido, &Corvalis::pedidoCambiado)
    // The consent checkbox shown before the first request.
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, bool, acepto, &Corvalis::aceptoCambiado)
    // A request is in flight.
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, bool, enviando, &Corvalis::enviandoCambiado)
    // The answers being streamed, by message id.
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, Vivos, vivo, &Corvalis::vivoCambiado)
    // The user's conversations about this script; nothing until they are listed.
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, std::optional<QList<QJsonObject>>, conversaciones,
                               &Corvalis::conversacionesCambiadas)
    // The changed-scenes signature the user dismissed.
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, QString, cambiosDescartados,
                               &Corvalis::cambiosDescartadosCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, bool, buscando, &Corvalis::buscandoCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, QString, busqueda, &Corvalis::busquedaCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, int, coincidencia, &Corvalis::coincidenciaCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, bool, datosCerrados, &Corvalis::datosCerradosCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Corvalis, NotasTemporada, notasTemporada,
                               &Corvalis::notasTemporadaCambiadas)

    // What the consultant asks of the editor window that shows it. Only the panel controller of
    // that window implements it, and it withdraws itself before it goes.
    class Ventana
    {
    public:
        virtual ~Ventana() = default;
        // The line id of the heading of the scene the caret is in, if any.
        virtual std::optional<QString> escenaDelCursor() const = 0;
        // The editor's scene rows as records; reading them hands the editor's pending text over
        // first. None without the rows.
        virtual std::optional<QList<QJsonObject>> filasIndice() = 0;
        // The script's page count as the window lays it out.
        virtual int paginas() const = 0;
        // Puts the caret on the line `id`.
        virtual void ir(const QString &id) = 0;
        // A brief notice in the window.
        virtual void avisar(const QString &texto) = 0;
        // Shows or hides the consultant's panel beside the script; whether it shows.
        virtual void mostrarPanel(bool visible) = 0;
        virtual bool panelMostrado() const = 0;
        // Takes away the list of earlier conversations laid over the panel.
        virtual void cerrarArchivo() = 0;
    };

    // Set by the session that owns it; while it is missing, what needs it does nothing.
    QPointer<SesionGuion> sesion;
    // The window that shows the consultant, or none (`ventana` null): what needs a window then
    // does nothing.
    void usarVentana(Ventana *ventana) { m_ventana = ventana; }
    Ventana *ventana() const { return m_ventana; }

    // Reads of `cv`.
    QList<QJsonObject> mensajes() const;
    // The messages whose "id" is `id` as `id` reads it, in order.
    QList<QJsonObject> mensajesConId(qint64 id) const;
    QList<QJsonObject> memorias() const;
    std::optional<QJsonObject> diagnostico() const;
    std::optional<QJsonObject> enCurso() const;
    std::optional<QJsonObject> temporada() const;
    // Some message is still being written.
    bool pendiente() const;
    // The record says so, else the session's assistant does; false without either.
    bool consentido() const;

    // Opens the consultant: has its window show the panel, stores the script's flag under
    // `clavePanel`, attaches `pasaje` (nothing keeps the one attached before), hands everything
    // typed so far to the service, loads, and picks the mode.
    QCoro::Task<> abrir(std::optional<Seleccion> pasaje = std::nullopt);
    // Closes the consultant: has its window hide the panel, forgets the stored flag and stops a
    // scheduled reload.
    void cerrar();
    // Puts the caret on the scene heading whose number (its assigned one, else its ordinal) is
    // `numero`, in any letter case; nothing when none is.
    void irAEscena(const QString &numero);
    // Opens `valor` in the browser when it is the text of an address of the service; any other
    // value is ignored.
    static void abrirEnLaWeb(const QJsonValue &valor);
    // An id of a message, conversation, diagnosis or memory: a whole number; a text or a
    // fraction is none.
    static std::optional<qint64> id(const QJsonValue &valor);

    // Loads the reply record and runs the note flows; schedules the next load while something
    // is in progress and the panel is open.
    QCoro::Task<> cargar();

    // How long an analysis may stay where it is. A service that took an analysis and never
    // finishes it, or that stops answering while it runs, would keep the panel on its progress
    // for good: once the analysis has been seen unchanged for this long, whatever the loads did
    // meanwhile (answered, failed, or still wait for an answer), the consultant stops waiting and
    // shows it as failed, with the reason, until a load finds it moving again. The reason is
    // `textoAnalisisDetenido()` when the latest load was answered, else
    // `textoAnalisisSinServicio()`. The wait runs on the desktop's clock
    // (`Escritorio::temporizador`), as a window's other waits on the service do.
    static constexpr std::chrono::minutes esperaAnalisis {5};
    static QString textoAnalisisDetenido();
    static QString textoAnalisisSinServicio();

    // One event of the consultant's live channel (CorvalisEnVivo.cpp): a piece of an answer
    // being written, its restart, or its end, which starts a load of its own. Events of another
    // script, or without a whole "mensajeId" and a text "tipo", are dropped; so is everything
    // without a session.
    void recibirEnVivo(const QJsonObject &evento);

    // Requests (CorvalisPeticiones.cpp). Each is one POST whose effect the reload after it
    // brings; a refusal is shown as an alert, and the reload runs all the same. `enviando` is
    // up from before consent is asked until that reload is over, and a request finds it up is
    // dropped.
    //
    // A chat message: `dado`, else the compose text (and without `dado`, a pending rewrite goes
    // instead). Nothing blank is sent, nor anything while an answer is being written.
    QCoro::Task<> enviar(std::optional<QString> dado = std::nullopt);
    // An analysis of the whole script ("completo") or of the scenes changed since the last one
    // ("cambiadas"), once the service holds everything typed.
    QCoro::Task<> diagnosticar(QString alcance);
    // The same for an analysis that failed, asked for again from its card: the request goes only
    // if, once the service holds everything typed, the record still shows a failed analysis
    // (an "error" and none under way). An analysis given up on that the loads meanwhile found
    // moving again, or finished, is the one asked for: a second one would run beside it, and
    // its findings would become notes twice.
    QCoro::Task<> volverAPedir(QString alcance);
    // Prepares a rewrite of `pasaje` ("reescribir", "desarrollar" or "condensar") and opens the
    // panel; nothing is sent until the writer sends it.
    QCoro::Task<> reescribir(QString tipo, QJsonObject pasaje);
    // Sends the pending rewrite, with the compose text among its instructions when `conTexto`.
    QCoro::Task<> enviarReescritura(bool conTexto);
    // The levels the service offers for a kind of work ("diagnostico", "ideas", "chat").
    QList<QJsonObject> niveles(const QString &trabajo) const;
    // The level a request of that kind carries: the writer's choice while it is offered, else
    // the first recommended, else "estandar".
    QString nivel(const QString &trabajo) const;
    // Remembers `clave` for the current mode's kind of work; in diagnosis mode, for the analysis
    // as well.
    void elegirNivel(const QString &clave);

    // Conversations (CorvalisConversaciones.cpp); every failure is silent.
    //
    // Lists them into `conversaciones`: nothing while it loads, empty when it cannot.
    QCoro::Task<> cargarConversaciones();
    // Starts a new one, which becomes current.
    QCoro::Task<> nuevaConversacion();
    // Makes the conversation of `resumen` current; the current one only closes the archive.
    QCoro::Task<> abrirConversacion(QJsonObject resumen);
    // Deletes the conversation of `resumen` once the writer confirms it.
    QCoro::Task<> eliminarConversacion(QJsonObject resumen);

    // The key of the analysis level chosen per mode ("diagnostico", "ideas", "chat"), from the
    // user defaults; none unless they hold a map of texts to texts (CorvalisContexto.cpp).
    static QMap<QString, QString> elegidos();

    // The reload timer, owned from now on: a test drives its own instead of the clock's.
    void usarTemporizador(Temporizador *temporizador);

    // Applying proposals (CorvalisAplicar.cpp). The collaboration core changes its document as
    // one undoable step; the session adopts that as an edit the writer's word count leaves out.
    // A proposal is resolved only once its change succeeded.
    //
    // The action of the answer `m` ("datos"."accion"): a notice when done, an alert when refused or
    // failed. Nothing without a session, its document or the core, or while `enviando`, which is
    // up from the core's call until every road out of it ends.
    QCoro::Task<> aplicar(QJsonObject m);
    // Replaces the passage of the rewrite of `m` with its version at `indice`. Unlike
    // `aplicar`, it neither needs nor raises `enviando`.
    QCoro::Task<> reemplazar(QJsonObject m, qint64 indice);
    // Asks again for the rewrite of `m`: the request waits in the compose box for the
    // writer's instructions when `indicacion` is none, and goes at once otherwise ("" adds no
    // label).
    QCoro::Task<> afinar(QJsonObject m, std::optional<QString> indicacion);
    // The text of a result of the core's action or replacement, for a notice or an alert alike.
    static QString mensaje(const QJsonObject &resultado);
    // What an action the core leaves to the application changes: the script's settings and
    // running time for a structure, the library for a new one, else the title. The text that
    // says what changed; throws the failure, and for a kind it does not know or a blank title,
    // "No sé hacer eso.".
    QCoro::Task<QString> efecto(QJsonObject accion, QPointer<SesionGuion> deLaVentana);
    // The diagnosis id and its changed, new and deleted scenes as one text: "41:a1,b2|". Empty
    // without a diagnosis or its changes.
    QString firmaCambios() const;
    // The changed-scenes card stays hidden until the signature differs from the one now.
    void descartarCambios();

    // What the project sheet and the script tell of the project (CorvalisDatos.cpp).
    //
    // The user defaults' flag that the writer closed the project data form for a script,
    // followed by its code.
    static constexpr QLatin1String claveDatosCerrados {"tl.ia.corvalis.datos_cerrados."};
    // `m` is the conversation's first finished answer: the first message of the consultant in
    // state "listo" has the same numeric id, or neither has one.
    bool esPrimeraRespuesta(const QJsonObject &m) const;
    // The project data form still has something to ask: it was not closed (here, or for the
    // script) and the format, the running time, the genres or a series' episodes are unknown.
    bool faltanDatos() const;
    // The values the sheet knows from the script itself; empty without them.
    QJsonObject delGuion() const;
    bool formatoConocido() const;
    bool duracionConocida() const;
    // A series, a "Miniserie" or a "serie web" alike.
    bool esSerie() const;
    // The sheet's genres, in its order, without blanks around them; duplicates stay.
    QStringList generos() const;

private:
    friend class tst_Corvalis;
    friend class tst_CorvalisCarga;
    friend class tst_CorvalisEnVivo;
    friend class tst_CorvalisContexto;
    friend class tst_CorvalisAplicar;

    // Applies `cambio` (a callable taking `Vivos &` and answering whether it changed it) to the
    // streamed answers in place, and notifies when it did.
    template<typename Cambio>
    void cambiarVivos(Cambio cambio);

    // The script's code, empty without a session.
    QString codigo() const;
    // "guiones/<code>/corvalis", below which every request of the consultant goes.
    QString ruta() const;
    // The mode the last user message without a passage was sent in (else the last user
    // message's), else "ideas" for an almost empty script, else "diagnostico".
    QString modoElegido() const;

    // Replaces the scheduled reload with one after `segundos`; none while the panel is closed.
    void programarSondeo(double segundos);
    // True when the user has consented, or does now through the consent checkbox; otherwise an
    // alert says why not and nothing may be sent.
    QCoro::Task<bool> consentir();
    // The two note flows of a loaded diagnosis, through the collaboration core.
    QCoro::Task<> notasDelDiagnostico(QPointer<SesionGuion> deLaVentana);
    void notasDeCambios(SesionGuion &deLaVentana);

    // False for a local script: its code is a path on this machine, which never goes into a
    // request.
    bool paraElServicio() const;
    // POSTs `cuerpo` to the consultant's path followed by `subruta`; the failure's description,
    // nothing when it was answered.
    QCoro::Task<std::optional<QString>> pedir(QString subruta, std::optional<QJsonObject> cuerpo);
    // `diagnosticar`, and `volverAPedir` when `otraVez`.
    QCoro::Task<> analizar(QString alcance, bool otraVez);
    // The record shows an analysis that failed, and none under way.
    bool analisisFallido() const;

    // The script's statistics for a request, from one reading of the editor's scene rows and
    // the collaboration core (CorvalisContexto.cpp); empty when the window, the session, its
    // document, the core or the rows are missing, or the core fails.
    QJsonObject estadisticas();

    // The core made the change: its "ok" is the Boolean true, nothing else (not the text "true").
    static bool hecho(const QJsonObject &resultado);
    // Before the core changes its document for an action or a replacement, the writer's words
    // so far are counted; after, the change goes into the session as an edit and the new text
    // becomes the baseline, so the consultant's words never count as the writer's.
    static void contarLoEscrito(SesionGuion &deLaVentana);
    static void adoptarCambio(SesionGuion &deLaVentana, const QJsonObject &resultado);

    Ventana *m_ventana = nullptr;
    Temporizador *m_sondeo = nullptr;
    // The diagnosis id and changed scenes of the last changed-scenes flow.
    QString m_notasMarcadas;
    // Loads are numbered as they start; a reply to one older than the last adopted is stale.
    quint64 m_cargasIniciadas = 0;
    quint64 m_cargaAdoptada = 0;
    // Diagnoses whose notes the core refused: asking again each load would fail the same way.
    QSet<qint64> m_diagnosticosRechazados;

    // The bound on a running analysis, which every load checks (`esperaAnalisis`): its progress
    // record as last seen, the wait since it was seen so, and the progress it was given up at.
    void vigilarAnalisis();
    // The wait ran out: the analysis is given up on at once, and the service asked once more.
    void vencerAnalisis();
    // Shows the running analysis of the record as failed, with `motivo`, in place of its
    // progress.
    void dejarAnalisis(const QString &motivo);
    std::unique_ptr<Temporizador> m_esperaAnalisis;
    QString m_progresoAnalisis;
    QString m_analisisDejado;

    // Findings, votes, season notes and resolved proposals (CorvalisHallazgos.cpp).
public:
    // The findings of the diagnosis whose scenes are still in the script (false), or those whose
    // scenes are all gone (true), in the diagnosis' order, each with "porRevisar": one of its
    // scenes changed since the analysis. Read against the session's lines on every call.
    QList<QJsonObject> hallazgos(bool archivados) const;
    // Thumb up (1) or down (-1) on a finding of the diagnosis; the same thumb again withdraws the
    // vote. The record changes at once; the service's answer is not waited for.
    QCoro::Task<> votar(QJsonObject hallazgo, int voto);
    // The season diagnosis' findings that are objects.
    QList<QJsonObject> hallazgosTemporada() const;
    // A season finding's key: its "id" as text ("" when it has none that can be one).
    static QString claveTemporada(const QJsonObject &hallazgo);
    // The season finding can still be written as a note on its scene.
    bool puedeSerNota(const QJsonObject &hallazgo) const;
    // Writes `agregar` (season findings) as notes through the core, keeps the season's notes in
    // step with it, and refreshes `notasTemporada`. Every load runs it with none.
    void notasDeTemporada(const QList<QJsonObject> &agregar);
    // Records that the proposal `clave` of `mensaje` was dealt with: in the record at once, then
    // on the service.
    QCoro::Task<> resolver(QJsonObject mensaje, QString clave);
    // Whether the proposal `clave` of `mensaje` (as passed in) was dealt with, or is on its way to
    // the service.
    bool resuelta(const QJsonObject &mensaje, const QString &clave) const;

private:
    // A resolved proposal the service has not yet acknowledged.
    struct Resolucion
    {
        qint64 mensaje;
        QString clave;

        bool operator==(const Resolucion &) const = default;
    };
    friend size_t qHash(const Resolucion &resolucion, size_t semilla = 0)
    {
        return qHashMulti(semilla, resolucion.mensaje, resolucion.clave);
    }
    // Sends again each unacknowledged resolution that the loaded record still lacks; forgets
    // those it lists.
    void reenviarResoluciones();
    QCoro::Task<> enviarResolucion(Resolucion resolucion);
    QSet<Resolucion> m_resolucionesPendientes;
    // Of those, how many requests for each are on their way.
    QHash<Resolucion, int> m_resolucionesEnVuelo;
    // Proposals applied in this window, by the mark of the script's history step that applied
    // them, and those whose step was undone since: these are offered again (their card comes
    // back) until they are applied anew or their step is redone.
    QHash<qint64, Resolucion> m_pasosAplicados;
    QSet<Resolucion> m_deshechas;
    // Remembers the step `antes` did not yet hold as the one that applied `clave` of `mensaje`.
    void recordarPaso(SesionGuion &deLaVentana, std::optional<qint64> antes,
                      const QJsonObject &mensaje, const QString &clave);
    void alMoverHistorial(const QSet<qint64> &deshechos, const QSet<qint64> &rehechos);

    // The project sheet, and the consultant's work carried outside the script: the series
    // bible, a Brivane outline and the Quorix project (CorvalisFicha.cpp). A local script sends
    // none of these requests.
public:
    // The record's "ficha" ("campos", "datos", "origen", "delGuion"); empty without one.
    QJsonObject ficha() const;
    // The sheet's value of `campo` when it is a text, else "".
    QString valorFicha(const QString &campo) const;
    // Saves one field. The reply carries the values and origins of the whole sheet, which
    // replace those in the record; a failure is alerted with its description. No `enviando`:
    // several saves may be on their way at once.
    QCoro::Task<bool> guardarFicha(QString campo, QString valor);
    // Writes `texto` or the moments' synopses into the series bible, once the record says the
    // writer may and, for "episodios", once the writer confirms; then resolves "hito" and reports
    // what was saved and which episodes are missing.
    QCoro::Task<bool> guardarEnBiblia(QJsonObject mensaje, QString tipo, QString texto,
                                      QList<QJsonObject> momentos);
    // Creates a Brivane outline of the moments (after asking, when `confirmar`), resolves
    // `clave`, opens its Tramavista in the browser and says so.
    QCoro::Task<> crearBrivane(QJsonObject mensaje, QList<QJsonObject> momentos, QString titulo,
                               QString clave, bool confirmar);
    // Creates the script's Quorix project, or updates its logline and synopsis, then resolves
    // "accion", opens it in the browser and says so.
    QCoro::Task<> proyecto(QJsonObject mensaje, QString nombre, QString logline, QString sinopsis);

    // The search in the conversation (CorvalisBusqueda.cpp).
public:
    // One entry per occurrence of `busqueda` while `buscando`: the block it lies in, a message as
    // "m" + its id + ":" + its state, the diagnosis as "d" + its id; messages first in order,
    // then the diagnosis, left to right inside each, occurrences never overlapping. Spaces and
    // tabs around the search are dropped; accents and letter case are folded away on both sides.
    // Of a message only its "contenido" is searched; of the diagnosis its summary, the
    // structure's evidence and each finding's title, explanation and question.
    QStringList coincidencias() const;

    // Memories (CorvalisMemorias.cpp): short texts the consultant keeps for all the writer's
    // scripts ("general"), for the script's series ("serie") or for this script ("guion"). Each
    // successful save or delete answers the list that applies here, which replaces the record's.
    //
    // The scopes offered, in order: "general", "serie" and "guion" while the record's "serie" is
    // an object, else "general" and "guion".
    QStringList alcancesMemoria() const;
    // Saves `texto` as given (neither trimmed nor refused when empty) with its scope, replacing
    // memory `id` when there is one; a failure is alerted with its description.
    QCoro::Task<bool> guardarMemoria(QString texto, QString alcance,
                                     std::optional<qint64> id = std::nullopt);
    // Deletes memory `id`; a failure changes nothing and says nothing.
    QCoro::Task<> borrarMemoria(qint64 id);
    // Saves the memory `mensaje` proposes (its "datos"."recuerdo") with `alcance`, else the
    // scope it proposes, else "guion"; "serie" outside a series is "guion". The proposal is
    // resolved once the memory is saved. A message without a proposal does nothing.
    QCoro::Task<> recordar(QJsonObject mensaje, std::optional<QString> alcance = std::nullopt);

private:
    // Each searchable block of the record, its key and its folded text, in order.
    QList<std::pair<QString, QString>> bloquesPlegados() const;
    // The record's searchable blocks, folded once per record, and the last answer, while the
    // search, its flag and the record stay the same.
    struct CacheBusqueda
    {
        std::optional<QJsonObject> registro;
        QList<std::pair<QString, QString>> bloques;
        std::optional<std::pair<QString, bool>> pregunta;
        QStringList coincidencias;
    };
    mutable std::optional<CacheBusqueda> m_cacheBusqueda;
    // The record's messages, and where each id stands among them, read once per record: every
    // view of the timeline reads them on every load.
    struct CacheMensajes
    {
        std::optional<QJsonObject> registro;
        QList<QJsonObject> mensajes;
        QHash<qint64, QList<qsizetype>> porId;
    };
    mutable std::optional<CacheMensajes> m_cacheMensajes;
    const CacheMensajes &cacheMensajes() const;
    // Puts the reply's list of memories in the record, or takes the record's away when the
    // reply has none.
    void tomarMemorias(const QJsonObject &respuesta);
};

// The statistics a consultant request carries, from what the collaboration core computed
// (`NucleoColaboracion::estadisticas`), the editor's scene rows as records and its page count:
// "paginas", "escenas", "octavos", "palabrasAccion", "palabrasDialogo", "porMomento",
// "porIntExt", "personajes" (the first 25, each with "nombre", "palabras" and "escenas"), "sets"
// (always empty), "hallazgos" (the first 10) and "porEscena" (row id -> [page, eighths]). A value
// the core does not give takes its default (0, "", {} or []); a character list with anything but
// records, or a findings list with anything but texts, counts as none.
QJsonObject estadisticasCorvalis(const QJsonObject &delNucleo, const QList<QJsonObject> &filas,
                                 int paginas);
