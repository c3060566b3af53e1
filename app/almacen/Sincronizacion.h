#pragma once

#include "almacen/CopiaLocal.h"
#include "servicio/ClienteAPI.h"
#include "servicio/RegistrosServicio.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class ColaColaboracion;
class Cuenta;
class NucleoColaboracion;
class TemporizadorContinuo;

// The sync engine of the offline copies. In the background it keeps every copy of a cloud script
// in step with the service while no session has the script open: it sends the copy's unsent
// updates one at a time, pulls what other writers did, saves one snapshot when it pushed
// something and writes the copy back. It also downloads copies of scripts that should be kept on
// this computer, notices lost access, tracks whether the machine is online, and publishes a
// small observable state for the home window, its footer and the sign-out.
//
// One shared instance lives on the main thread for the whole run. Passes never overlap: a pass
// asked for while one runs returns at once. A pass shows nothing; its outcome is its state.
//
// A script that an open session works on (`GuionesAbiertos`) is never touched: the pass leaves
// it out of its list, and checks again before every request and every write of a copy. A pass
// stops as soon as the account's token changes (sign-out, or another sign-in), so no copy is
// written after the sign-out deleted the folder and no copy is sent with another account's token.
class Sincronizacion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime ultima READ ultimaFecha NOTIFY ultimaCambiada)
    Q_PROPERTY(bool sinConexion READ sinConexion NOTIFY sinConexionCambiada)
    Q_PROPERTY(bool sincronizando READ sincronizando NOTIFY sincronizandoCambiado)
    Q_PROPERTY(int sinEnviar READ sinEnviar NOTIFY copiasCambiadas)

public:
    // The status of one offline copy.
    struct EstadoCopia
    {
        enum class Caso {
            porSubir, // `pendientes` unsent updates (one or more)
            disponible, // nothing unsent
            sinAcceso // access was withdrawn while updates were unsent; they are never sent
        };

        static EstadoCopia porSubir(int pendientes) { return {Caso::porSubir, pendientes}; }
        static EstadoCopia disponible() { return {Caso::disponible, 0}; }
        static EstadoCopia sinAcceso() { return {Caso::sinAcceso, 0}; }

        Caso caso = Caso::disponible;
        int pendientes = 0;

        bool operator==(const EstadoCopia &) const = default;
    };

    // The upload of one local script, as the local scripts folder lists it, with the pass's
    // client and core. Its failures are its own to report: the pass goes on whatever happens.
    using Subida = std::function<QCoro::Task<>(GuionResumen local, ClienteAPI api,
                                               NucleoColaboracion &nucleo)>;

    static constexpr std::chrono::seconds intervalo {120};

    explicit Sincronizacion(Cuenta &cuenta, QObject *parent = nullptr);
    ~Sincronizacion() override;

    // The one engine of the application, created on first use with the shared account.
    static Sincronizacion &shared();

    // What the engine needs of the library: its cloud scripts, to keep every one of them here
    // while the setting "guardarTavorlineEnMac" is on. Until the library installs it, that list
    // is empty.
    void usarGuionesBiblioteca(std::function<QList<GuionResumen>()> guiones);
    // How a pass with `subirLocales` uploads one local script: the engine's own upload unless
    // another is installed here.
    void usarSubida(Subida subida);
    // The time between the end of one periodic pass and the start of the next; `intervalo`
    // unless a test shortens it before `arrancar`.
    void usarIntervalo(std::chrono::milliseconds espera) { m_intervalo = espera; }

    const QMap<QString, EstadoCopia> &copias() const { return m_copias; }
    const QMap<QString, QString> &titulosSinAcceso() const { return m_titulosSinAcceso; }
    const std::optional<QDateTime> &ultima() const { return m_ultima; }
    QDateTime ultimaFecha() const { return m_ultima.value_or(QDateTime()); }
    bool sinConexion() const { return m_sinConexion; }
    bool sincronizando() const { return m_sincronizando; }
    // Local scripts whose upload is under way.
    const QSet<QString> &subiendo() const { return m_subiendo; }
    // The unsent updates of every `porSubir` copy; those of a `sinAcceso` copy do not count.
    int sinEnviar() const;

    // Refreshes the state and, the first time, starts the network monitor and the periodic pass.
    void arrancar();
    // One pass; with `subirLocales`, every local script is uploaded first. Never throws.
    QCoro::Task<> sincronizar(bool subirLocales);
    // Rebuilds `copias` and `titulosSinAcceso` from the copy files.
    void refrescar();
    // Downloads an offline copy of one cloud script now. Its failure goes to `error`.
    QCoro::Task<> guardarSinConexion(QString codigo);
    // Deletes one offline copy, unless it holds unsent updates (then `error` says why not).
    void quitarCopia(const QString &codigo);

    // Uploads one local script ("archivo:" and its path) as a new cloud script kept offline, moves
    // the file to the Trash, then refreshes and reloads the library. Signed out, it starts the
    // login instead. Failures go to the library's error text.
    QCoro::Task<> subir(QString codigo);
    // Sign-out: uploads every local script, three at a time, deleting each uploaded file for
    // good. Answers how many local scripts are still on this computer.
    QCoro::Task<int> subirParaCerrarSesion();

    // The network monitor's handler: the machine is online or not. Going offline raises the
    // offline flag; coming back online after it was raised runs one pass. The returned task ends
    // with that pass.
    QCoro::Task<> alCambiarConexion(bool enLinea);

