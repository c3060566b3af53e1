#pragma once

#include "servicio/Cuenta.h"

// What the account needs of the application around it: how a browser login's window is made and
// the steps of signing out. The core knows neither windows nor the application's stores, so the
// application puts its own in at start-up with a `Reemplazo`, and a test puts in what it needs
// the same way. Without one, a login fails at once with an error text and signing out skips
// every step of the application's.
struct AnfitrionCuenta
{
    // Puts `otro` in place of the current one for the life of this object, then puts back the
    // one it replaced. Replacements nest: each one ends before the one it covers.
    class Reemplazo
    {
    public:
        explicit Reemplazo(const AnfitrionCuenta &otro);
        ~Reemplazo();
        Reemplazo(const Reemplazo &) = delete;
        Reemplazo &operator=(const Reemplazo &) = delete;

    private:
        const AnfitrionCuenta *m_puesto;
        const AnfitrionCuenta *m_anterior;
    };

    // The one in use: the latest `Reemplazo`'s, else one with neither windows nor steps.
    static const AnfitrionCuenta &actual();

    // Makes a login's window; none (or a null window) fails the login with an error text.
    Cuenta::FabricaHojas hojas;
    // The application's steps of signing out; a missing one is skipped.
    Cuenta::PasosCierre pasos;
};
