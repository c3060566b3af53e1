#pragma once

#include "Paginacion.h"
#include "colaboracion/InsertadosAjenos.h"
#include "modelo/EdicionRenglon.h"
#include "modelo/Renglon.h"
#include "modelo/ZonaEditada.h"
#include "produccion/Desglose.h"
#include "texto/EstiloGuion.h"
#include "texto/LecturaRenglones.h"

#include <QClipboard>
#include <QColor>
#include <QGraphicsView>
#include <QHash>
#include <QJsonObject>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <QTextCursor>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

class CajaSugerencias;
class DisposicionGuion;
class QDrag;
class QKeyEvent;
class QMimeData;
class QMenu;
class Lienzo;
class QTextDocument;
class QVariantAnimation;
class TextoGuion;
struct ConfiguracionGuion;

// The script text view: the whole script as one QTextDocument with one block per script line,
// laid out in points by `DisposicionGuion` and shown in a graphics scene that the zoom scales, so
// the text breaks the same way at every magnification.
//
// Each block carries its line's id and type (and the line-level flags) in its block format; runs
// carry their CSS-like format in their character formats (see `EstiloGuion`). What is shown
// differently from what is stored (capitals, omitted headings, night colours, focus dimming) is a
// display decoration; the stored text never changes for display.
//
// Every change that the view makes to its own characters asks `permitirCambio` first, and then
// calls `textoCambiado`. Input events reach the editing operations below through `TextoGuion`,
// which only translates keys, input-method events, clicks, drops and menu choices into them.
class VistaGuion : public QGraphicsView
{
    Q_OBJECT
    // Each stands in for the view's own autocompletion to see what the keys ask of it.
    friend class tst_Autocompletado;
    friend class tst_ReglasEscritura;
    // Each stands in for the platform's drag loop, which the offscreen platform ends at once.
    friend class tst_VistaGuion;
    friend class tst_EditorTexto;
    friend class tst_EdicionesEditor;
    friend class tst_DosVistasConcurrentes;

public:
    struct Rango
    {
        int inicio = 0;
        int largo = 0;

        bool contiene(int posicion) const
        {
            return posicion >= inicio && posicion < inicio + largo;
        }
        bool operator==(const Rango &) const = default;
    };
    struct Escena
    {
        QString id;
        bool enEncabezado = false;

        bool operator==(const Escena &) const = default;
    };
    struct FinalVacio
    {
        QString id;
        QString tipo;

        bool operator==(const FinalVacio &) const = default;
    };
    // Display-only formats that another part of the editor adds to a paragraph (breakdown
    // underlines, suggestions); an empty list when it adds nothing.
    using Decoracion = std::function<QList<QTextLayout::FormatRange>(const QTextBlock &)>;

    explicit VistaGuion(QWidget *padre = nullptr);
    ~VistaGuion() override;

    QTextDocument *documento() const;
    DisposicionGuion *disposicion() const;

    QTextCursor cursor() const;
    void ponerCursor(const QTextCursor &cursor);

    bool editable() const { return m_editable; }
    void ponerEditable(bool editable);

    // 0.15 to 2.5; the pages show at zoom × 4/3 of their size in points (96/72).
    qreal zoom() const { return m_zoom; }
    void ponerZoom(qreal zoom);
    // The narrowest width of the view that shows the sheets whole across with their margins at
    // the zoom: they, the vertical scroll bar beside them and the frame around, in pixels.
    int anchoHojasEnteras() const;

    // The page canvas, once it stands behind the text: it then sizes the scene, draws the sheets
    // and places the text column's top-left corner (scene points).
    void ponerLienzo(Lienzo *lienzo);
    Lienzo *lienzo() const;
    QPointF origenTexto() const;
    void ponerOrigenTexto(const QPointF &origen);

    // The script settings that the text view reads: the continuation labels.
    void ponerConfiguracion(const ConfiguracionGuion &configuracion);

    // Shows the lines (VistaGuionMostrar.cpp): only the paragraphs that differ change, each by the
    // stretch that differs. The caret and the selection stay on the characters they were on,
    // across paragraphs too (see `SeguimientoCaret`): text inserted right at the caret goes
    // before it, a selection keeps to its own text, and a line that moved takes them along.
    // `ajenos`: what other writers' merges put into the lines (`NucleoColaboracion::
    // insertadosAjenos`); while a selection is held it stays out of it (see `huecosVigentes`).
    void mostrar(const QList<Renglon> &renglones,
                 const InsertadosAjenos &ajenos = {});
    // The paragraphs as lines, given the lines last shown or read (see `LecturaRenglones`).
    QList<Renglon> leerRenglones(const QList<Renglon> &anteriores);
    // Where the user typed in each line since the last call (or since `mostrar`), by line id:
    // the stretches of its current text and what each replaced, placed even when an edit
    // spanned lines. Lines whose places were lost (the text known before an edit no longer
    // matching the document, an id met twice) are left out. The call forgets them.
    ZonasEditadas tomarZonasEditadas();
    // The edits made since the last call (or since `mostrar`), oldest first, in line terms (see
    // `EdicionRenglon`); not known once an edit no longer matched the text known before it. The
    // call forgets them and from then on names each line by its paragraph's id, as the lines read
    // back carry them: take them right after `leerRenglones`. Not known in suggestion mode.
    EdicionesTexto tomarEdiciones();
    // Decorates and lays out again the paragraphs that hold these positions.
    void refrescar(const QList<int> &posiciones);
    void refrescarTodo();
    // The same for a change of how the whole text looks (printing on or off): only the
    // paragraphs whose display formats change are laid out again.
    void redecorarTodo();
    // Caret to the start of the line, focus, and the line 24 pt under the top of the view.
    void ir(const QString &id);
    // The same, leaving the keyboard where it is: a list that takes the text to a line keeps
    // its arrow keys and its copy.
    void llevarA(const QString &id);
    // Scrolls so that the top of sheet `hoja` (from 0) stands at the top of the view.
    void irAHoja(int hoja);
    // The scene heading at or above the caret, and whether the caret is on it.
    std::optional<Escena> escenaEnCursor() const;
    // Id and type of the empty last paragraph.
    std::optional<FinalVacio> finalVacio() const;