Q_SIGNALS:
    void copiasCambiadas();
    void titulosSinAccesoCambiados();
    void ultimaCambiada();
    void sinConexionCambiada();
    void sincronizandoCambiado();
    void subiendoCambiado();
    // A failure of an action the user asked for (keeping or removing one copy); the home window
    // shows it as its error text.
    void error(const QString &texto);
    // The service rebuilt a script's document while this computer held unsent updates for it:
    // they were kept as the local script `archivo` ("<title> (sin enviar).guion") and the copy
    // was replaced by a fresh download.
    void guionRescatado(const QString &codigo, const QString &archivo);

private:
    struct Paso;
    enum class Final { siguiente, noAutenticado, sinRed, detenido };

    // The private operations, static so that a pass never reaches the engine except through
    // `Paso`, which notices when the engine or the account is gone.
    static QCoro::Task<Final> visitar(QString codigo, Paso &paso);
    static Final clasificar(const QString &codigo, std::exception_ptr fallo, Paso &paso);
    static QCoro::Task<> sincronizar(QString codigo, CopiaLocal copia, Paso &paso);
    static QCoro::Task<CopiaLocal> descargar(QString codigo, Paso &paso);
    static void perdioAcceso(const QString &codigo, Paso &paso);
    static QCoro::Task<bool> sembrar(QString codigo, CopiaLocal &copia, ColaColaboracion &cola,
                                     int documento, Paso &paso);
    static QCoro::Task<> rescatarYReemplazar(QString codigo, CopiaLocal copia, Paso &paso);

    // The upload that keeps an offline copy (SincronizacionSubida.cpp). Never throws.
    QCoro::Task<> subir(QString codigo, ClienteAPI api, NucleoColaboracion &nucleo);
    // The upload at sign-out: no copy, no report, the file removed rather than trashed.
    static QCoro::Task<> subirYBorrar(QString codigo, ClienteAPI api);
    // The offline copy of a script just uploaded, made as a pass makes one.
    QCoro::Task<> descargarSubido(QString id, ClienteAPI api, NucleoColaboracion &nucleo);
    void setSubiendo(const QString &codigo, bool subiendo);

    QStringList codigosAVisitar() const;
    void terminar(Final final);
    void vueltaPeriodica();
    void setSinConexion(bool sinConexion);
    void setSincronizando(bool sincronizando);

    QMap<QString, EstadoCopia> m_copias;
    QMap<QString, QString> m_titulosSinAcceso;
    std::optional<QDateTime> m_ultima;
    bool m_sinConexion = false;
    bool m_sincronizando = false;
    QSet<QString> m_subiendo;

    QPointer<Cuenta> m_cuenta;
    // Raised on every change of the account's token; a pass that began under another value stops.
    int m_era = 0;
    bool m_arrancado = false;
    bool m_conMonitor = false;
    TemporizadorContinuo *m_reloj = nullptr;
    std::chrono::milliseconds m_intervalo = intervalo;
    std::function<QList<GuionResumen>()> m_guionesBiblioteca;
    Subida m_subida;
};
