#pragma once

#include "servicio/HojaInicioSesion.h"

#include <QCoroTask>

// The login window on Linux: the user's own browser, opened through the desktop (`Escritorio`).
// It never reports back itself; the browser's answer comes through the "tavorline" scheme handler
// (the desktop entry) and the single-instance forwarder to `Cuenta::recibir`.
//
// When the desktop says no browser took the address, an alert says so and offers the address to
// copy into one by hand. The address is shown to the user only, never written to a log.
class HojaNavegador : public HojaInicioSesion
{
    Q_OBJECT

public:
    using HojaInicioSesion::HojaInicioSesion;

    void abrir(const QUrl &direccion) override;

private:
    QCoro::Task<> abrirEnNavegador(QUrl direccion);
    void avisarSinNavegador(const QUrl &direccion);
};
