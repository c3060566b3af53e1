#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QUrl;
class QWidget;
class Temporizador;
struct Ubicacion;

// What the application asks of the desktop: file panels, writing a chosen file, opening a file or
// an address in another program (and hearing whether the browser could), alerts and questions,
// a one-line prompt, the print dialog, the machine's position, the sprint's chime, the time of
// day and the clock a window's wait runs on.
// Windows call `Escritorio::actual()` at the moment they need one of these; the system's own
// implementation answers unless a `Reemplazo` has put another in, which is how tests answer a modal
// panel without a user.
class Escritorio
{
public:
    // One file panel: what it shows and, for a save panel, the name it proposes.
    struct Pedido
    {
        // The panel's title; empty for the desktop's own.
        QString titulo;
        // The file name proposed to a save panel.
        QString nombre;
        // The panel's name filter, such as "Documento PDF (*.pdf)".
        QString filtro;
        // Added to a name chosen without a suffix; empty for none.
        QString sufijo;
        // The window the panel belongs to; none for the active window.
        QWidget *padre = nullptr;
        // The folder the panel starts in; empty for the desktop's choice.
        QString carpeta;
        // The panel's object name; empty for none.
        QString objeto;
        // What the panel blocks while it is up.
        Qt::WindowModality modalidad = Qt::ApplicationModal;
        // The filter shows its name alone, without its patterns.
        bool filtroSinPatrones = false;
    };

    // One alert: a message box with its texts and buttons, shown by `avisar` (waiting for the
    // answer) or `abrirAviso` (not waiting).
    struct Aviso
    {
        enum class Icono { ninguno, informacion, pregunta, advertencia, critico };
        // What a button does: its place among the others, and which one closing the alert with
        // Escape presses when no `escape` is given.
        enum class Papel { aceptar, rechazar, accion, destructivo };
        struct Boton
        {
            QString titulo;
            Papel papel = Papel::accion;
            // The button's object name; empty for none.
            QString objeto;
            // The title in red, for an action that destroys something.
            bool rojo = false;
        };

        Icono icono = Icono::ninguno;
        // The title bar's text; empty for the application's name.
        QString titulo;
        QString texto;
        // Below the text; none when empty.
        QString detalle;
        // The text is shown as it is, never read as rich text.
        bool textoPlano = false;
        // The buttons in order; none gives the desktop's own "OK".
        QList<Boton> botones;
        // Indexes in `botones` of the default button and of the one Escape presses; -1 leaves
        // the choice to the desktop.
        int predeterminado = -1;
        int escape = -1;
        // The alert's object name; empty for none.
        QString objeto;
        // The window the alert belongs to; none for the active window, or for no window at all
        // when `suelto`.
        QWidget *padre = nullptr;
        bool suelto = false;
        // The alert takes the palette of `padre`.
        bool paletaDelPadre = false;
        // What the alert blocks while it is up. An alert that does not wait, window-modal, is
        // opened over its window alone.
        Qt::WindowModality modalidad = Qt::ApplicationModal;
        // The alert leaves the keyboard where it was: it blocks no window (whatever `modalidad`
        // says) and shows without becoming the active window, so that what the user goes on
        // typing reaches the window under it. For a notice that asks nothing, shown by
        // `abrirAviso`.
        bool sinTeclado = false;
        // How wide the alert is, beyond what its texts need.
        enum class Ancho {
            // As its texts make it.
            natural,
            // Wide enough to read comfortably and to show its whole title (`Avisos::ensanchar`).
            comodo,
            // At least twice its title in bold, which keeps the title bar's buttons clear of it.
            dobleTitulo,
        };
        Ancho ancho = Ancho::natural;
    };
    // Hears the index in `botones` of the button that ended an alert, -1 when none did.
    using AlCerrar = std::function<void(int)>;

    // Puts `otro` in place of the current implementation for the life of this object, then puts
    // back the one it replaced. Replacements nest: each one ends before the one it covers.
    class Reemplazo
    {
    public:
        explicit Reemplazo(Escritorio &otro);
        ~Reemplazo();
        Reemplazo(const Reemplazo &) = delete;
        Reemplazo &operator=(const Reemplazo &) = delete;

    private:
        Escritorio *m_puesto;
        Escritorio *m_anterior;
    };

    virtual ~Escritorio();

    // The implementation in use: the latest `Reemplazo`'s, else the system's.
    static Escritorio &actual();
    // The system's own implementation, whatever replacement is in effect: for a replacement that
    // hands some calls on to the desktop itself.
    static Escritorio &sistema();