    // Focus-mode dimming, "escena", "renglon" or none: every paragraph that does not start
    // inside the bright range (`rangoResaltadoEnfoque`, taken when the mode changes) is shown at
    // a quarter of its alpha. The same mode again refreshes nothing.
    void ponerAtenuarEnfoque(const std::optional<QString> &modo);
    const std::optional<QString> &atenuarEnfoque() const { return m_atenuarEnfoque; }
    const std::optional<Rango> &resaltadoEnfoque() const { return m_resaltadoEnfoque; }
    // The range kept bright: the caret's scene (from its heading, or the text's start, to the
    // next heading) for "escena", the caret's paragraph otherwise; nothing with no mode or no
    // text.
    std::optional<Rango> rangoResaltadoEnfoque() const;
    // The rest of focus mode on the view (VistaGuionEnfoque.cpp). `enfoqueActivo` lets Esc reach
    // `alEscape`. `refrescarAtenuado` takes the bright range again and, unless `todo`, lays out
    // only the paragraphs of the old and the new range; the view asks for it through
    // `atenuadoPedido` when the caret leaves its paragraph or the text changes under dimming.
    // `centrarEnVista` adds or removes half a view of room above and below the sheets and, while
    // `renglonCentrado`, scrolls the caret's line to the middle when it is over 2 pt away.
    // `mostrarCursor` scrolls the caret into view.
    bool enfoqueActivo = false;
    void refrescarAtenuado(bool todo);
    void centrarEnVista();
    void mostrarCursor();
    // Keeps the caret's line in view, scrolling no more than needed, now and after every
    // repagination until the user scrolls by hand: an edit, undo or redo moves text under the
    // view, and the sheets it moves settle only once pagination has run. Every edit made
    // through the view arms it; `caretTras` puts the caret at a place of a line (where an undo or
    // redo changed the text, which the view already shows) and arms it too.
    void seguirCursor();
    void caretTras(const QString &id, int desplazamiento);
    // Page Down (`sentido` +1) and Page Up (-1), as in the platform's text editors: the view
    // goes a screen and the caret goes with it, to the same place in the view and the same
    // column (a caret out of view starts from the nearest edge of the view). Where the view
    // cannot go a whole screen the caret still goes one, no further than the first or the last
    // character. `KeepAnchor` extends the selection.
    void pasarPantalla(int sentido, QTextCursor::MoveMode modo);

    // Run formatting of the selection (see `FormatoTramos`).
    void alternarFormato(const QString &propiedad);
    void aplicarFormato(const QString &propiedad, const std::optional<QString> &valor);
    void limpiarFormato();

    // Pagination (see `Paginacion`): debounced after changes that can move text, or now.
    void programarPaginacion();
    int repaginar();
    bool paginasEnOrden() const;
    // Called once a change of [inicio, inicio + largo) is accepted, before it is made.
    void correrCortes(int inicio, int largo, const std::optional<QString> &reemplazo);
    const QMap<int, QList<Paginacion::Corte>> &cortes() const { return m_paginacion->cortes(); }
    const QList<Paginacion::Continuacion> &continuaciones() const
    {
        return m_paginacion->continuaciones();
    }
    // Top of every scene heading, in text order; top and start of every line by id.
    const QList<Paginacion::Escena> &escenas() const { return m_paginacion->escenas(); }
    const QHash<QString, qreal> &posiciones() const { return m_paginacion->posiciones(); }
    const QHash<QString, int> &inicios() const { return m_paginacion->inicios(); }

    // How a change of the text counts in the script's history. Typing goes on with the step
    // before it; a command (Enter, a paste, a cut, a drop, a type change, a replace) is a step of
    // its own, and so is whatever comes after it. `cambioEmpieza` tells it before the change is
    // made, once for each command, so whoever keeps the history can close the step before.
    enum class ClaseCambio { escritura, orden };
    // While one stands, the view's changes are one command. Commands nest: the outermost counts.
    class Orden
    {
    public:
        explicit Orden(VistaGuion &vista);
        ~Orden();
        Orden(const Orden &) = delete;
        Orden &operator=(const Orden &) = delete;

    private:
        VistaGuion &m_vista;
    };
    // Tells `cambioEmpieza` that a change is about to be made, as a command while an `Orden`
    // stands (once for it), as typing otherwise. Keys call it before they edit; the gate calls it
    // for every change it lets through.
    void anunciarCambio();

    // Editing operations, each through the gate.
    bool reemplazar(QTextCursor rango, const QString &texto);
    void insertarTexto(const QString &texto);
    void insertarParrafo();
    void insertarSaltoDeLinea();
    void borrar(QTextCursor::MoveOperation hasta);
    void tabular(bool atras);
    void copiar(QClipboard::Mode modo = QClipboard::Clipboard);
    void cortar();
    void pegar(QClipboard::Mode modo = QClipboard::Clipboard);
    void seleccionarTodo();
    void soltar(const QString &texto, int posicion);

