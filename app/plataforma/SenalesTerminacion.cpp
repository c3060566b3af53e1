#include "SenalesTerminacion.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> senales {SIGTERM, SIGHUP, SIGINT};

// The pipe the handler writes to: [0] is read on the event loop, [1] written by the handler. Both
// ends never block, so a handler that finds the pipe full drops the byte instead of hanging the
// process; one byte waiting is enough to wake the loop.
int tuberia[2] = {-1, -1};

void alRecibir(int senal)
{
    // Only async-signal-safe calls here; errno belongs to whatever the signal interrupted.
    const int errnoGuardado = errno;
    const unsigned char numero = static_cast<unsigned char>(senal);
    [[maybe_unused]] const ssize_t escritos = ::write(tuberia[1], &numero, 1);
    errno = errnoGuardado;
}

} // namespace

SenalesTerminacion::SenalesTerminacion(QObject *padre)
    : QObject(padre)
{
    if (::pipe2(tuberia, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Tavorline Dravelin: sin tubería para las señales de terminación (%s); "
                 "SIGTERM terminará sin guardar.",
                 ::strerror(errno));
        tuberia[0] = tuberia[1] = -1;
        return;
    }
    m_aviso = new QSocketNotifier(tuberia[0], QSocketNotifier::Read, this);
    connect(m_aviso, &QSocketNotifier::activated, this, &SenalesTerminacion::leer);

    struct sigaction accion
    {
    };
    accion.sa_handler = alRecibir;
    sigemptyset(&accion.sa_mask);
    // Interrupted system calls of the event loop go on by themselves.
    accion.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < senales.size(); ++i)
        ::sigaction(senales.at(i), &accion, &m_anteriores.at(i));
    m_instaladas = true;
}

SenalesTerminacion::~SenalesTerminacion()
{
    if (!m_instaladas)
        return;
    for (std::size_t i = 0; i < senales.size(); ++i)
        ::sigaction(senales.at(i), &m_anteriores.at(i), nullptr);
    delete m_aviso;
    ::close(tuberia[0]);
    ::close(tuberia[1]);
    tuberia[0] = tuberia[1] = -1;
}

void SenalesTerminacion::leer()
{
    unsigned char numeros[16];
    ssize_t leidos = 0;
    while ((leidos = ::read(tuberia[0], numeros, sizeof numeros)) > 0) {
        for (ssize_t i = 0; i < leidos; ++i)
            Q_EMIT terminacionPedida(numeros[i]);
    }
}
