#include "EnVivoGuion.h"

#include "comun/CierreRed.h"
#include "comun/Numeros.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QQueue>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>
#include <QWebSocket>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <limits>

namespace {

// Suspends the awaiting coroutine and leaves its handle where its owner resumes it.
struct Suspension
{
    std::coroutine_handle<> &destino;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> continuacion) noexcept { destino = continuacion; }
    void await_resume() const noexcept { }
};

} // namespace

// One web socket to the relay and the texts it has received and nobody has read yet. The receive
// loop owns it; the channel only keeps its identity.
class ConexionEnVivo : public QObject
{
public:
    // Awaited by the receive loop: resumes once a text is there to read or the socket is over.
    struct Novedad
    {
        ConexionEnVivo *conexion;

        bool await_ready() const noexcept
        {
            return conexion->m_terminada || !conexion->m_recibidos.isEmpty();
        }
        void await_suspend(std::coroutine_handle<> lector) noexcept { conexion->m_lector = lector; }
        void await_resume() const noexcept { }
    };

    explicit ConexionEnVivo(const QUrl &direccion);
    ~ConexionEnVivo() override;

    // The oldest text not yet read.
    std::optional<QString> siguiente();
    // The socket failed or was closed: nothing more will arrive.
    bool terminada() const { return m_terminada; }
    void mandar(const QString &texto) { m_socket.sendTextMessage(texto); }
    // Closes with 1001 (going away) and no reason. A reader waiting for news is resumed right
    // here, not from the event loop, which may never turn again (the channel may be going away
    // with the program); the caller is never the socket's own signal.
    void cancelar();
    // Lets the closing handshake finish before the object goes.
    static void soltar(std::unique_ptr<ConexionEnVivo> conexion);
    Novedad novedad() { return Novedad {this}; }

private:
    void guardar(const QString &texto);
    void terminar();
    void despertar();

    QWebSocket m_socket;
    QQueue<QString> m_recibidos;
    bool m_terminada = false;
    // The receive loop while it waits. It is resumed once, from the event loop, never from
    // inside the socket's own signals.
    std::coroutine_handle<> m_lector;
};

namespace {

constexpr auto colorPorDefecto = QLatin1String("#2563eb");
constexpr double latidoPorDefecto = 30;
constexpr double latidoMinimo = 10;
constexpr int esperaCierreMs = 5000;

// A wait on CLOCK_BOOTTIME, which keeps counting while the machine is suspended (the monotonic
// clock under Qt's timers does not).
class EsperaArranque final : public EsperaEnVivo
{
public:
    explicit EsperaArranque(std::chrono::milliseconds tiempo)
    {
        m_descriptor = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_descriptor < 0) {
            QTimer::singleShot(tiempo, Qt::PreciseTimer, this, [this] { Q_EMIT cumplida(); });
            return;
        }
        const auto ms = std::max<qint64>(tiempo.count(), 0);
        itimerspec plazo {};
        plazo.it_value.tv_sec = time_t(ms / 1000);
        plazo.it_value.tv_nsec = long(ms % 1000) * 1000000L;
        // An all-zero value would disarm the timer instead of firing it at once.
        if (ms == 0)
            plazo.it_value.tv_nsec = 1;
        ::timerfd_settime(m_descriptor, 0, &plazo, nullptr);
        m_aviso = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
        connect(m_aviso.get(), &QSocketNotifier::activated, this, [this] {
            quint64 vencimientos = 0;
            [[maybe_unused]] const auto leidos
                = ::read(m_descriptor, &vencimientos, sizeof vencimientos);
            m_aviso->setEnabled(false);
            Q_EMIT cumplida();
        });
    }

