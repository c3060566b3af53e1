#pragma once

#include <QObject>

#include <array>

#include <signal.h>

class QSocketNotifier;

// The requests to end that a Linux desktop sends the process as signals: SIGTERM (a logout or a
// shutdown), SIGHUP (the terminal that started it closed) and SIGINT (Ctrl+C there). While an
// object of this class lives, those signals no longer end the process at once: each becomes
// `terminacionPedida` on the event loop, so the application can keep the user's work first.
//
// A signal handler may only make async-signal-safe calls, so it writes the signal's number to a
// pipe and nothing else; a notifier on the pipe's other end turns it into the Qt signal. One
// object at a time: the handlers are the process's. Destroying it puts back the handlers it found.
class SenalesTerminacion : public QObject
{
    Q_OBJECT

public:
    explicit SenalesTerminacion(QObject *padre = nullptr);
    ~SenalesTerminacion() override;

    SenalesTerminacion(const SenalesTerminacion &) = delete;
    SenalesTerminacion &operator=(const SenalesTerminacion &) = delete;

    // Whether the handlers are in place (the pipe could be made).
    bool instaladas() const { return m_instaladas; }

Q_SIGNALS:
    // The process was asked to end by `senal`; emitted once for every signal received.
    void terminacionPedida(int senal);

private:
    void leer();

    QSocketNotifier *m_aviso = nullptr;
    std::array<struct sigaction, 3> m_anteriores {};
    bool m_instaladas = false;
};
