/*
 * Runs a single-shot wait on one of two engines chosen at construction: a timerfd watched by the
 * event loop, or a QTimer when no descriptor could be made. A non-null `m_respaldo` marks the
 * second in the later calls. `m_activo` is kept by hand for both, set on arming and cleared on
 * stopping or expiry.
 */
#include "TemporizadorContinuo.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

#include <cstdint>

TemporizadorContinuo::TemporizadorContinuo(QObject *parent)
    : Temporizador(parent)
{
#ifdef Q_OS_LINUX
    m_descriptor = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
#endif
    if (m_descriptor >= 0) {
        m_aviso = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
        connect(m_aviso, &QSocketNotifier::activated, this, &TemporizadorContinuo::alLeer);
    } else {
        m_respaldo = new QTimer(this);
        m_respaldo->setSingleShot(true);
        m_respaldo->setTimerType(Qt::CoarseTimer);
        connect(m_respaldo, &QTimer::timeout, this, [this] {
            m_activo = false;
            Q_EMIT vencido();
        });
    }
}

TemporizadorContinuo::~TemporizadorContinuo()
{
#ifdef Q_OS_LINUX
    if (m_descriptor >= 0) {
        // The notifier goes first, so that it never watches a closed descriptor.
        delete m_aviso;
        ::close(m_descriptor);
    }
#endif
}

void TemporizadorContinuo::iniciar(std::chrono::milliseconds espera)
{
    m_activo = true;
    if (m_respaldo) {
        m_respaldo->start(espera);
        return;
    }
#ifdef Q_OS_LINUX
    // A zero value would disarm the timer: the shortest wait is one nanosecond.
    const auto total = std::chrono::duration_cast<std::chrono::nanoseconds>(espera).count();
    itimerspec valor {};
    // Seconds and the remainder go apart, as tv_nsec must stay below one second: 1500 ms is 1 s
    // and 500000000 ns.
    valor.it_value.tv_sec = time_t(total / 1000000000);
    valor.it_value.tv_nsec = long(total % 1000000000);
    if (total <= 0)
        valor.it_value.tv_nsec = 1;
    // Flag 0 makes the wait relative to now; setting the timer again replaces the earlier wait and
    // drops an expiry not yet read.
    timerfd_settime(m_descriptor, 0, &valor, nullptr);
#endif
}

void TemporizadorContinuo::detener()
{
    m_activo = false;
    if (m_respaldo) {
        m_respaldo->stop();
        return;
    }
#ifdef Q_OS_LINUX
    const itimerspec cero {};
    timerfd_settime(m_descriptor, 0, &cero, nullptr);
#endif
}

void TemporizadorContinuo::alLeer()
{
#ifdef Q_OS_LINUX
    // Reading consumes the expiry; nothing to read means it was disarmed in the meantime.
    std::uint64_t expiraciones = 0;
    if (::read(m_descriptor, &expiraciones, sizeof expiraciones) != sizeof expiraciones)
        return;
#endif
    if (!m_activo)
        return;
    // Cleared before the signal, so that a slot connected directly can call `iniciar` again
    // without its new state being overwritten.
    m_activo = false;
    Q_EMIT vencido();
}