    ~EsperaArranque() override
    {
        // The notifier goes before the descriptor it watches.
        m_aviso.reset();
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

private:
    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_aviso;
};

class RelojSistema final : public RelojEnVivo
{
public:
    std::unique_ptr<EsperaEnVivo> esperar(std::chrono::milliseconds tiempo) override
    {
        return std::make_unique<EsperaArranque>(tiempo);
    }
};

// Qt deletes an object safely only outside its own signals; the heartbeat's wait is replaced
// from inside its `cumplida`.
void borrarDespues(std::unique_ptr<EsperaEnVivo> &espera)
{
    if (espera)
        espera.release()->deleteLater();
}

// "data" as an object, or a text holding one; anything else reads as an empty object.
QJsonObject datosDe(const QJsonValue &data)
{
    if (data.isObject())
        return data.toObject();
    if (data.isString())
        return QJsonDocument::fromJson(data.toString().toUtf8()).object();
    return {};
}

std::optional<QString> textoDe(const QJsonValue &valor)
{
    return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
}

// The integer value of a JSON number: integers exactly, others truncated; none out of range.
std::optional<qint64> enteroDe(const QJsonValue &numero)
{
    constexpr qint64 ninguno = std::numeric_limits<qint64>::min();
    const qint64 exacto = numero.toInteger(ninguno);
    if (exacto != ninguno)
        return exacto;
    const double valor = numero.toDouble();
    if (!std::isfinite(valor) || std::abs(valor) >= 9.2e18)
        return std::nullopt;
    return qint64(std::trunc(valor));
}

// A number in its decimal form, a text as it is, anything else empty.
QString comoTexto(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    if (!valor.isDouble())
        return {};
    const auto entero = enteroDe(valor);
    if (entero && double(*entero) == valor.toDouble())
        return QString::number(*entero);
    return QString::number(valor.toDouble(), 'g', 17);
}

// Compares names code point by code point in their composed form: case-sensitive and blind to
// the locale, so every upper-case ASCII letter comes before every lower-case one and accented
// letters after "z".
bool antesPorNombre(const QString &a, const QString &b)
{
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(x.cbegin(), x.cend(), y.cbegin(), y.cend());
}

} // namespace

// --- ConexionEnVivo ---

ConexionEnVivo::ConexionEnVivo(const QUrl &direccion)
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &ConexionEnVivo::guardar);
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &bytes) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString texto = utf8(bytes);
        if (!utf8.hasError())
            guardar(texto);
    });
    connect(&m_socket, &QWebSocket::disconnected, this, &ConexionEnVivo::terminar);
    connect(&m_socket, &QWebSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState estado) {
                if (estado == QAbstractSocket::UnconnectedState)
                    terminar();
            });
    // The address alone: no extra headers, no authorization.
    m_socket.open(direccion);
}

ConexionEnVivo::~ConexionEnVivo()
{
    // The socket's last signals must not reach a half-destroyed reader.
    disconnect(&m_socket, nullptr, this, nullptr);
}

std::optional<QString> ConexionEnVivo::siguiente()
{
    if (m_recibidos.isEmpty())
        return std::nullopt;
    return m_recibidos.dequeue();
}

void ConexionEnVivo::cancelar()
{
    // Taken first: closing the socket may already report the end, which would queue the reader.
    const std::coroutine_handle<> lector = std::exchange(m_lector, {});
    m_socket.close(QWebSocketProtocol::CloseCodeGoingAway, QString());
    terminar();
    if (lector)
        lector.resume();
}

void ConexionEnVivo::soltar(std::unique_ptr<ConexionEnVivo> conexion)
{
    ConexionEnVivo *suelta = conexion.release();
    // Should the event loop never turn again, the application object still takes it down.
    suelta->setParent(QCoreApplication::instance());
    disconnect(&suelta->m_socket, nullptr, suelta, nullptr);
    if (suelta->m_socket.state() == QAbstractSocket::UnconnectedState) {
        suelta->deleteLater();
        return;
    }
    connect(&suelta->m_socket, &QWebSocket::stateChanged, suelta,
            [suelta](QAbstractSocket::SocketState estado) {
                if (estado == QAbstractSocket::UnconnectedState)
                    suelta->deleteLater();
            });
    QTimer::singleShot(esperaCierreMs, suelta, [suelta] {
        suelta->m_socket.abort();
        suelta->deleteLater();
    });
}

