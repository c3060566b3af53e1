#include "AgendaRodaje.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace AgendaRodaje {

namespace {

// Sums of free minutes beyond this many are not followed: a day never holds enough scenes to
// come near it, and no input can make the split run without end.
constexpr size_t maximoSumas = 200000;

double minutosSeguros(double minutos)
{
    return std::isfinite(minutos) && minutos > 0 ? minutos : 0;
}

Comidas sinCambios(const QList<EscenaComida> &escenas)
{
    Comidas comidas;
    for (const EscenaComida &e : escenas)
        comidas.orden.append(e.id);
    return comidas;
}

// A meal every time the running work would pass the limit, order unchanged.
Comidas corridas(const QList<EscenaComida> &escenas, double limite)
{
    Comidas comidas = sinCambios(escenas);
    double corrida = 0;
    for (const EscenaComida &e : escenas) {
        const double minutos = minutosSeguros(e.minutos);
        if (corrida > 0 && corrida + minutos > limite) {
            comidas.comidasAntesDe.append(e.id);
            corrida = minutos;
        } else {
            corrida += minutos;
        }
    }
    return comidas;
}

// One meal splitting the day into two blocks within the limit, as late as both allow; with
// `respetarMomento`, dawn scenes stay before it and dusk and night scenes after it.
std::optional<Comidas> dosBloques(const QList<EscenaComida> &escenas, double limite, double total,
                                  bool respetarMomento)
{
    const int n = int(escenas.size());
    std::vector<bool> antesFijo(size_t(n), false);
    std::vector<int> libres;
    double fijos = 0;
    for (int i = 0; i < n; ++i) {
        const Momento m = escenas[i].momento;
        if (respetarMomento && m == Momento::amanecer) {
            antesFijo[size_t(i)] = true;
            fijos += minutosSeguros(escenas[i].minutos);
        } else if (!respetarMomento || (m != Momento::atardecer && m != Momento::noche)) {
            libres.push_back(i);
        }
    }
    if (fijos > limite)
        return std::nullopt;

    // Each reachable sum with the scene that first reached it and the sum it extended, in the
    // order first reached; sums are compared exactly.
    struct Suma
    {
        double minutos;
        int escena;
        int anterior;
    };
    std::vector<Suma> sumas {{0.0, -1, -1}};
    std::unordered_map<double, int> indice {{0.0, 0}};
    for (int libre : libres) {
        const double minutos = minutosSeguros(escenas[libre].minutos);
        const size_t presentes = sumas.size();
        for (size_t k = 0; k < presentes && sumas.size() < maximoSumas; ++k) {
            const double nueva = sumas[k].minutos + minutos;
            if (fijos + nueva > limite || indice.count(nueva))
                continue;
            indice.emplace(nueva, int(sumas.size()));
            sumas.push_back({nueva, libre, int(k)});
        }
    }

    int elegida = -1;
    for (int k = 0; k < int(sumas.size()); ++k) {
        if (total - (fijos + sumas[size_t(k)].minutos) > limite)
            continue;
        if (elegida < 0 || sumas[size_t(k)].minutos > sumas[size_t(elegida)].minutos)
            elegida = k;
    }
    if (elegida < 0)
        return std::nullopt;

    std::vector<bool> antes = antesFijo;
    for (int k = elegida; k > 0; k = sumas[size_t(k)].anterior)
        antes[size_t(sumas[size_t(k)].escena)] = true;
    Comidas comidas;
    for (int i = 0; i < n; ++i) {
        if (antes[size_t(i)])
            comidas.orden.append(escenas[i].id);
    }
    for (int i = 0; i < n; ++i) {
        if (antes[size_t(i)])
            continue;
        if (comidas.comidasAntesDe.isEmpty())
            comidas.comidasAntesDe.append(escenas[i].id);
        comidas.orden.append(escenas[i].id);
    }
    return comidas;
}

} // namespace

Comidas repartirComidas(const QList<EscenaComida> &escenas, double limite)
{
    double total = 0;
    for (const EscenaComida &e : escenas)
        total += minutosSeguros(e.minutos);
    if (!(total > limite))
        return sinCambios(escenas);
    if (total > 2 * limite)
        return corridas(escenas, limite);
    if (auto conMomento = dosBloques(escenas, limite, total, true))
        return *conMomento;
    if (auto sinMomento = dosBloques(escenas, limite, total, false))
        return *sinMomento;
    return corridas(escenas, limite);
}

} // namespace AgendaRodaje