    // Drag and drop of the view's own text (VistaGuionArrastre.cpp).
    // Drags the selection out, carrying what a copy puts on the clipboard. Dropped back into this
    // view it moves there, or is copied with Ctrl held; dropped into another program as a move,
    // it is deleted here. A selection of whole words (`PalabrasEnteras`) lands between words,
    // spaced as words, and leaves no double blank behind.
    void arrastrarSeleccion();
    // Whether the data is the drag out of this view that is running now.
    bool arrastrePropio(const QMimeData &datos) const;
    // A drop at a text position (where the caret goes for the drop point): the view's own drag
    // moves its text there (copies it when `copiar`), as one command and through the gate for
    // both ends; anything else is pasted there.
    void soltar(const QMimeData &datos, int posicion, bool copiar);
    // Where the running drag of whole words would land for a drop at `posicion`: the nearest
    // word boundary. Any other drop lands where it is dropped.
    int puntoDeLlegada(int posicion) const;

    // The text changed since the lines were last read back.
    bool editado = false;
    // Suggestion mode: only text is proposed, never formats.
    bool sugiriendo = false;
    std::optional<QString> textoMas = QStringLiteral("(MORE)");
    std::optional<QString> textoContd = QStringLiteral("(CONT'D)");
    // How proposals show, installed by suggestion mode.
    void ponerSugerencias(Decoracion decoracion);
    // The spelling underlines, installed by the spell checker (none to take them away): shown on
    // screen only, never printed, and never on an omitted heading or the hidden body of its
    // scene.
    void ponerOrtografia(Decoracion decoracion);
    const Decoracion &ortografia() const { return m_ortografia; }
    // Parts of focus mode and suggestion mode, each inert until its part installs or sets it:
    // Esc asks the focus-mode exit first (true consumes the key); `renglonCentrado` keeps the
    // caret's line centred; `aplicandoSugerencia` lets a proposal's own edits through the gate;
    // the author of new proposals; who else proposed a change of a line, if anyone did.
    using Salida = std::function<bool()>;
    void ponerAlEscape(Salida salida);
    bool escapeAtendido() const { return bool(m_alEscape); }
    bool renglonCentrado = false;
    bool aplicandoSugerencia = false;
    std::optional<QPair<qint64, QString>> autorSugerencias;
    using AutorAjeno = std::function<std::optional<QString>(const QString &renglonId)>;
    void ponerAutorAjeno(AutorAjeno autor);
    // The name of whoever else proposed a change of that line; nothing when nobody else did or
    // nobody told the view.
    std::optional<QString> propuestaAjena(const QString &renglonId) const;
    // Proposed new lines last shown without an id of their own: each entry under the fresh id
    // its paragraph was given, so that reading back keeps its author and date.
    QHash<QString, QJsonObject> nuevasSinId;

    // Typing rules: Enter, Tab, Backspace, dialogue breaks, element types, forced page breaks
    // (VistaGuionTeclas.cpp).
    // The paragraph that holds a position: from its block's start up to the start of the next
    // block. The empty last paragraph has no characters; the last one with text has no break.
    Rango parrafoEn(int posicion) const;
    // The element type of the caret's paragraph, "action" when it has none.
    QString tipoEnCursor() const;
    // The value of an `EstiloGuion::Clave` for a paragraph: a line key from its block format, a
    // run key at its first character; for the empty last paragraph, what typing there would
    // take, else the value just before it. Null when there is none.
    QVariant atributo(int clave, const Rango &parrafo) const;
    // Gives the paragraph a type and an id: the type's paragraph format and its bold, keeping
    // every other format. On an empty paragraph this is what typing there will take. Text that
    // only moved into the line (by Enter, say) gives `escritoEn`, the type its runs were written
    // in: each run then keeps its own format, bold included, as it reads in the new type.
    void aplicarTipo(const QString &tipo, const QString &id, const Rango &parrafo,
                     const std::optional<QString> &escritoEn = std::nullopt);
    // Changes the type of the caret's line as an edit of the user (refused in suggestion mode).
    void cambiarTipo(const QString &tipo);
    // Keeps `parrafoAntesDelFinal` current.
    void revisarFinalVacio();
    // A forced page break at the caret: on its line when the caret stands at the start of a line
    // with text, else on the line that Enter opens there.
    void insertarSaltoDePagina();
    // Splits a dialogue line at the caret and makes the rest a parenthetical (Shift+Return).
    void insertarParentetico();
    // Backspace and Delete with the line rules.
    void borrarAtras();
    void borrarAdelante();
    // The caret stands, with nothing selected, at the end of its line's text (or at its start):
    // Right and Delete (or Left) do not cross into the next (previous) line.
    bool alFinalDelRenglon() const;
    bool alInicioDelRenglon() const;
    // Shortcuts of the view, each true when someone listens to its request: Ctrl+Alt+H hides or
    // shows the writing sprint (`ocultarSprintPedido`), Ctrl+Y and Ctrl+Shift+Z redo in the
    // script's history (`rehacerPedido`), Escape closes the popup or asks `alEscape`.
    bool ocultarSprint();
    bool rehacer();
    bool cancelar();
    // Whether anyone listens to one of the view's requests (the signals from
    // `ocultarSprintPedido` on).
    template<typename... Argumentos>
    bool escuchado(void (VistaGuion::*senal)(Argumentos...)) const
    {
        return isSignalConnected(QMetaMethod::fromSignal(senal));
    }
    // Up (-1) and Down (+1) move the popup's highlight, with wrap-around, while it is shown.
    bool moverResaltado(int paso);
    // After the caret or the selection moved; `terminada` is false while the mouse still selects.
    void seleccionCambiada(bool terminada);

