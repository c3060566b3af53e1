// The poll loop of a cloud script: it waits, sends what is queued, fetches and merges what other
// writers sent, and reloads the whole document when the service no longer holds every update
// after the session's base.

#include "SesionGuion.h"

#include "almacen/EnVivoGuion.h"

#include "comun/TemporizadorContinuo.h"
#include "servicio/ClienteAPI.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

// The ticket of one poll loop. The loop reads it first after every suspension, so a loop whose
// session closed or went away ends without touching the session.
struct SesionGuion::FichaSondeo
{
    bool cancelado = false;
};

namespace {

Q_LOGGING_CATEGORY(registroSondeo, "dravelin.sondeo")

// Suspends the awaiting coroutine and leaves its handle where `despertarSondeo` finds it.
struct Suspension
{
    std::coroutine_handle<> &destino;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> continuacion) noexcept { destino = continuacion; }
    void await_resume() const noexcept { }
};

bool esEscritor(const QString &rol)
{
    return rol == u"propietario" || rol == u"editor";
}

} // namespace

void SesionGuion::iniciarSondeo()
{
    cancelarSondeo();
    m_sondeo = std::make_shared<FichaSondeo>();
    // Detached: the loop holds the session weakly and ends through its ticket.
    sondear(m_sondeo);
}

void SesionGuion::cancelarSondeo()
{
    m_esperaSondeo->detener();
    if (m_sondeo) {
        m_sondeo->cancelado = true;
        m_sondeo.reset();
    }
    // Resumed here, not later: the loop must end before the session it points to does, even when
    // its wake-up is still queued (the queue may never run again once the program ends).
    if (std::coroutine_handle<> espera = std::exchange(m_sondearYa, {}))
        espera.resume();
    if (std::coroutine_handle<> espera = std::exchange(m_despertarPendiente, {}))
        espera.resume();
}

QCoro::Task<> SesionGuion::sondear(std::shared_ptr<FichaSondeo> ficha)
{
    QPointer<SesionGuion> yo(this);
    while (!ficha->cancelado && yo) {
        co_await esperarSondeo(m_enVivo->conectado() ? m_esperas.conectado
                                                     : m_esperas.desconectado);
        if (ficha->cancelado || !yo)
            co_return;
        const bool seguir = co_await pasada();
        if (!seguir)
            co_return;
    }
}

QCoro::Task<bool> SesionGuion::pasada()
{
    if (m_regenerado)
        co_return true;
    if (m_sinAccesoServidor)
        co_return false;

    QPointer<SesionGuion> yo(this);
    try {
        if (!m_cola.vacia()) {
            co_await enviar();
            co_return true;
        }
        if (m_enviando)
            co_return true;
        if (m_forzarRecarga) {
            co_await recargarCompleto();
            co_return true;
        }

        const ClienteAPI api = cliente();
        const Pendientes pendientes = co_await api.pendientes(m_codigo, m_cola.base());
        if (!yo)
            co_return false;
        if (!absorberPendientes(pendientes)) {
            co_await recargarCompleto();
            co_return true;
        }
        if (pendientes.rol) {
            setSoloLectura(!esEscritor(*pendientes.rol));
            // A reader may not even add notes.
            if (!esEscritor(*pendientes.rol) && *pendientes.rol != u"comentador")
                setPuedeComentar(false);
        }
    } catch (const ErrorAPI &error) {
        if (!yo)
            co_return false;
        if (error.caso() == ErrorAPI::Caso::noAutenticado) {
            sesionPerdida();
            co_return false;
        }
    } catch (const Error &error) {
        // No network, a merge or a reload that failed: the next pass tries again, and the base
        // has not moved, so nothing is skipped.
        qCInfo(registroSondeo) << "sondeo:" << error.descripcion();
    }
    co_return true;
}

QCoro::Task<> SesionGuion::esperarSondeo(double segundos)
{
    // One timer serves every wait, armed anew for each: a wait that ended early leaves nothing
    // behind that could cut a later wait short.
    m_esperaSondeo->iniciar(std::chrono::milliseconds(qRound64(segundos * 1000)));
    co_await Suspension {m_sondearYa};
}

void SesionGuion::despertarSondeo()
{
    m_esperaSondeo->detener();
    std::coroutine_handle<> espera = std::exchange(m_sondearYa, {});
    if (!espera)
        return;
    // Resumed from the event loop, not from inside the caller, so a send that wakes the loop is
    // not re-entered by it. The session keeps the handle until then: if it closes or goes away
    // first, `cancelarSondeo` resumes it into a cancelled ticket and the queued call finds nothing.
    m_despertarPendiente = espera;
    QTimer::singleShot(0, this, [this] {
        if (std::coroutine_handle<> pendiente = std::exchange(m_despertarPendiente, {}))
            pendiente.resume();
    });
}

void SesionGuion::usarEsperaSondeo(Temporizador *espera)
{
    delete m_esperaSondeo;
    m_esperaSondeo = espera;
    m_esperaSondeo->setParent(this);
    connect(m_esperaSondeo, &Temporizador::vencido, this, &SesionGuion::despertarSondeo);
}

QCoro::Task<> SesionGuion::recargarCompleto()
{
    QPointer<SesionGuion> yo(this);
    const int confirmadosAntes = m_confirmados;
    const ClienteAPI api = cliente();
    const EstadoColaboracion compartido = co_await api.estadoColaboracion(m_codigo);
    if (!yo)
        co_return;

    // Reloading now would discard local work: the next pass tries again.
    if (!m_cola.vacia() || m_enviando || m_confirmados != confirmadosAntes)
        co_return;
    vaciarEditorSiHay();
    if (!m_cola.vacia() || m_edicionSinNucleo)
        co_return;

    try {
        abrirDocumento(compartido);
    } catch (const Error &error) {
        setAviso(error.descripcion());
        throw;
    }
    m_forzarRecarga = false;
    subirVersionRemota();
    enviarPropiasDelNucleo();
    // The reloaded document holds what the other writers wrote: the offline copy follows it.
    guardarLocal(false);
}

bool SesionGuion::absorberPendientes(const Pendientes &pendientes)
{
    return m_cola.absorber(pendientes,
                           [this](const QList<ActualizacionRemota> &nuevas) { aplicar(nuevas); });
}
