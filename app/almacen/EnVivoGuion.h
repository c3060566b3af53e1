#pragma once

#include "servicio/ClienteAPI.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

class ConexionEnVivo;

// One wait on a `RelojEnVivo`: `cumplida` is emitted once, when the time is up. Destroying the
// object cancels the wait.
class EsperaEnVivo : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void cumplida();
};

// The clock of the live channel's waits: the reconnection delay and the heartbeat. The system's
// clock keeps counting while the machine sleeps, so a laptop that wakes after the delay has
// passed reconnects at once; tests bring a clock they move by hand.
class RelojEnVivo
{
public:
    virtual ~RelojEnVivo();
    virtual std::unique_ptr<EsperaEnVivo> esperar(std::chrono::milliseconds tiempo) = 0;

    static RelojEnVivo &sistema();
};

// The live connection of one open cloud script to the real-time relay (Pusher Channels protocol
// 7 over a web socket): it learns that other writers sent changes, receives the script's
// notices, keeps the list of the other people who have the script open, and passes on the AI
// consultant's events of the user's private channel.
//
// The session sets `yo` and the handlers, starts `conectar` in a task it does not await, reads
// `socket` for its own sends and `conectado` for its poll interval, and calls `cerrar` when the
// script closes. No failure here is ever shown: while `conectado` is false the session polls the
// service more often instead.
//
// Every frame is handled on the main thread, strictly one after the other in arrival order: the
// next frame is read only once the previous one's handling (signature requests included) is over.
class EnVivoGuion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool conectado READ conectado NOTIFY conectadoCambiado)
    Q_PROPERTY(QList<EnVivoGuion::Miembro> miembros READ miembros NOTIFY miembrosCambiados)

public:
    // Another person present on the script channel.
    struct Miembro
    {
        qint64 id = 0;
        // Empty when the relay gave none.
        QString nombre;
        // "#rrggbb"; "#2563eb" when the relay gave none.
        QString color;
        std::optional<QString> foto;

        bool operator==(const Miembro &) const = default;
    };

    // A service client built from the account's current base URL and token. It is called for
    // every request, so a token that changed is picked up by the next reconnection.
    using FuenteCliente = std::function<ClienteAPI()>;

    static constexpr std::chrono::milliseconds esperaInicial {2000};
    static constexpr std::chrono::milliseconds esperaMaxima {60000};
    static constexpr QLatin1String prefijoCanalCuenta {"private-App.Models.User."};

    // Nothing is opened until `conectar`. Without a clock, the system's.
    explicit EnVivoGuion(FuenteCliente cliente, RelojEnVivo *reloj = nullptr,
                         QObject *parent = nullptr);
    ~EnVivoGuion() override;

    // Connects to the relay and joins the channel, then stays with it: reconnecting after every
    // failure (2, 4, 8 … up to 60 seconds apart) until `cerrar`. Returns when this connection is
    // over for good: closed, replaced by a newer call, or the relay's address was unusable. Returns
    // at once when the channel is already connected or connecting. Never throws.
    QCoro::Task<> conectar(QString canal);
    // Closes for good: no reconnection afterwards, until the next `conectar`.
    void cerrar();
    // Asks for the user's private channel (once per object; nothing while `yo` is unknown) and
    // subscribes it now when a connection exists, else after the script channel of the next one.
    QCoro::Task<> escucharCuenta();

    // True from the script channel's confirmed subscription until the socket fails or closes.
    bool conectado() const { return m_conectado; }
    // The other people on the script channel, by name.
    const QList<Miembro> &miembros() const { return m_miembros; }
    // The relay's identifier of the current connection.
    const std::optional<QString> &socket() const { return m_socket; }
    const std::optional<QString> &canalCuenta() const { return m_canalCuenta; }

    std::optional<qint64> yo() const { return m_yo; }
    void setYo(std::optional<qint64> yo);
    // Another writer's changes are waiting on the service; also called after every confirmed
    // subscription to the script channel.
    void setAlActualizacion(std::function<void()> accion);
    // A script notice: its type and details.
    void setAlAviso(std::function<void(const QString &, const QJsonObject &)> accion);
    // An AI consultant event, whole.
    void setAlCorvalis(std::function<void(const QJsonObject &)> accion);

Q_SIGNALS:
    void conectadoCambiado();
    void miembrosCambiados();

private:
    struct Presencia
    {
        Miembro miembro;
        // Arrivals not yet matched by a departure.
        int cuantas = 0;
    };
    enum class Despues { terminar, reintentar };

    QCoro::Task<Despues> intentar(quint64 generacion);
    QCoro::Task<bool> reintentar(quint64 generacion);
    QCoro::Task<Despues> recibir(ConexionEnVivo *tarea);
    QCoro::Task<> atender(ConexionEnVivo *origen, QString texto);
    QCoro::Task<> establecida(ConexionEnVivo *origen, QJsonObject datos);
    void suscrita(const QJsonValue &canal, const QJsonObject &datos);
    void llegada(const QJsonObject &datos);
    void salida(const QJsonObject &datos);
    QCoro::Task<> suscribirCuenta(ConexionEnVivo *origen);
    void agregar(const QJsonObject &info);
    void publicar();
    void iniciarLatido(double cada);
    void latir();
    // Sends one frame on `destino` while it is still the current socket.
    void mandar(ConexionEnVivo *destino, const QString &evento, const QJsonObject &datos);
    void soltarTarea();
    // Resumes the reconnection wait, when one is suspended.
    void reanudarReconexion();
    void setConectado(bool conectado);

    FuenteCliente m_cliente;
    RelojEnVivo *m_reloj;

    bool m_conectado = false;
    QList<Miembro> m_miembros;
    std::optional<QString> m_socket;
    std::optional<qint64> m_yo;
    std::function<void()> m_alActualizacion;
    std::function<void(const QString &, const QJsonObject &)> m_alAviso;
    std::function<void(const QJsonObject &)> m_alCorvalis;
    std::optional<QString> m_canalCuenta;
    // Identity only: the socket is owned by the receive loop that reads it.
    QPointer<ConexionEnVivo> m_tarea;
    QString m_canal;
    bool m_cerrado = false;
    QMap<qint64, Presencia> m_conexiones;
    std::unique_ptr<EsperaEnVivo> m_latido;
    // The reconnection wait while it is suspended.
    std::coroutine_handle<> m_reconexion;
    std::chrono::milliseconds m_intervaloLatido {0};
    std::chrono::milliseconds m_espera = esperaInicial;
    // Raised by every `conectar` that starts over: an older attempt that finds it changed leaves
    // the connection to the newer one, so one channel never has two sockets.
    quint64 m_generacion = 0;
};
