#pragma once

#include "comun/Temporizador.h"

#include <chrono>

class QSocketNotifier;
class QTimer;

// A single-shot timer on a clock that keeps counting while the machine sleeps (CLOCK_BOOTTIME
// through a timerfd). QTimer's monotonic clock stops during suspend, so a 24-hour wait started
// before a night of sleep would fire a night late; this one fires as soon as the machine wakes
// past its time. Where timerfd is unavailable it falls back to a QTimer.
class TemporizadorContinuo : public Temporizador
{
    Q_OBJECT

public:
    explicit TemporizadorContinuo(QObject *parent = nullptr);
    ~TemporizadorContinuo() override;

    // Arms the timer; an armed timer is re-armed from now.
    void iniciar(std::chrono::milliseconds espera) override;
    void detener() override;
    bool activo() const override { return m_activo; }

private:
    void alLeer();

    int m_descriptor = -1;
    QSocketNotifier *m_aviso = nullptr;
    QTimer *m_respaldo = nullptr;
    bool m_activo = false;
};