void ConexionEnVivo::guardar(const QString &texto)
{
    if (m_terminada)
        return;
    m_recibidos.enqueue(texto);
    despertar();
}

void ConexionEnVivo::terminar()
{
    if (m_terminada)
        return;
    m_terminada = true;
    despertar();
}

void ConexionEnVivo::despertar()
{
    // The reader stays in `m_lector` until the event loop resumes it, so that `cancelar` can
    // still end it should that turn never come; a call that finds it gone does nothing.
    if (m_lector)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (const std::coroutine_handle<> lector = std::exchange(m_lector, {}))
                    lector.resume();
            },
            Qt::QueuedConnection);
}

// --- RelojEnVivo ---

RelojEnVivo::~RelojEnVivo() = default;

RelojEnVivo &RelojEnVivo::sistema()
{
    static RelojSistema reloj;
    return reloj;
}

// --- EnVivoGuion ---

EnVivoGuion::EnVivoGuion(FuenteCliente cliente, RelojEnVivo *reloj, QObject *parent)
    : QObject(parent)
    , m_cliente(std::move(cliente))
    , m_reloj(reloj ? reloj : &RelojEnVivo::sistema())
{
    // The relay's address and the channels' signatures still on their way when the program ends
    // finish as cancelled then, and the loops awaiting them end.
    CierreRed::terminarAlSalir(ClienteAPI::sesionCompartida());
}

EnVivoGuion::~EnVivoGuion()
{
    // The loops that wait on this channel end here, while it is still whole: woken now, they find
    // it closed and finish, so no coroutine frame is left waiting for an event that nobody will
    // send once this object is gone.
    m_cerrado = true;
    soltarTarea();
    reanudarReconexion();
}

void EnVivoGuion::reanudarReconexion()
{
    if (const std::coroutine_handle<> espera = std::exchange(m_reconexion, {}))
        espera.resume();
}

void EnVivoGuion::setYo(std::optional<qint64> yo)
{
    m_yo = yo;
}

void EnVivoGuion::setAlActualizacion(std::function<void()> accion)
{
    m_alActualizacion = std::move(accion);
}

void EnVivoGuion::setAlAviso(std::function<void(const QString &, const QJsonObject &)> accion)
{
    m_alAviso = std::move(accion);
}

void EnVivoGuion::setAlCorvalis(std::function<void(const QJsonObject &)> accion)
{
    m_alCorvalis = std::move(accion);
}

QCoro::Task<> EnVivoGuion::conectar(QString canal)
{
    // Already connected or connecting to this channel.
    if (canal == m_canal && m_tarea && !m_cerrado)
        co_return;

    // Presence, the socket identifier and the heartbeat stay until the new connection
    // replaces them.
    m_canal = canal;
    m_cerrado = false;
    soltarTarea();
    const quint64 generacion = ++m_generacion;

    // Connects, and connects again after every failure until closed.
    QPointer<EnVivoGuion> vivo(this);
    while (true) {
        const Despues despues = co_await intentar(generacion);
        if (!vivo || despues == Despues::terminar)
            co_return;
        const bool otraVez = co_await reintentar(generacion);
        if (!vivo || !otraVez)
            co_return;
    }
}

