#pragma once

#include "servicio/HojaInicioSesion.h"

// The login window on Linux: the user's own browser. It opens the authorization page and never
// reports back itself; the browser's answer comes through the "tavorline" scheme handler (the
// desktop entry) and the single-instance forwarder to `Cuenta::recibir`.
class HojaNavegador : public HojaInicioSesion
{
    Q_OBJECT

public:
    using HojaInicioSesion::HojaInicioSesion;

    void abrir(const QUrl &direccion) override;
};
