#pragma once

#include "servicio/HojaInicioSesion.h"

#include <functional>

// The login window on Linux: the user's own browser. It opens the authorization page and never
// reports back itself; the browser's answer comes through the "tavorline" scheme handler (the
// desktop entry) and the single-instance forwarder to `Cuenta::recibir`.
//
// When no browser opens, an alert says so and offers the address to copy into one by hand. The
// address is shown to the user only, never written to a log.
class HojaNavegador : public HojaInicioSesion
{
    Q_OBJECT

public:
    // Opens an address in the user's browser; false when none could be opened.
    using Abridor = std::function<bool(const QUrl &)>;

    explicit HojaNavegador(QObject *parent = nullptr);
    // With another way to open the browser (tests use one that fails).
    explicit HojaNavegador(Abridor abridor, QObject *parent = nullptr);

    void abrir(const QUrl &direccion) override;

private:
    void avisarSinNavegador(const QUrl &direccion);

    Abridor m_abridor;
};