QCoro::Task<EnVivoGuion::Despues> EnVivoGuion::intentar(quint64 generacion)
{
    QPointer<EnVivoGuion> vivo(this);
    const QString canal = m_canal;

    // Where the relay is; any failure is a relay not there just now.
    std::optional<TiempoReal> lugar;
    try {
        lugar = co_await m_cliente().tiempoReal();
    } catch (const std::exception &) {
        lugar.reset();
    }
    if (!vivo)
        co_return Despues::terminar;
    if (!lugar)
        co_return Despues::reintentar;

    // An address that cannot be formed will not get better by asking again.
    const std::optional<QUrl> direccion = lugar->direccionSocket();
    if (!direccion)
        co_return Despues::terminar;

    // Closed, or `conectar` called again, while the relay was looked up: this attempt is stale.
    if (m_cerrado || m_canal != canal || m_generacion != generacion)
        co_return Despues::terminar;

    // This attempt's socket, read until it ends.
    auto tarea = std::make_unique<ConexionEnVivo>(*direccion);
    m_tarea = tarea.get();
    const Despues despues = co_await recibir(tarea.get());
    ConexionEnVivo::soltar(std::move(tarea));
    co_return vivo ? despues : Despues::terminar;
}

QCoro::Task<EnVivoGuion::Despues> EnVivoGuion::recibir(ConexionEnVivo *tarea)
{
    QPointer<EnVivoGuion> vivo(this);

    // One frame at a time; what arrived before a failure is still read.
    while (!m_cerrado && m_tarea == tarea) {
        if (const std::optional<QString> texto = tarea->siguiente()) {
            co_await atender(tarea, *texto);
            if (!vivo)
                co_return Despues::terminar;
            continue;
        }
        if (tarea->terminada())
            break;
        co_await tarea->novedad();
        if (!vivo)
            co_return Despues::terminar;
    }

    // A socket that was closed or replaced leaves everything to whoever did it.
    if (m_tarea != tarea)
        co_return Despues::terminar;
    m_tarea = nullptr;
    m_socket.reset();
    setConectado(false);
    co_return Despues::reintentar;
}

QCoro::Task<bool> EnVivoGuion::reintentar(quint64 generacion)
{
    if (m_cerrado)
        co_return false;

    // Every failed attempt doubles the wait before the next one, up to `esperaMaxima`.
    const std::chrono::milliseconds demora = m_espera;
    m_espera = std::min(m_espera * 2, esperaMaxima);

    // `cerrar` does not cut the wait short; what follows it does nothing. The destructor
    // does: it resumes the wait itself. The clock's signal resumes it from the event loop, so the
    // wait is never destroyed inside its own signal.
    QPointer<EnVivoGuion> vivo(this);
    const std::unique_ptr<EsperaEnVivo> espera = m_reloj->esperar(demora);
    connect(espera.get(), &EsperaEnVivo::cumplida, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { reanudarReconexion(); }, Qt::QueuedConnection);
    });
    co_await Suspension {m_reconexion};
    if (!vivo)
        co_return false;

    // Closed, or another call has connected or is connecting meanwhile.
    co_return !m_cerrado && !m_tarea && m_generacion == generacion;
}

QCoro::Task<> EnVivoGuion::atender(ConexionEnVivo *origen, QString texto)
{
    // A frame is a JSON object with a text "event"; anything else is ignored.
    const QJsonDocument documento = QJsonDocument::fromJson(texto.toUtf8());
    if (!documento.isObject())
        co_return;
    const QJsonObject marco = documento.object();
    const QJsonValue evento = marco.value(u"event");
    if (!evento.isString())
        co_return;

    const QJsonObject datos = datosDe(marco.value(u"data"));

    // Events this client does not know are ignored.
    const QString nombre = evento.toString();
    if (nombre == u"pusher:connection_established") {
        co_await establecida(origen, datos);
    } else if (nombre == u"pusher_internal:subscription_succeeded") {
        suscrita(marco.value(u"channel"), datos);
    } else if (nombre == u"pusher_internal:member_added") {
        llegada(datos);
    } else if (nombre == u"pusher_internal:member_removed") {
        salida(datos);
    } else if (nombre == u"pusher:ping") {
        mandar(origen, QStringLiteral("pusher:pong"), {});
    } else if (nombre == u"guion.actualizacion") {
        if (m_alActualizacion)
            m_alActualizacion();
    } else if (nombre == u"corvalis") {
        if (m_alCorvalis)
            m_alCorvalis(datos);
    } else if (nombre == u"guion.aviso") {
        if (m_alAviso)
            m_alAviso(textoDe(datos.value(u"tipo")).value_or(QString()),
                      datos.value(u"datos").toObject());
    }
}