    // The autocompletion popup as the keys see it. Autocompletion puts its popup here; the view
    // does not own it and holds it weakly, so a popup that is gone counts as none. With none, or
    // one that is not shown, the keys do their ordinary work.
    class Caja
    {
    public:
        virtual ~Caja() = default;
        virtual bool mostrada() const = 0;
        virtual int filas() const = 0;
        virtual int resaltada() const = 0;
        // Highlights a row and draws the popup again.
        virtual void resaltar(int fila) = 0;
        virtual void ocultar() = 0;
    };
    template<class Popup>
    void ponerCaja(Popup *popup)
    {
        m_objetoCaja = popup;
        m_caja = popup;
    }
    Caja *caja() const { return m_objetoCaja ? m_caja : nullptr; }
    bool cajaMostrada() const;
    // Hides the popup and forgets the pending acceptance.
    void cerrarCaja();
    // True while a suggestion is being applied: autocompletion is not evaluated again.
    bool aceptando = false;

    // The paragraph before the empty last one, and the space before that the empty line's type
    // asks for; nothing unless the text ends with a break. The empty last block is laid out with
    // its own format, so the layout needs no help to put that line where its type stands.
    struct AntesDelFinal
    {
        int inicio = 0;
        qreal espacio = 0;

        bool operator==(const AntesDelFinal &) const = default;
    };
    const std::optional<AntesDelFinal> &parrafoAntesDelFinal() const
    {
        return m_parrafoAntesDelFinal;
    }

    // Omitted scenes and the refusals of the edit gate (VistaGuionOmitidas.cpp).
    // Omits (true) or restores (false) the scene whose heading stands at or above `posicion`, or
    // above the caret when none is given. Above the first heading an alert asks the user to put
    // the caret inside a scene, and nothing changes.
    void omitirEscena(bool omitir, std::optional<int> posicion = std::nullopt);
    // Recomputes the omitted scene headings and the paragraphs they hide.
    void actualizarOmitidas();
    // The block ranges of the omitted headings, in text order, and the start of every paragraph
    // they hide (the rest of each omitted scene).
    const QList<Rango> &omitidas() const { return m_omitidas; }
    const QSet<int> &ocultos() const { return m_ocultos; }
    // True when the paragraphs of [inicio, inicio + largo) include an omitted heading or a hidden
    // paragraph, or when the range removes the break in front of an omitted heading.
    bool tocaOmitida(int inicio, int largo) const;
    // True while `omitirEscena` sets or clears a mark; the gate then lets that change through.
    bool cambiandoOmision() const { return m_cambiandoOmision; }

    // The edit gate: asked before any change of the characters of [inicio, inicio + largo), with
    // the text that replaces them (nothing for a change of formats only). It refuses, with the
    // system beep, changes that touch an omitted scene and, outside suggestion mode, changes of a
    // line that carries a proposal; in suggestion mode `ModoSugerencia::interceptar` decides. An
    // accepted change of characters moves pagination's speech splits along with it.
    bool permitirCambio(int inicio, int largo, const std::optional<QString> &reemplazo);
    // The gate's refusals alone, told as the gate tells them (the beep, the notice): true when a
    // change of [inicio, inicio + largo) is refused outright. Suggestion mode is not asked.
    bool rechazaCambio(int inicio, int largo);
    // Tells the rest of the editor that the text changed (marks it edited).
    void textoCambiado();
    // The same for a change of a line's marks that nothing typed (a scene omitted or restored, a
    // forced page break, a pair of speeches): the list of suggestions follows typing, so this
    // closes it instead of opening one.
    void marcasCambiadas();
    // The system beep of a refusal (`pitidoPedido` instead, while someone listens).
    void sonarPitido();
    // The modal alert (`alertaPedida` instead, while someone listens).
    void mostrarAlerta(const QString &mensaje);

    // Suggestion mode's part in the edit gate and in Backspace, installed by suggestion mode and
    // owned by the view. With none, the gate allows every change and Backspace at the start of a
    // line does nothing.
    class ModoSugerencia
    {
    public:
        virtual ~ModoSugerencia() = default;
        // Turns a change into a proposal or refuses it; true only to let the change itself
        // through.
        virtual bool interceptar(int inicio, int largo, const std::optional<QString> &reemplazo)
            = 0;
        // Backspace while suggesting, `alInicio` when the caret stands at the start of its line
        // with nothing selected; true when it took the key.
        virtual bool borrar(bool alInicio) = 0;
    };
    void ponerModoSugerencia(std::unique_ptr<ModoSugerencia> modo);
    ModoSugerencia *modoSugerencia() const { return m_modoSugerencia.get(); }

    // Dual dialogue (VistaGuionDual.cpp).
    // The two facts of a pair on a paragraph; each empty when absent.
    struct Dual
    {
        std::optional<QString> grupo;
        std::optional<QString> lado;

        bool operator==(const Dual &) const = default;
    };
    struct Pareja
    {
        QString grupo;
        QString lado;

