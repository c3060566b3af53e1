#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QUrl;
class QWidget;
class Temporizador;

// What the application asks of the desktop: file panels, writing a chosen file, opening a file or
// an address in another program (and hearing whether the browser could), an alert, a one-line
// prompt, a question with several answers, the sprint's chime, the time of day and the clock a
// window's wait runs on. Windows call `Escritorio::actual()` at the moment they need one of these;
// the system's own implementation answers unless a `Reemplazo` has put another in, which is how
// tests answer a modal panel without a user.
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
    };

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

    // An existing file to open: its path, nothing when cancelled.
    virtual std::optional<QString> elegirArchivo(const Pedido &pedido) = 0;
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
    // may come late (an opener can wait for the program it started).
    virtual QCoro::Task<bool> abrirArchivo(QString ruta) = 0;
    // A modal warning with `mensaje` over the active window.
    virtual void alertar(const QString &mensaje) = 0;
    // The one-line prompt titled `titulo` with `valor` in its field: the text as typed when the
    // user accepts, nothing when cancelled.
    virtual std::optional<QString> pedirTexto(const QString &titulo, const QString &valor) = 0;
    // A modal question: `mensaje`, `detalle` below it (none when empty) and one button per title
    // in `botones`, the first one the default. The index of the button chosen; the last one when
    // the question is closed otherwise, so the last button is the one that changes nothing.
    virtual int preguntar(const QString &mensaje, const QString &detalle,
                          const QStringList &botones)
        = 0;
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