QCoro::Task<> EnVivoGuion::establecida(ConexionEnVivo *origen, QJsonObject datos)
{
    const std::optional<QString> socket = textoDe(datos.value(u"socket_id"));
    if (!socket)
        co_return;
    m_socket = socket;
    m_espera = esperaInicial;
    const QJsonValue limite = datos.value(u"activity_timeout");
    iniciarLatido(limite.isDouble() ? limite.toDouble() : latidoPorDefecto);

    // The script channel's signature; when it fails neither channel is subscribed on this
    // connection, and only a new connection tries again.
    QPointer<EnVivoGuion> vivo(this);
    const QString canal = m_canal;
    std::optional<FirmaCanal> firma;
    try {
        firma = co_await m_cliente().firmarCanal(*socket, canal);
    } catch (const std::exception &) {
        firma.reset();
    }
    if (!vivo || !firma)
        co_return;
    QJsonObject suscripcion {{QStringLiteral("channel"), canal},
                             {QStringLiteral("auth"), firma->auth}};
    if (firma->datos)
        suscripcion.insert(QStringLiteral("channel_data"), *firma->datos);
    mandar(origen, QStringLiteral("pusher:subscribe"), suscripcion);

    if (m_canalCuenta)
        co_await suscribirCuenta(origen);
}

void EnVivoGuion::suscrita(const QJsonValue &canal, const QJsonObject &datos)
{
    // The private channel has no members: its confirmation must not wipe the script's.
    if (canal.isString() && m_canalCuenta && canal.toString() == *m_canalCuenta)
        return;
    m_conexiones.clear();
    const QJsonObject hash = datos.value(u"presence").toObject().value(u"hash").toObject();
    for (const QJsonValue &info : hash)
        agregar(info.toObject());

    QPointer<EnVivoGuion> vivo(this);
    setConectado(true);
    if (!vivo)
        return;
    publicar();
    if (vivo && m_alActualizacion)
        m_alActualizacion();
}

void EnVivoGuion::llegada(const QJsonObject &datos)
{
    agregar(datos.value(u"user_info").toObject());
    publicar();
}

void EnVivoGuion::salida(const QJsonObject &datos)
{
    // "42", 42 and "42:ab" all name user 42.
    const QStringList partes = comoTexto(datos.value(u"user_id")).split(u':', Qt::SkipEmptyParts);
    const std::optional<qint64> id
        = partes.isEmpty() ? std::nullopt : std::optional<qint64>(Numeros::entero(partes.first()));
    if (id) {
        const auto entrada = m_conexiones.find(*id);
        if (entrada != m_conexiones.end()) {
            if (entrada->cuantas < 2)
                m_conexiones.erase(entrada);
            else
                --entrada->cuantas;
        }
    }
    publicar();
}

QCoro::Task<> EnVivoGuion::escucharCuenta()
{
    if (!m_yo || m_canalCuenta)
        co_return;
    m_canalCuenta = QString(prefijoCanalCuenta) + QString::number(*m_yo);
    if (m_socket)
        co_await suscribirCuenta(m_tarea);
}

QCoro::Task<> EnVivoGuion::suscribirCuenta(ConexionEnVivo *origen)
{
    if (!m_socket || !m_canalCuenta)
        co_return;
    QPointer<EnVivoGuion> vivo(this);
    const QString canal = *m_canalCuenta;
    std::optional<FirmaCanal> firma;
    try {
        firma = co_await m_cliente().firmarCanal(*m_socket, canal);
    } catch (const std::exception &) {
        firma.reset();
    }
    if (!vivo || !firma)
        co_return;
    mandar(origen, QStringLiteral("pusher:subscribe"),
           {{QStringLiteral("channel"), canal}, {QStringLiteral("auth"), firma->auth}});
}