        bool operator==(const Pareja &) const = default;
    };
    // A paragraph range that joins a pair (a group and a side) or leaves it (nothing).
    struct CambioDual
    {
        Rango rango;
        std::optional<Pareja> pareja;
    };
    // Makes the pair that starts at the caret's character cue, or dissolves the pair the caret
    // stands in. Nothing (and nothing changed) on success or in a read-only view; otherwise the
    // message that says why no pair was made.
    std::optional<QString> alternarDialogoDual();
    // The group and side of the paragraph that holds the range's start.
    Dual dual(const Rango &parrafo) const;
    // The paragraphs of the range (the one at its start when it is empty) leave their pair.
    void quitarDual(const Rango &rango);
    // Applies the changes as one change of formats, once the gate allowed every range of it.
    void cambiarDual(const QList<CambioDual> &cambios);
    // The well-formed pairs, keyed by the start of their first paragraph: a left cue with its
    // speech, then a right cue with its speech, all of one group.
    QMap<int, Paginacion::BloqueDual> bloquesDuales() const;
    // The column that the layout gives the paragraph starting there, if any.
    std::optional<QString> columnaDual(int inicio) const;

    // Capitals at sentence starts and classified paste (VistaGuionPegado.cpp).
    // One paragraph of pasted text: trimmed and never empty; `trasBlanco` when it is the first or
    // a blank line came before it.
    struct ParrafoPegado
    {
        QString texto;
        bool trasBlanco = false;

        bool operator==(const ParrafoPegado &) const = default;
    };
    // The user default "mayusculaInicial"; missing or not a Boolean counts as true.
    static bool mayusculaInicial();
    // The text with the letters that start a sentence after `antes` upper-cased; nothing when no
    // letter changes.
    static std::optional<QString> conMayuscula(const QString &texto, const QString &antes);
    // True when a letter typed after `antes` starts a sentence.
    static bool abreOracion(const QString &antes);
    // Typed text and input-method commits: replaces the range, capitalised in the types that
    // take capitals while "mayusculaInicial" holds.
    void escribir(QTextCursor rango, const QString &texto);
    // Pastes at the selection: several paragraphs become lines of the types their shape asks for.
    void pegarTexto(const QString &texto);
    // What the view copies goes on the clipboard twice: as plain text, for every program, and as
    // this type, for the view itself: the copied stretch of each line it touches, a JSON array of
    // records {"tipo", "tramos"} in text order (the first and the last only the part selected).
    static const QString tipoMimeRenglones;
    struct RenglonCopiado
    {
        QString tipo;
        QList<Tramo> tramos;

        bool operator==(const RenglonCopiado &) const = default;
    };
    // The copied lines of clipboard data that carries them and whose plain text is theirs; nothing
    // for text from anywhere else.
    static std::optional<QList<RenglonCopiado>> renglonesCopiados(const QMimeData &datos);
    // Pastes copied lines at the selection: the lines between the first and the last come back
    // whole with their types and runs. The first joins the text before the selection, the last
    // the text after it; a joined line keeps the type of the script's text in it, and takes the
    // pasted line's only where that text is blank. The caret line's id stays with its own text.
    // In suggestion mode, and for several lines in a dual dialogue, the plain text is pasted.
    void pegarRenglones(const QList<RenglonCopiado> &renglones);
    static QList<ParrafoPegado> parrafosPegados(const QString &texto);
    static QString tipoPegado(const ParrafoPegado &parrafo, const std::optional<QString> &anterior);

    // Autocompletion (VistaGuionSugerencias.cpp).
    static const QStringList prefijosEscena;
    static const QStringList momentosBase;
    static const QStringList momentosTodos;
    static const QStringList etiquetasPersonaje;
    // What the script remembers, in order of first appearance: the scene headings' locations
    // and the character cues' names.
    struct Memoria
    {
        QStringList ubicaciones;
        QStringList personajes;
    };
    Memoria memoria() const;
    // The location of a scene heading: what follows its prefix, up to the first "-".
    static std::optional<QString> ubicacion(const QString &encabezado);
    // The caret's paragraph without its break.
    QString textoDelParrafo() const;
    // The list the view shows under the caret's line.
    CajaSugerencias *cajaSugerencias() const { return m_cajaSugerencias; }

    // Decorations of the text (VistaGuionFondo.cpp).
    struct ResaltadoBusqueda
    {
        Rango rango;
        QColor color;

        bool operator==(const ResaltadoBusqueda &) const = default;
    };
    // Find highlights, painted behind the text.
    void ponerResaltadosBusqueda(const QList<ResaltadoBusqueda> &resaltados);
    const QList<ResaltadoBusqueda> &resaltadosBusqueda() const { return m_resaltadosBusqueda; }
    // What is drawn behind the text, in text-column coordinates, inside `visible`: find
    // highlights, omitted scene labels, continuation labels, breakdown underlines and, on screen
    // around the caret, the current paragraph's band with the hint of an empty element. The text
    // item runs it before its text; what it leaves out for print follows `modoPintura`.
    void pintarFondo(QPainter *pintor, const QRectF &visible) const;

    // How this view and its canvas paint: for the screen, unless whoever draws the script for a
    // PDF or for printing sets another mode here for that drawing and puts the screen's back.
    const EstiloGuion::ModoPintura &modoPintura() const { return m_modoPintura; }
    void ponerModoPintura(EstiloGuion::ModoPintura modo) { m_modoPintura = modo; }

    // Breakdown marks by line id. Setting them lays out again only the lines whose list changed.
    void ponerMarcasDesglose(const Desglose::Marcas &marcas);
    const Desglose::Marcas &marcasDesglose() const { return m_marcasDesglose; }
    // The innermost mark under a position, the earliest among equals.
    std::optional<Desglose::Marca> marcaDesglose(int posicion) const;
    // How a mark shows inside its paragraph.
    struct TrazoDesglose
    {
        int inicio = 0;
        int largo = 0;
        QColor color;
        bool discontinuo = false;
        // A nested mark is tinted too.
        bool tinte = false;
    };
    // The marks that still stand on the paragraph's text, outer ones first: a mark whose range
    // runs past the text, whose text no longer reads `buscado` or whose colour does not parse is
    // left out.
    static QList<TrazoDesglose> subrayarDesglose(const QString &texto,
                                                 const QList<Desglose::Marca> &marcas);

