#pragma once

#include "modelo/Renglon.h"
#include "produccion/FilaEscena.h"
#include "servicio/RegistrosProduccion.h"
#include "servicio/RegistrosServicio.h"
#include "ventana/PrefsEnfoque.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <limits>
#include <optional>

class AccionesEditor;
class AnfitrionHojas;
class CalendarioRodaje;
class CorrectorGuion;
class ProduccionGuion;
class SesionGuion;
class VistaGuion;

// Requests that open a sheet for one item; `id` tells two requests for the same item apart.
struct PeticionElemento
{
    QUuid id;
    QString texto;
    QString escenaId;

    bool operator==(const PeticionElemento &) const = default;
};
struct HojaPedida
{
    QUuid id;
    QString escenaId;

    bool operator==(const HojaPedida &) const = default;
};
struct EdicionGrupo
{
    QUuid id;
    std::optional<QString> grupo; // nothing for a new group
    QStringList escenas;

    bool operator==(const EdicionGrupo &) const = default;
};
struct ElementoEditando
{
    QUuid id;
    std::optional<QString> catalogoId;
    QString categoria;
    QString nombre;

    bool operator==(const ElementoEditando &) const = default;
};
// A note being started: its line and the selected text it quotes.
struct NotaPendiente
{
    QUuid id;
    QString renglonId;
    QString texto;

    bool operator==(const NotaPendiente &) const = default;
};
// The note thread being shown.
struct NotaAbierta
{
    QString id;
    QString renglonId;

    bool operator==(const NotaAbierta &) const = default;
};
struct PermisosNotas
{
    bool puedeEditar = false;
    bool puedeComentar = false;
    std::optional<qint64> usuarioId;

    bool operator==(const PermisosNotas &) const = default;
};

// One editor window as its areas see it, the way a plugin sees only the main window it is given:
// the window's actions and its sheet host, its session and production model, the requests that
// open a sheet for one item, and the few operations an area asks of the window. Each area's
// `registrar` receives it, and every bar, panel and sheet of an area keeps it as its `control`.
// The editor's controller (`ControlEditor`) is the one implementation; it carries out the
// operations through the text view and the session.
//
// The observed fields are the window's state shared with its areas: each emits its signal when its
// value changes. Main thread only.
class VentanaEditor : public QObject
{
    Q_OBJECT

public:
    // A change of one line in place, and of a line's list of note records in place.
    using CambioRenglon = std::function<void(Renglon &)>;
    using CambioNotas = std::function<void(QList<QJsonObject> &)>;
    // A breakdown change of one scene: receives the index of its heading line, the lines and the
    // catalogue, and answers whether it changed anything.
    using CambioEscena = std::function<bool(qsizetype indice, QList<Renglon> &renglones,
                                            QList<QJsonObject> &catalogo)>;
    // One change of the shooting calendar, made on a fresh calendar in place.
    using CambioCalendario = std::function<void(CalendarioRodaje &)>;
    // Whether a calendar change ran, and whether a configuration part was sent to be saved.
    struct ResultadoCalendario
    {
        bool ejecutado = false;
        bool conConfiguracion = false;
    };

    explicit VentanaEditor(QObject *padre = nullptr);
    ~VentanaEditor() override;

Q_SIGNALS:
    void hojasCambiadas();
    void vistaRevisionCambiada();
    void peticionElementoCambiada();
    void hojaBreakdownCambiada();
    void edicionGrupoCambiada();
    void agendaPedidaCambiada();
    void seccionConfiguracionCambiada();
    void elementoEditandoCambiado();
    void prefsEnfoqueCambiadas();
    void anchoEditorCambiado();
    void anchoLibreIndiceCambiado();
    void filasEscenasCambiadas();
    void notaNuevaCambiada();
    void notaAbiertaCambiada();

public:
    // The window's commands, its sheets and panels among them: a sheet or panel is open while its
    // checkable action is checked ("calendario", "panelNotas", ...).
    virtual AccionesEditor &acciones() const = 0;
    // The host that shows the window's sheets; nothing for a window that shows none.
    virtual AnfitrionHojas *anfitrionHojas() const = 0;
    // The script's production model, through the session; nothing without a session.
    ProduccionGuion *produccion() const;

    // The script's session, the text view and the spell checker; each may be missing.
    QPointer<SesionGuion> sesion;
    QPointer<VistaGuion> vista;
    CorrectorGuion *corrector = nullptr;

    // User and rights, set by the editor bridge.
    std::optional<Usuario> usuario;
    PermisosNotas permisosNotas;
    QString nombreDueno;
    std::optional<qint64> idDueno;

