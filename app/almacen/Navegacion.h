#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What the main window shows: the script chosen (its service code, or "archivo:" and the path
// of a local file), whether it is shown in the service's web editor, a web action waiting for a
// web view and a file waiting to be imported into the script that opens. One shared instance on
// the main thread; the main window reads it, and answers whether its script may be left.
//
// Choosing another script (or none) always ends web editing, and records the new script as the
// most recently opened one. Choosing the same script again changes nothing.
class Navegacion : public QObject
{
    Q_OBJECT

public:
    struct Importacion
    {
        QString formato;
        QUrl url;
        // The script it is for: only that script's window takes it, whatever is chosen by then.
        QString guion;
        bool operator==(const Importacion &) const = default;
    };

    // Stands while a script is on its way to being chosen: from the first look at a file until
    // its script is chosen. One that is chosen with an import stays on its way until its window
    // has ended the import (`abriendo`).
    class Apertura
    {
    public:
        explicit Apertura(Navegacion &navegacion);
        ~Apertura();
        Apertura(const Apertura &) = delete;
        Apertura &operator=(const Apertura &) = delete;

    private:
        QPointer<Navegacion> m_navegacion;
    };

    explicit Navegacion(QObject *parent = nullptr);
    ~Navegacion() override;

    static Navegacion &shared();

    const std::optional<QString> &guion() const { return m_guion; }
    bool web() const { return m_web; }
    const std::optional<QString> &accionWebPendiente() const { return m_accionWebPendiente; }
    const std::optional<Importacion> &importarAlAbrir() const { return m_importarAlAbrir; }

    void setGuion(std::optional<QString> guion);
    void setWeb(bool web);
    void setAccionWebPendiente(std::optional<QString> accion);
    void setImportarAlAbrir(std::optional<Importacion> importacion);

    // Asked before something is made to take the chosen script's place (a new script, an imported
    // file), so that nothing is made for a script that must stay: false when it must, once the
    // user has been told why. The main window answers (`setAlDejar`); with nobody to answer, a
    // script may always be left.
    bool dejarGuion() const;
    void setAlDejar(std::function<bool()> alDejar);

    // Whether a script asked for is still on its way (an `Apertura` stands, or the chosen script
    // has an import its window has not ended). Something else asked for meanwhile waits for it,
    // so that each keeps what was meant for it: a file opens into its own script whatever else
    // is asked for as it opens. `abriendoCambiado` tells when this may have changed.
    bool abriendo() const;
    // Until nothing is on its way.
    QCoro::Task<> trasLasAperturas();

Q_SIGNALS:
    void guionCambiado();
    void webCambiado();
    void accionWebPendienteCambiada();
    void importarAlAbrirCambiado();
    void abriendoCambiado();

private:
    std::optional<QString> m_guion;
    bool m_web = false;
    std::optional<QString> m_accionWebPendiente;
    std::optional<Importacion> m_importarAlAbrir;
    std::function<bool()> m_alDejar;
    int m_aperturas = 0;
};