    // An existing file to open: its path, nothing when cancelled.
    virtual std::optional<QString> elegirArchivo(const Pedido &pedido) = 0;
    // An existing folder: its path, nothing when cancelled.
    virtual std::optional<QString> elegirCarpeta(const Pedido &pedido) = 0;
    // Existing files to open, several at once: their paths in the panel's order, none when
    // cancelled.
    virtual QStringList elegirArchivos(const Pedido &pedido) = 0;
    // A place to save a new file, which may replace one of that name: the path, nothing when
    // cancelled.
    virtual std::optional<QString> elegirDestino(const Pedido &pedido) = 0;
    // Writes `bytes` whole at `ruta` (or not at all), replacing a file of that name; the failure
    // as the user reads it ("No se pudo guardar «nombre»: " and the reason), none when written.
    virtual std::optional<QString> guardar(const QString &ruta, const QByteArray &bytes) = 0;
    // Opens `url` in the program the desktop has for it; false when none started.
    virtual bool abrir(const QUrl &url) = 0;
    // Opens a web address in the user's browser and waits for the desktop's verdict: false when
    // the desktop's opener says no browser took it. A desktop without a browser still starts its
    // opener, which then fails, so starting it proves nothing; the verdict may come only when the
    // browser closes, for openers that run it in the foreground.
    virtual QCoro::Task<bool> abrirNavegador(QUrl url) = 0;
    // Opens the local file at `ruta` in the program the desktop has for its type, and answers
    // once the desktop's opener has said whether one took it: false when none could. The answer
    // comes within a few seconds: an opener still running by then waits for the program it
    // started, which has the file, and is left to run.
    virtual QCoro::Task<bool> abrirArchivo(QString ruta) = 0;
    // A modal warning with `mensaje` over the active window.
    virtual void alertar(const QString &mensaje) = 0;
    // Shows `aviso` and waits for the user: the index in `aviso.botones` of the button pressed,
    // -1 when the alert ended another way (or through the desktop's own "OK").
    virtual int avisar(const Aviso &aviso) = 0;
    // Shows `aviso` without waiting for it; `alCerrar` (when given) hears how it ended: -1, on a
    // later turn of the event loop, when the window under it took it down. The
    // alert itself, for its owner to close or reword while it is up; none when the desktop
    // shows nothing a window could reach.
    virtual QWidget *abrirAviso(const Aviso &aviso, AlCerrar alCerrar = {}) = 0;
    // `abrirAviso`, resumed once the alert has ended: the index of the button that ended it, -1
    // when none did. The alert does not block: no nested event loop runs meanwhile.
    QCoro::Task<int> esperarAviso(Aviso aviso);
    // Puts `texto` in place of the text of `aviso`, an alert `abrirAviso` gave.
    virtual void reescribirAviso(QWidget *aviso, const QString &texto) = 0;
    // The application-modal question `titulo` with `mensaje` below it and the buttons `boton`
    // (the default) and "Cancelar": true only when the user chose `boton`.
    virtual bool confirmar(const QString &titulo, const QString &mensaje, const QString &boton) = 0;
    // The one-line prompt titled `titulo` with `valor` in its field: the text as typed when the
    // user accepts, nothing when cancelled.
    virtual std::optional<QString> pedirTexto(const QString &titulo, const QString &valor) = 0;
    // A modal question: `mensaje`, `detalle` below it (none when empty) and one button per title
    // in `botones`, the first one the default. The index of the button chosen; the last one when
    // the question is closed otherwise, so the last button is the one that changes nothing.
    virtual int preguntar(const QString &mensaje, const QString &detalle,
                          const QStringList &botones)
        = 0;
    // The print dialog over `ventana` (window-modal; none: application-modal) for `impresora`:
    // true when the user chose to print, with the choices made in `impresora`; false when
    // cancelled.
    virtual bool elegirImpresora(QPrinter &impresora, QWidget *ventana) = 0;
    // The machine's current position within `tope`; none when the desktop has no position to
    // give in time (see `UbicacionMac`). It never fails.
    virtual QCoro::Task<std::optional<Ubicacion>> ubicacion(std::chrono::milliseconds tope) = 0;
    // The chime at the end of a writing sprint.
    virtual void sonar() = 0;
    // The local date and time.
    virtual QDateTime ahora() const = 0;
    // A new single-shot timer on the desktop's clock, for a window's wait on something outside
    // the application (the service): a test moves that clock on by hand.
    virtual std::unique_ptr<Temporizador> temporizador() = 0;

protected:
    Escritorio() = default;
    Escritorio(const Escritorio &) = default;
    Escritorio &operator=(const Escritorio &) = default;
};
