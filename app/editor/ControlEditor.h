#pragma once

#include "almacen/ResumenGuion.h"
#include "modelo/Renglon.h"
#include "produccion/FilaEscena.h"
#include "servicio/RegistrosProduccion.h"
#include "servicio/RegistrosServicio.h"
#include "sesion/PuntoEstructura.h"
#include "ventana/PrefsEnfoque.h"
#include "ventana/VentanaEditor.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AccionesEditor;
class AnfitrionHojas;
class Busqueda;
class CorrectorGuion;
class Corvalis;
class CalendarioRodaje;
class EscrituraGuion;
class LecturaVozAlta;
class QAbstractScrollArea;
class QAction;
class QMenu;
class QWidget;
class SesionGuion;
class VistaGuion;

// The controller of one editor window: the window its areas see (`VentanaEditor`), and the state
// only the editor's own bars and bridge share: the caret's type, the page zoom, focus mode, the
// brief notice, and the links through which the editor bridge carries out the window's requests
// on the text view and the session. Every observed field emits its signal when its value changes;
// plain fields are ordinary members. Main thread only.
//
// Other parts of the editor add operations of their own that work on these fields.
class ControlEditor : public VentanaEditor
{
    Q_OBJECT

public:
    static constexpr double zoomPorDefecto = 0.85;

    explicit ControlEditor(QObject *padre = nullptr);
    ~ControlEditor() override;

Q_SIGNALS:
    void tipoActualCambiado();
    void palabrasHoyCambiadas();
    void zoomCambiado();
    void enfoqueCambiado();
    void menusEnfoqueCambiado();
    void avisoEnfoqueCambiado();
    void mostrarBarraFormatoCambiado();
    void sugiriendoCambiado();
    void avisoBreveCambiado();

    // Requests that the editor bridge carries out on the text view and the session; whatever
    // asks for one while nobody listens gets nothing done.
    // Show these lines in the text view (an earlier revision, or the session's again).
    void mostrarPedido(const QList<Renglon> &renglones);
    // Hand the text typed so far to the session now (see `vaciar`).
    void vaciadoPedido();
    // Undo (false) or redo (true) in the script's history (see `deshacer`).
    void deshacerPedido(bool rehacer);
    // Save the script, export it, or run one of the File actions on it (see `guardar`).
    void guardadoPedido();
    void exportacionPedida(const QString &formato);
    void archivoPedido(const QString &accion);
    // Change one line of the session in place (see `cambiarRenglon`).
    void cambioRenglonPedido(const QString &renglonId, const ControlEditor::CambioRenglon &cambio);
    // Resolve one tracked change, or all of them; a proposal menu offers its items disabled
    // while nobody listens.
    void resolverPropuestaPedido(const QString &elementoId,
                                 const std::optional<QString> &propuestaId, bool aceptar);
    void resolverTodasPedido(bool aceptar);
    // The consultant's entry points: asking about a selected text (its first 6,000 characters)
    // in the scene of the caret, and rewriting a passage ("reescribir", "desarrollar" or
    // "condensar"). Their menu items stay disabled while nobody listens.
    void preguntaCorvalisPedida(const QString &texto, const std::optional<QString> &escenaId);
    void reescrituraCorvalisPedida(const QString &modo, const QJsonObject &pasaje);

public:
    // Whether anyone listens to one of the requests above.
    template<typename... Argumentos>
    bool escuchado(void (ControlEditor::*senal)(Argumentos...)) const
    {
        return isSignalConnected(QMetaMethod::fromSignal(senal));
    }
    // The text typed so far goes to the session now.
    void vaciar() override;
    // Undo or redo in the script's history; false when nobody listens, and nothing happened.
    bool deshacer(bool rehacer);
    // The script is saved now, exported as `formato` ("pdf", "pdf-subrayado", "notas" or one of
    // the core's formats such as "fdx"), or one of the File actions (such as "duplicar") runs on
    // it; each is false when nobody listens, and nothing happened.
    bool guardar();
    bool exportar(const QString &formato);
    bool ejecutarArchivo(const QString &accion);
    // Changes one line of the session in place: the typed text is handed over first, and a line
    // that is not there changes nothing.
    void cambiarRenglon(const QString &renglonId, const CambioRenglon &cambio) override;