    // The number of pages.
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(VentanaEditor, int, hojas, 1,
                                         &VentanaEditor::hojasCambiadas)
    // Width in points of the editor area, measured by the window on every layout.
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(VentanaEditor, double, anchoEditor, 1200.0,
                                         &VentanaEditor::anchoEditorCambiado)
    // Width in points the editor area leaves the scene index beside the pages shown whole across
    // and the other side panels, measured by the window with `anchoEditor`; no limit until then.
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(VentanaEditor, double, anchoLibreIndice,
                                         std::numeric_limits<double>::infinity(),
                                         &VentanaEditor::anchoLibreIndiceCambiado)
    // The scene rows of the last layout.
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, QList<FilaEscena>, filasEscenas,
                               &VentanaEditor::filasEscenasCambiadas)
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, PrefsEnfoque, prefsEnfoque,
                               &VentanaEditor::prefsEnfoqueCambiadas)

    // Requests that open a sheet for one item, and what some sheets show first.
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, std::optional<RevisionAnterior>, vistaRevision,
                               &VentanaEditor::vistaRevisionCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, std::optional<PeticionElemento>, peticionElemento,
                               &VentanaEditor::peticionElementoCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, std::optional<HojaPedida>, hojaBreakdown,
                               &VentanaEditor::hojaBreakdownCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, std::optional<EdicionGrupo>, edicionGrupo,
                               &VentanaEditor::edicionGrupoCambiada)
    // The shooting calendar opens its automatic scheduling, and clears this when it does.
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, bool, agendaPedida,
                               &VentanaEditor::agendaPedidaCambiada)
    // The section the script settings show first; nothing for their default one.
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, std::optional<QString>, seccionConfiguracion,
                               &VentanaEditor::seccionConfiguracionCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, std::optional<ElementoEditando>, elementoEditando,
                               &VentanaEditor::elementoEditandoCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, std::optional<NotaPendiente>, notaNueva,
                               &VentanaEditor::notaNuevaCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(VentanaEditor, std::optional<NotaAbierta>, notaAbierta,
                               &VentanaEditor::notaAbiertaCambiada)

    // The brief notice over the pages.
    virtual void avisar(const QString &texto) = 0;
    // The text typed so far goes to the session now.
    virtual void vaciar() = 0;
    // The session's line with that id; nothing before the text view is there or without such a
    // line. `leeRenglones` says whether lines can be read at all.
    virtual std::optional<Renglon> renglon(const QString &renglonId) const = 0;
    virtual bool leeRenglones() const = 0;
    // Changes one line of the session in place, or its list of note records: the typed text is
    // handed over first, and a line that is not there changes nothing.
    virtual void cambiarRenglon(const QString &renglonId, const CambioRenglon &cambio) = 0;
    virtual void cambiarNotas(const QString &renglonId, const CambioNotas &cambio) = 0;
    // A breakdown change of one scene, run inside the session's breakdown operation; nothing
    // happens without a session or a line with that id.
    virtual void cambiarEscena(const QString &escenaId, const CambioEscena &cambio) = 0;
    // One change of the shooting calendar: its lines go to the session as one breakdown edit, the
    // configuration arrays it changed are saved afterwards. Nothing without a session; a
    // read-only session never runs the change.
    virtual ResultadoCalendario cambiarCalendario(const QHash<QString, qint64> &octavos,
                                                  const CambioCalendario &cambio)
        = 0;
    // The scene rows of the open editor after flushing its text; the stored rows without a text
    // view or session.
    virtual QList<FilaEscena> filasActuales() = 0;
    // The same rows as records for the collaboration core's analyses; nothing without a text
    // view or session.
    virtual std::optional<QList<QJsonObject>> filasIndice() = 0;
    // The script statistics the collaboration core computes; nothing on any failure.
    virtual std::optional<QJsonObject> calcularEstadisticas() = 0;
    // The id of the scene heading at or above the caret's line; nothing above the first heading.
    virtual std::optional<QString> escenaDelCursor() const = 0;
    // Adds the request's text to its scene as an element of the chosen category.
    virtual void anadirElemento(const PeticionElemento &peticion, const QString &categoria) = 0;
    // Sends a started note with its first message.
    virtual void guardarNota(const NotaPendiente &nota, const QString &contenido) = 0;
    // Adopts the focus-mode options, marked as confirmed, and sends them to the account.
    virtual void guardarPrefsEnfoque(PrefsEnfoque prefs) = 0;
    // Shows an earlier revision read-only in the text view once its lines arrive, or the
    // session's lines again; each call supersedes the earlier ones.
    virtual QCoro::Task<> ver(RevisionAnterior revision) = 0;
    virtual void volverAVersionActual() = 0;

    // A length in eighths of a page as text, by the scene index's rule: "3/8" below a page, "2"
    // for whole pages, "2 4/8" otherwise; a negative length keeps its sign in both parts.
    static QString octavosTexto(qint64 octavos);
    // How a user default reads as a Boolean: true, false, or nothing when it is not one.
    static std::optional<bool> ajusteBooleano(const QVariant &valor);
    // Whether a pinch on the pages zooms them (the user default "zoomAlPellizcar", on when unset).
    static bool zoomAlPellizcar();
};
