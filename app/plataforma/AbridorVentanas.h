#pragma once

#include <QString>

#include <functional>

// How a window opens another of the application's windows by its identifier ("principal", a
// UUID) without knowing the application: the web app's windows ask for their main window this way.
// The application puts its own in with a `Reemplazo` for as long as it runs, and a test puts in
// what it needs the same way. Without one, nothing opens.
struct AbridorVentanas
{
    // Puts `otro` in place of the current one for the life of this object, then puts back the
    // one it replaced. Replacements nest: each one ends before the one it covers.
    class Reemplazo
    {
    public:
        explicit Reemplazo(const AbridorVentanas &otro);
        ~Reemplazo();
        Reemplazo(const Reemplazo &) = delete;
        Reemplazo &operator=(const Reemplazo &) = delete;

    private:
        const AbridorVentanas *m_puesto;
        const AbridorVentanas *m_anterior;
    };

    // The one in use: the latest `Reemplazo`'s, else one that opens nothing.
    static const AbridorVentanas &actual();

    // Opens the window `identificador` names, or brings it forward.
    void operator()(const QString &identificador) const
    {
        if (abrir)
            abrir(identificador);
    }

    std::function<void(const QString &identificador)> abrir;
};