    // Caret, pages and words.
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ControlEditor, QString, tipoActual,
                                         QStringLiteral("action"),
                                         &ControlEditor::tipoActualCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(ControlEditor, int, palabrasHoy,
                               &ControlEditor::palabrasHoyCambiadas)
    std::optional<qint64> palabrasAlAbrir;

    // Page zoom, 1.0 = 100 %; every write also stores it under "zoomEditor".
    double zoom() const { return m_zoom; }
    void ponerZoom(double zoom);

    // Find and replace of this window, for its whole life.
    Busqueda *busqueda = nullptr;
    // The window's read-aloud engine, for its whole life.
    LecturaVozAlta *const lectura;
    // The script's AI consultant (the session's); none without a session.
    Corvalis *corvalis() const;

    // The window's commands, its sheets and panels among them: a sheet or panel is open while its
    // checkable action is checked ("calendario", "panelNotas", ...). The scene index is the panel
    // "indiceEscenas", whose every change is also stored under "panelEscenasAbierto".
    AccionesEditor &acciones() const override { return *m_acciones; }
    // The window's sheet host, installed by the window that shows the sheets.
    AnfitrionHojas *anfitrionHojas() const override;
    void ponerAnfitrionHojas(AnfitrionHojas *anfitrion);

    // Requests that open a sheet for one item, and what some sheets show first.

    // Links installed by the editor bridge; each may be missing.
    // Binds the window to its open session, and starts reading the account's focus-mode options
    // in the background; the defaults stand until they arrive.
    void usarSesion(SesionGuion &abierta);