    // Find and replace, and the text's own context menu (VistaGuionReemplazo.cpp,
    // VistaGuionMenu.cpp).
    // Replaces every range (ascending, not overlapping) with `texto` as one change of the view:
    // the gate is asked for every range before any changes, and one refusal changes nothing.
    // Each new piece takes the character format of its range's first character. True when done.
    bool reemplazar(const QList<Rango> &rangos, const QString &texto);
    // Scrolls the range into sight; the caret and the selection stay where they are.
    void mostrarRango(const Rango &rango);

    // The spell checker as the context menu sees it; installed by the writing aids, none until
    // then. `aceptar` accepts the word as written for this session of the checker.
    class Corrector
    {
    public:
        virtual ~Corrector() = default;
        virtual bool esError(const QString &palabra) const = 0;
        // At most `hasta` guesses for the text in `rango`, best first.
        virtual QStringList sugerencias(const QString &palabra, int hasta) const = 0;
        virtual void aceptar(const QString &palabra) = 0;
        // Told the word in lower case after "Añadir al diccionario" and after "Omitir".
        virtual void agregarAlDiccionario(const QString &) { }
        virtual void aceptarEnGuion(const QString &) { }
    };
    Corrector *corrector = nullptr;
    // Items that other parts of the editor add to the menu; installed by the editor bridge, none
    // until then.
    class AccionesMenu
    {
    public:
        virtual ~AccionesMenu() = default;
        // The scene-group items for a click on the heading of scene `escenaId` (none when its
        // scene takes none), made children of `menu`.
        virtual QList<QAction *> accionesGrupo(const QString &escenaId, QMenu *menu) = 0;
        // The consultant's items for a selection whose text is `seleccion` (none when the script
        // takes none), made children of `menu`; `editable` says whether the text view is.
        virtual QList<QAction *> accionesConsultor(const QString &seleccion, bool editable,
                                                   QMenu *menu)
            = 0;
    };
    AccionesMenu *accionesMenu = nullptr;
    // The assistant's pending breakdown suggestions as the menu sees them; installed by the
    // assistant, none until then, when a suggestion's mark gets the element items.
    class Asistente
    {
    public:
        virtual ~Asistente() = default;
        // The first pending suggestion with that id: a record with "id", "categoria", "nombre"
        // and "detalle".
        virtual std::optional<QJsonObject> sugerencia(const QString &id) const = 0;
        // Both start their work and return at once; the assistant reports its own failures.
        virtual void cambiarCategoria(const QStringList &ids, const QString &categoria) = 0;
        virtual void quitarSugerencias(const QStringList &ids, bool rechazo) = 0;
    };
    Asistente *asistente = nullptr;
    // The menu for a click at a text position (-1 for none), cleaned.
    std::unique_ptr<QMenu> menuPropio(int posicion);
    // Our standard menu: Deshacer, Rehacer, Cortar, Copiar, Pegar, Seleccionar todo and "Formato".
    std::unique_ptr<QMenu> menuEstandar();
    // The menu of an assistant's suggestion under the pointer: what it is, moving it to another
    // category, discarding it.
    std::unique_ptr<QMenu> menuSugerencia(const QString &id, const QJsonObject &sugerencia);
    // Removes the items that make no sense in a script, submenus left empty, and leading,
    // trailing and doubled separators; returns the same menu.
    static QMenu *limpiarMenu(QMenu *menu);
    // Ctrl+B, Ctrl+I and Ctrl+U toggle the run formatting of the selection; true when taken.
    bool atajoDeFormato(const QKeyEvent *evento);

protected:
    void drawBackground(QPainter *pintor, const QRectF &area) override;
    void focusInEvent(QFocusEvent *evento) override;
    // Any key, click or wheel of the writer's lets the view go where the writer takes it: the
    // text kept at the top for others' changes is let go.
    bool viewportEvent(QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void changeEvent(QEvent *evento) override;

Q_SIGNALS:
    // The sheet count after every debounced pagination.
    void paginado(int hojas);
    // The text changed, by typing or by an edit of the view.
    void textoModificado();
    // A change of the text is about to be made (see `ClaseCambio`).
    void cambioEmpieza(VistaGuion::ClaseCambio clase);
    // Something the user should be told, a refused edit for one.
    void avisoPedido(const QString &texto);
    // The caret's element type, whenever it may have changed.
    void tipoCambiado(const QString &tipo);

    // Requests of the keys and the menu, each answered by whoever listens; a shortcut or a menu
    // item whose request nobody listens to is left to the window, or not offered.
    // Ctrl+Alt+H: hide the running writing sprint, or bring a hidden one back.
    void ocultarSprintPedido();
    // Ctrl+Y and Ctrl+Shift+Z: redo in the script's history.
    void rehacerPedido();
    // The menu's "Deshacer" (false) and "Rehacer" (true) in the script's history.
    void deshacerPedido(bool rehacer);
    // The breakdown items of the menu: removing and editing the element under the pointer (its
    // item and scene ids), and adding the selection as one.
    void quitarElementoPedido(const QString &itemId, const QString &escenaId);
    void editarElementoPedido(const QString &itemId, const QString &escenaId);
    void anadirElementoPedido();
    // Focus mode: the dimmed range should be taken again (all of the text when `todo`), and the
    // caret's line centred again (see `renglonCentrado`).
    void atenuadoPedido(bool todo);
    void centradoPedido();
    // A paste of more than 200 words, which the writing tracker must not count as written, is
    // about to go in, and has gone in.
    void pegadoLargoEmpieza();
    void pegadoLargoTermina();
    // Suggestion mode's Enter and Tab; while nobody listens they do nothing when suggesting.
    void enterSugiriendoPedido();
    void tabSugiriendoPedido();
    // A refusal's beep and a modal alert, for whoever sounds or shows them in place of
    // QApplication::beep and the desktop's alert.
    void pitidoPedido();
    void alertaPedida(const QString &mensaje);

private:
    // Scrolls, animated while shown, so that scene y `arribaEscena` is at the top of the view.
    void desplazarHasta(qreal arribaEscena);
    // The same for the top of a paragraph's line, 24 pt under the top of the view.
    void desplazarHastaBloque(const QTextBlock &bloque);
    QList<QTextLayout::FormatRange> parrafoMostrado(const QTextBlock &bloque) const;
    QTextBlock bloqueDe(const QString &id) const;
    void ajustarEscena();

    // Typing rules, private part (VistaGuionTeclas.cpp).
    int posicionCursor() const;
    // Enter's rules; true when a paragraph break went in.
    bool enter();
    // The caret stands, with nothing selected, right before the ")" that ends a parenthetical.
    bool antesDelCierreDelParentetico() const;
    // One accepted change of characters: `ajustar` repairs the formats inside the same edit,
    // with the cursor standing after the new text.
    bool editar(QTextCursor rango, const QString &texto,
                const std::function<void(QTextCursor &)> &ajustar);
    // After a join: the line keeps the upper line's format, and the lower text's runs their own
    // formats as they read in the upper line's type.
    void unificarParrafo(QTextCursor &cursor, const QTextBlockFormat &arriba,
                         const QString &tipoAbajo);
    // The runs of [desde, hasta), written in a line of type `antes`, put in a line of type
    // `ahora`: each keeps its CSS-like format (a bold run stays bold; plain text takes no bold
    // that only the old type gave it).
    void llevarTramos(int desde, int hasta, const QString &antes, const QString &ahora);
    // The selection's lines as the clipboard's records carry them (VistaGuionPegado.cpp).
    QList<RenglonCopiado> copiados(int inicio, int fin) const;
    // The same of pieces of the text, in order, as one copy: pieces inside one paragraph join.
    QList<RenglonCopiado> copiados(const QList<QPair<int, int>> &piezas) const;
    // What a copy of [inicio, fin) puts on the clipboard: the plain text and the lines.
    std::unique_ptr<QMimeData> datosCopiados(int inicio, int fin) const;
    // The same of pieces of the text, in order, as one copy: pieces inside one paragraph join.
    std::unique_ptr<QMimeData> datosCopiados(const QList<QPair<int, int>> &piezas) const;
    // Commands running (`Orden`), and whether the outermost one was told.
    int m_ordenes = 0;
    bool m_ordenAnunciada = false;

    // Drag and drop, private part (VistaGuionArrastre.cpp).
    struct Arrastre
    {
        // The dragged text, followed through the edits made while the drag runs.
        QTextCursor origen;
        // It held whole words when it started.
        bool porPalabras = false;
        // Told apart from any other drag by this mark in its data.
        QByteArray marca;
        // A drop in this view took it.
        bool soltado = false;
        // Another writer's text merged into the selection before the drag, or into the dragged
        // text while the drag runs: it stays.
        QList<QTextCursor> huecos;
    };
    std::optional<Arrastre> m_arrastre;
    // The dragged text's pieces, [desde, hasta) in order, around the holes it keeps.
    QList<QPair<int, int>> piezasDe(const Arrastre &arrastre) const;
    // Takes the dragged pieces out, leaving the holes, when it has any; false when it has none
    // (the dragged text leaves whole) or the gate refused a piece.
    bool quitarPiezas(const Arrastre &arrastre);
    quint64 m_arrastresHechos = 0;
    // Runs the drag (`QDrag::exec`); a test puts the platform's drag loop here.
    std::function<Qt::DropAction(QDrag &)> m_ejecutarArrastre;
    // Moves (or copies) the dragged text to `destino`.
    void moverTexto(const Arrastre &arrastre, int destino, bool copiar);
    std::optional<AntesDelFinal> m_parrafoAntesDelFinal;
    int m_inicioParrafoCursor = -1;

    // Omitted scenes, private part (VistaGuionOmitidas.cpp).
    bool tocaSugerencia(int inicio, int largo) const;
    bool m_cambiandoOmision = false;

    // Autocompletion, private part (VistaGuionSugerencias.cpp). `m_aceptar` is the acceptance
    // pending while the popup is shown: the chosen entry to the line's new text. The keys call
    // the two operations, which stand in for `evaluarAhora` and `aceptarAhora`.
    std::function<QString(const QString &)> m_aceptar;
    std::function<void()> m_evaluarSugerencias;
    std::function<void()> m_aceptarSugerencia;
    void instalarSugerencias();
    void evaluarAhora();
    void aceptarAhora();
    // Whether accepting the highlighted entry would leave the line's text as typed (letter case
    // aside): such an entry completes nothing.
    bool resaltadaRepiteLoEscrito() const;
    void mostrarSugerencias(const QStringList &entradas,
                            const std::function<QString(const QString &)> &aceptacion);
    CajaSugerencias *m_cajaSugerencias = nullptr;
    // Set while a change tells itself without evaluating the popup: a change of type, which
    // evaluates it itself once, and a change of marks, which closes it.
    bool m_evaluacionAplazada = false;

    // Decorations, private part (VistaGuionFondo.cpp).
    // The frame of the paragraph that holds the range's start (its last line for a caret at the
    // very end), and the vertical extents of its groups of lines.
    std::optional<QRectF> marco(const Rango &rango) const;
    std::optional<QList<QRectF>> bloquesDeLineas(const Rango &rango) const;
    void pintarSubrayados(QPainter *pintor, const QRectF &visible) const;
    void pintarCursor(QPainter *pintor) const;
    QList<Desglose::Marca> marcasDe(const QTextBlock &bloque) const;
    QList<ResaltadoBusqueda> m_resaltadosBusqueda;
    Desglose::Marcas m_marcasDesglose;
    EstiloGuion::ModoPintura m_modoPintura;
    Decoracion m_sugerencias;
    Decoracion m_ortografia;
    Salida m_alEscape;
    AutorAjeno m_autorAjeno;
    std::unique_ptr<ModoSugerencia> m_modoSugerencia;
    QPointer<QObject> m_objetoCaja;
    Caja *m_caja = nullptr;

    QTextDocument *m_documento;
    DisposicionGuion *m_disposicion;
    TextoGuion *m_texto;
    QVariantAnimation *m_desplazamiento;
    Paginacion *m_paginacion;
    bool m_editable = true;
    qreal m_zoom = 1;
    std::optional<QString> m_atenuarEnfoque;
    std::optional<Rango> m_resaltadoEnfoque;
    // Another writer's text merged while a selection was held: never part of it. They hold while
    // the selection keeps the anchor it had when they came (`m_seleccionConHuecos`, which follows
    // the text as the view's cursor does), however it grows or shrinks from there; each one
    // counts for the part of it the selection covers.
    QList<QTextCursor> m_huecosSeleccion;
    QTextCursor m_seleccionConHuecos;
    bool seleccionRetenida() const;
    QList<QTextCursor> huecosVigentes() const;
    // The stretches of `ajenos` in the paragraphs that show `renglones`.
    QList<QTextCursor> huecosDe(const QList<Renglon> &renglones,
                                const InsertadosAjenos &ajenos) const;
    // The selection's pieces, [desde, hasta) in order: the whole selection, or what is left of it
    // around other writers' text merged into it; nothing without a selection.
    QList<QPair<int, int>> piezasSeleccion() const;
    // Before a change takes the selection: every piece but the first goes, and the selection is
    // that first piece, so the change takes only what its writer selected. False when a piece
    // could not go (the gate refused it).
    bool soloLoSeleccionado();
    QPointer<Lienzo> m_lienzo;
    bool m_siguiendoCursor = false;
    // The text at the view's top when lines were last shown, and how far below the top its line
    // starts: another writer's change keeps it there, above it or not, through every
    // repagination that follows, until the user scrolls or edits.
    struct AnclaVista
    {
        QTextCursor lugar;
        qreal distancia = 0;
    };
    std::optional<AnclaVista> m_anclaVista;
    std::optional<AnclaVista> anclaActual() const;
    void volverAlAncla();
    void asegurarCursorVisible();
    QList<Rango> m_omitidas;
    QSet<int> m_ocultos;
    // Edit positions (contents changes) gathered until the next hand-back (VistaGuionZonas.cpp).
    struct LineaConocida;
    void anotarCambio(int posicion, int quitados, int agregados);
    // The same change as an entry of the edit log: the known lines [i0, i1] became `nuevas`,
    // alike before `inicio` of the first and after `resto` (old) and `fin` (new) of the last.
    void anotarEdicion(qsizetype i0, qsizetype inicio, qsizetype i1, qsizetype resto,
                       QList<LineaConocida> &nuevas, qsizetype fin);
    QString nombreNuevo();
    void anotarLinea(const QString &id, const QString &antes, const QString &despues,
                     qsizetype fijoAlInicio, qsizetype fijoAlFinal);
    // Takes what the text holds now as known, line by line.
    void conocerTexto();
    ZonasEditadas m_zonasEditadas;
    // What the text held after the last contents change, one entry per paragraph: the
    // characters a change removes are read here, so each line a change touches, spanning lines
    // or not, gets the stretch that really changed in it.
    struct LineaConocida
    {
        QString id;
        QString texto;
        // What the edit log calls the line: its id as last shown or handed back, or the name
        // the log gave it when a break made it since.
        QString nombre;
        // A change went through the paragraph since the lines were last read back.
        bool cambiada = false;
    };
    QList<LineaConocida> m_conocidas;
    // The edits since the last hand-back (or `mostrar`), in line terms; nothing once lost.
    std::optional<QList<EdicionRenglon>> m_ediciones = QList<EdicionRenglon>();
    // Names given to new lines, never twice in a view.
    quint64 m_nombresDados = 0;
    // Lines are being shown: nobody's typing.
    bool m_mostrando = false;
    // The lines the text shows, as last shown or read back; forgotten at the first change of the
    // text that does not come from them. `mostrar` then writes only the lines that differ.
    std::optional<QList<Renglon>> m_mostrados;
    // Whether a line of `m_mostrados` holds proposed new lines.
    bool m_mostradosConNuevas = false;
    // The last read-back, while the paragraphs that changed since are known (`cambiada`): the
    // next one reads only those. Forgotten when lines are shown or the changes' places are lost.
    std::optional<LecturaRenglones::Lectura> m_lectura;
};
