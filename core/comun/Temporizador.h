#pragma once

#include <QObject>

#include <chrono>

// A single-shot timer as its user sees it: armed for a wait (an armed timer is re-armed from
// now), stopped, and `vencido` once the wait has passed. The application's waits run on the
// continuous clock (`TemporizadorContinuo`); a test that must control time drives one by hand.
class Temporizador : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void iniciar(std::chrono::milliseconds espera) = 0;
    virtual void detener() = 0;
    virtual bool activo() const = 0;

Q_SIGNALS:
    void vencido();
};