void EnVivoGuion::agregar(const QJsonObject &info)
{
    // Only a member whose id is a whole number is counted.
    if (info.isEmpty())
        return;
    const QJsonValue numero = info.value(u"id");
    if (!numero.isDouble())
        return;
    const std::optional<qint64> id = enteroDe(numero);
    if (!id)
        return;

    // Missing fields read as empty, and a missing color as the default one.
    Miembro miembro;
    miembro.id = *id;
    miembro.nombre = textoDe(info.value(u"nombre")).value_or(QString());
    miembro.color = textoDe(info.value(u"color")).value_or(QString(colorPorDefecto));
    miembro.foto = textoDe(info.value(u"foto"));

    // The newest information wins; the count grows.
    Presencia &presencia = m_conexiones[*id];
    presencia.miembro = miembro;
    ++presencia.cuantas;
}

void EnVivoGuion::publicar()
{
    QList<Miembro> lista;
    for (const Presencia &presencia : std::as_const(m_conexiones)) {
        if (!m_yo || presencia.miembro.id != *m_yo)
            lista.append(presencia.miembro);
    }
    // Equal names keep the order of their ids, so the list does not shuffle between updates.
    std::stable_sort(lista.begin(), lista.end(), [](const Miembro &a, const Miembro &b) {
        return antesPorNombre(a.nombre, b.nombre);
    });
    if (lista == m_miembros)
        return;
    m_miembros = lista;
    Q_EMIT miembrosCambiados();
}

void EnVivoGuion::iniciarLatido(double cada)
{
    // Below 10 seconds (zero and negative values too) the heartbeat beats every 10.
    const double segundos = std::min(std::max(cada, latidoMinimo), 2.0e6);
    m_intervaloLatido = std::chrono::milliseconds(qint64(segundos * 1000));
    borrarDespues(m_latido);
    m_latido = m_reloj->esperar(m_intervaloLatido);
    connect(m_latido.get(), &EsperaEnVivo::cumplida, this, &EnVivoGuion::latir);
}

void EnVivoGuion::latir()
{
    // No answer is awaited: a dead socket shows itself to the receive loop.
    if (m_tarea)
        mandar(m_tarea, QStringLiteral("pusher:ping"), {});
    borrarDespues(m_latido);
    m_latido = m_reloj->esperar(m_intervaloLatido);
    connect(m_latido.get(), &EsperaEnVivo::cumplida, this, &EnVivoGuion::latir);
}

void EnVivoGuion::mandar(ConexionEnVivo *destino, const QString &evento, const QJsonObject &datos)
{
    if (!destino || destino != m_tarea)
        return;
    const QJsonObject marco {{QStringLiteral("event"), evento}, {QStringLiteral("data"), datos}};
    destino->mandar(QString::fromUtf8(QJsonDocument(marco).toJson(QJsonDocument::Compact)));
}

void EnVivoGuion::cerrar()
{
    m_cerrado = true;
    borrarDespues(m_latido);
    soltarTarea();
    QPointer<EnVivoGuion> vivo(this);
    setConectado(false);
    if (!vivo || m_miembros.isEmpty())
        return;
    m_miembros.clear();
    Q_EMIT miembrosCambiados();
}

void EnVivoGuion::soltarTarea()
{
    // The receive loop, if it waits for news, finds its socket replaced and ends right here: a
    // loop left for the event loop to wake would outlive a program that ends before it turns.
    if (ConexionEnVivo *tarea = std::exchange(m_tarea, nullptr))
        tarea->cancelar();
}

void EnVivoGuion::setConectado(bool conectado)
{
    if (m_conectado == conectado)
        return;
    m_conectado = conectado;
    Q_EMIT conectadoCambiado();
}
