#include "EscrituraEnOrden.h"

#include <QHash>
#include <QPromise>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Resultado = std::optional<QString>;
using Promesa = std::shared_ptr<QPromise<Resultado>>;

// One file's writes: the one waiting for its turn, with everyone who waits for it (those whose
// place it took as well), and whether one runs right now, on the worker or on a caller's thread.
struct Turno
{
    EscrituraEnOrden::Escritura pendiente;
    std::vector<Promesa> promesas;
    bool enCurso = false;
};

class Escritor
{
public:
    Escritor()
        : m_hilo([this] { trabajar(); })
    { }

    // The writes still queued at the end of the process reach their files before it goes.
    ~Escritor()
    {
        {
            const std::lock_guard cerrojo(m_mutex);
            m_terminar = true;
        }
        m_cambio.notify_all();
        m_hilo.join();
    }

    Escritor(const Escritor &) = delete;
    Escritor &operator=(const Escritor &) = delete;

    QFuture<Resultado> encolar(const QString &ruta, EscrituraEnOrden::Escritura escribir)
    {
        auto promesa = std::make_shared<QPromise<Resultado>>();
        promesa->start();
        QFuture<Resultado> futuro = promesa->future();
        {
            const std::lock_guard cerrojo(m_mutex);
            Turno &turno = m_turnos[ruta];
            if (!turno.pendiente)
                m_orden.push_back(ruta);
            turno.pendiente = std::move(escribir);
            turno.promesas.push_back(std::move(promesa));
        }
        m_cambio.notify_all();
        return futuro;
    }

    void esperar(const QString &ruta)
    {
        std::unique_lock cerrojo(m_mutex);
        m_cambio.wait(cerrojo, [&] { return libre(ruta); });
    }

    Resultado escribirYa(const QString &ruta, const EscrituraEnOrden::Escritura &escribir)
    {
        {
            std::unique_lock cerrojo(m_mutex);
            m_cambio.wait(cerrojo, [&] { return libre(ruta); });
            m_turnos[ruta].enCurso = true;
        }
        Resultado resultado = escribir();
        terminado(ruta);
        return resultado;
    }

private:
    // No write of `ruta` waits or runs. Under the mutex.
    bool libre(const QString &ruta) const { return !m_turnos.contains(ruta); }

    // The first file in queue order whose turn is not taken by a write running elsewhere. Under
    // the mutex.
    std::deque<QString>::iterator siguiente()
    {
        return std::find_if(m_orden.begin(), m_orden.end(),
                            [this](const QString &ruta) { return !m_turnos[ruta].enCurso; });
    }

    void terminado(const QString &ruta)
    {
        {
            const std::lock_guard cerrojo(m_mutex);
            Turno &turno = m_turnos[ruta];
            turno.enCurso = false;
            if (!turno.pendiente)
                m_turnos.remove(ruta);
        }
        m_cambio.notify_all();
    }

    void trabajar()
    {
        std::unique_lock cerrojo(m_mutex);
        for (;;) {
            m_cambio.wait(cerrojo, [this] {
                return siguiente() != m_orden.end() || (m_terminar && m_turnos.isEmpty());
            });
            const auto lugar = siguiente();
            if (lugar == m_orden.end())
                return;
            const QString ruta = *lugar;
            m_orden.erase(lugar);
            Turno &turno = m_turnos[ruta];
            turno.enCurso = true;
            EscrituraEnOrden::Escritura escribir = std::exchange(turno.pendiente, {});
            const std::vector<Promesa> promesas = std::exchange(turno.promesas, {});

            cerrojo.unlock();
            const Resultado resultado = escribir();
            // What the write captured goes here, before its waiters are let go: once they are,
            // their thread may free or change what those values point into.
            escribir = nullptr;
            // The futures hold the outcome before anyone waiting on the file is let go.
            for (const Promesa &promesa : promesas) {
                promesa->addResult(resultado);
                promesa->finish();
            }
            terminado(ruta);
            cerrojo.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cambio;
    QHash<QString, Turno> m_turnos;
    // The files with a write waiting, in the order their first waiting write came.
    std::deque<QString> m_orden;
    bool m_terminar = false;
    // Last, so that it starts once everything it reads exists.
    std::thread m_hilo;
};

Escritor &escritor()
{
    static Escritor unico;
    return unico;
}

} // namespace

namespace EscrituraEnOrden {

QFuture<std::optional<QString>> encolar(const QString &ruta, Escritura escribir)
{
    return escritor().encolar(ruta, std::move(escribir));
}

void esperar(const QString &ruta)
{
    escritor().esperar(ruta);
}

std::optional<QString> escribirYa(const QString &ruta, const Escritura &escribir)
{
    return escritor().escribirYa(ruta, escribir);
}

} // namespace EscrituraEnOrden