    // Focus mode.
    Q_OBJECT_BINDABLE_PROPERTY(ControlEditor, bool, enfoque, &ControlEditor::enfoqueCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(ControlEditor, bool, menusEnfoque,
                               &ControlEditor::menusEnfoqueCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(ControlEditor, bool, avisoEnfoque,
                               &ControlEditor::avisoEnfoqueCambiado)
    bool enfoqueEnPantallaCompleta = false;

    // Focus-mode operations (ControlEditorEnfoque.cpp). The toggle enters when the options were
    // confirmed once and asks for the first-time sheet otherwise; entering takes the text view's
    // window to full screen unless it already is, and leaving gives it back the state it had.
    // The window leaving full screen by other means ends focus mode once.
    void alternarEnfoque();
    void entrarEnfoque();
    void salirEnfoque();
    void aplicarEnfoque();
    // Adopts `prefs`, marked as confirmed, and sends them to the account: one save at a time,
    // the newest last. Until this window has read the account's options they apply here only,
    // so defaults the user never saw cannot overwrite what the account holds.
    void guardarPrefsEnfoque(PrefsEnfoque prefs) override;
    // Reads the account's options; on success they replace `prefsEnfoque` and saving is allowed.
    QCoro::Task<> cargarPrefsEnfoque();
    bool prefsEnfoqueCargadas() const { return m_prefsEnfoqueCargadas; }
    bool leyendoPrefsEnfoque() const { return m_cargandoPrefs; }

    // Every write also stores it under "mostrarBarraFormato".
    bool mostrarBarraFormato() const { return m_mostrarBarraFormato; }
    void ponerMostrarBarraFormato(bool mostrar);

    // The scroll area that holds the pages, and whether the bridge itself is setting its
    // magnification from `zoom` (so that change is not carried back).
    QPointer<QAbstractScrollArea> desplazable;
    bool aplicandoZoom = false;
    // The session's line with that id, read through the bridge; nothing before the bridge is
    // installed or without such a line.
    using LectorRenglon = std::function<std::optional<Renglon>(const QString &renglonId)>;
    void ponerLectorRenglon(LectorRenglon lector);
    std::optional<Renglon> renglon(const QString &renglonId) const override;
    bool leeRenglones() const override { return bool(m_lectorRenglon); }
    bool esDueno = true;
    QPointer<EscrituraGuion> escritura;
    Q_OBJECT_BINDABLE_PROPERTY(ControlEditor, bool, sugiriendo, &ControlEditor::sugiriendoCambiado)

    // The brief notice; see `avisar`.
    Q_OBJECT_BINDABLE_PROPERTY(ControlEditor, std::optional<QString>, avisoBreve,
                               &ControlEditor::avisoBreveCambiado)

    // Scene rows of the current layout from the text view and the lines (the scene index
    // installs it); without it `filasActuales` gives the stored rows.
    using CalculoFilas
        = std::function<QList<FilaEscena>(const VistaGuion &, const QList<Renglon> &)>;
    void ponerCalculoFilas(CalculoFilas calculo);
    bool calculaFilas() const { return bool(m_calculoFilas); }
    // The rows by the installed calculation; none without one.
    QList<FilaEscena> calcularFilas(const VistaGuion &vista, const QList<Renglon> &renglones) const;

    // How long a brief notice stays.
    std::chrono::milliseconds esperaAviso {4000};

    // Operations of the editor window.
    void establecerZoom(std::optional<double> porcentaje);
    void seguirAmpliacion(double ampliacion);
    void avisar(const QString &texto) override;
    // Switches suggestion mode and says so in the brief notice; nothing when it already is so.
    void cambiarSugerencia(bool activo);
    // Scrolls the page canvas to the sheet where `punto` starts, one sheet per minute of the
    // target running time `objetivo`: that sheet's top (less half the canvas margin) becomes the
    // top of the visible area, the horizontal position kept. Nothing without a target of a minute
    // or more, for a part of the script not written yet, or without a text view on its canvas.
    void irAMomento(const PuntoEstructura &punto, std::optional<int> objetivo);
    // The menu of one tracked change.
    std::unique_ptr<QMenu> menuPropuesta(const QString &elementoId,
                                         const std::optional<QString> &propuestaId);
    // What that menu offers, in order, given the script's lines and the user's rights: one's own
    // proposal can be withdrawn by a read-only user who may comment; an editor resolves any.
    enum class OpcionPropuesta { retirar, aceptar, rechazar, aceptarTodas, rechazarTodas };
    static QList<OpcionPropuesta> opcionesPropuesta(const QList<Renglon> &renglones,
                                                    const QString &elementoId,
                                                    const std::optional<QString> &propuestaId,
                                                    bool soloLectura, bool puedeComentar,
                                                    std::optional<qint64> usuarioId);
    // Files a request to add the selected text as a breakdown element of the scene where the
    // selection starts (the category chooser answers it); alerts when nothing is selected or the
    // text stands before the first scene heading. Nothing on a read-only script.
    void anadirElemento();
    // Adds the request's text to its scene as an element of the chosen category: linked to the
    // catalogue item of that category and name when the scene refers to it already (as a further
    // spelling), after asking whether it is the same element when the scene does not yet, or as
    // a new item (ControlEditorElementos.cpp).
    void anadirElemento(const PeticionElemento &peticion, const QString &categoria) override;
    // The id of the scene heading at or above the caret's line, among the session's lines;
    // nothing above the first heading, or when the caret's line is not known.
    std::optional<QString> escenaDelCursor() const override;
    // Removes element `itemId` from scene `escenaId`'s breakdown as one breakdown edit, the
    // pending typing handed over first. Nothing in a read-only session, or when the scene or the
    // element is missing.
    void quitarElemento(const QString &itemId, const QString &escenaId);
    // Files a request to edit element `itemId` of scene `escenaId` (`elementoEditando`); nothing
    // when either is not found.
    void editarElemento(const QString &itemId, const QString &escenaId);
    // The selected lines as a passage for the consultant: {"renglones": [{"id", "tipo",
    // "texto"}], "parcial": {"desde", "hasta"} or null, "escenaId": text or null}, lines of
    // omitted scenes left out. None when the selection makes no passage (ControlEditorPasaje.cpp).
    std::optional<QJsonObject> pasajeDeSeleccion();
    // Prepares the consultant's rewrite of `pasaje` in mode `modo` and opens it
    // (`Corvalis::reescribir`); the text menu's rewrite items come here once the window listens.
    void reescribirCorvalis(const QString &modo, const QJsonObject &pasaje);
    // The consultant's items of the text menu for a selection, none for a local script:
    // "Preguntar al Corvalis", then the "Corvalis" rewrite submenu while the text is editable and
    // the selection makes a passage. Each is disabled until its hook is installed.
    QList<QAction *> accionesConsultor(const QString &seleccion, bool editable, QMenu *menu);
    void agregarNota();
    void guardarNota(const NotaPendiente &nota, const QString &contenido) override;
    void cambiarNotas(const QString &renglonId, const CambioNotas &cambio) override;
    void alternarMarcador();
    bool hayMarcadorEnCursor() const;
    void editarNumeroEscena();
    // The scene rows of the open editor after flushing its text; the stored rows without a text
    // view or session.
    QList<FilaEscena> filasActuales() override;
    // The same rows as records for the collaboration core's analyses ("id", "numero", "prefijo",
    // "locacion", "tiempo", "pagina", "octavos", "octavosTexto"); nothing without a text view or
    // session.
    std::optional<QList<QJsonObject>> filasIndice() override;
    // The script statistics the collaboration core computes from the session's document and
    // `filasIndice`; nothing on any failure (no session, document, core or rows, or a core
    // error), which the caller shows as it sees fit.
    std::optional<QJsonObject> calcularEstadisticas() override;
    void cambiarEscena(const QString &escenaId, const CambioEscena &cambio) override;
    // Where the writer stands now, for the home window: none without a session or with a
    // script of no lines. The cursor's line is the one at the start of the selection (limited to
    // the last character); without a text view, or when its line is not among the session's,
    // `avance` is 0 and there is no scene. Changes nothing.
    std::optional<ResumenGuion> resumen() const;
    // One change of the shooting calendar (ControlEditorCalendario.cpp): a fresh calendar of
    // the session's lines and configuration and the given eighths is changed in place; its lines
    // go to the session as one breakdown edit at once, and the configuration arrays it changed
    // are saved afterwards, on a later turn of the event loop (a failure through `alertar`).
    // Nothing without a session; a read-only session never runs the change. The answer tells a
    // change that never ran (its caller then shows nothing) from one that did, and whether a
    // configuration part was sent to be saved.
    ResultadoCalendario cambiarCalendario(const QHash<QString, qint64> &octavos,
                                          const CambioCalendario &cambio) override;
    // The text menu's items for the scene-group of a heading: edit, take out and ungroup while it
    // is in a group, else group it with others. None for a reader or an omitted scene.
    QList<QAction *> accionesGrupo(const QString &escenaId, QObject *padre);
    // Earlier revisions (ControlEditorRevision.cpp). `ver` shows one read-only in the text view
    // once its lines arrive; `volverAVersionActual` shows the session's lines again. Each call
    // supersedes the earlier ones, so a fetch that ends after a later call changes nothing.
    QCoro::Task<> ver(RevisionAnterior revision) override;
    void volverAVersionActual() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QCoro::Task<> enviarPrefsEnfoque();
    // The position among the session's lines of the line at the caret: the first line with the
    // id of the paragraph at the selection's start (limited to the last character); nothing
    // without a text view, a session or text, or when no line has that id.
    std::optional<qsizetype> renglonDelCursor() const;

    AccionesEditor *m_acciones;
    QPointer<AnfitrionHojas> m_anfitrion;
    LectorRenglon m_lectorRenglon;
    CalculoFilas m_calculoFilas;
    quint64 m_pedidoRevision = 0;
    // Focus mode: the window it took to full screen and the state that window had before, the
    // save waiting to go out and whether one is on its way, and whether the load succeeded.
    QPointer<QWidget> m_ventanaEnfoque;
    Qt::WindowStates m_estadoAntesEnfoque;
    std::optional<PrefsEnfoque> m_prefsPorEnviar;
    bool m_enviandoPrefs = false;
    bool m_cargandoPrefs = false;
    bool m_prefsEnfoqueCargadas = false;
    double m_zoom = zoomPorDefecto;
    bool m_mostrarBarraFormato = false;
    // Clears `avisoBreve`; restarted by every notice.
    QTimer m_tareaAviso;
};
