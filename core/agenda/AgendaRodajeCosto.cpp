/*
 * Prices a shooting schedule, lower being better, from counters that follow each strip as it is
 * put on a day or taken off. The placing and removing methods of Plan keep the per-day sums, the
 * actor-by-day work table and the number of unplaced movable strips in step, and the cost
 * functions read those instead of recounting strips. Charges fall on single days, on pairs of
 * neighbouring days, on actors' idle days and on the schedule as a whole. The local cost adds up
 * just the days and actors it is given, while the totals walk the full schedule.
 */
#include "AgendaRodajeEstado.h"

#include <cmath>

namespace AgendaRodaje {

// Haversine great-circle distance; nothing comes back when either point is missing, which differs
// from a distance of 0.
std::optional<double> distanciaKm(const std::optional<Coordenadas> &a,
                                  const std::optional<Coordenadas> &b)
{
    if (!a || !b)
        return std::nullopt;
    constexpr double radianes = M_PI / 180.0;
    const double latA = a->lat * radianes;
    const double latB = b->lat * radianes;
    const double dLat = (b->lat - a->lat) * radianes;
    const double dLng = (b->lng - a->lng) * radianes;
    const double sLat = std::sin(dLat / 2);
    const double sLng = std::sin(dLng / 2);
    const double h = sLat * sLat + std::cos(latA) * std::cos(latB) * sLng * sLng;
    // Rounding can lift the root a hair above 1 for nearly opposite points, and asin would then
    // give NaN, so it is capped.
    return 12742.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

namespace detalle {

// The balanced case keeps the defaults of Pesos; the other two replace four weights and leave the
// rest. An actor's idle day, for instance, weighs 150 by default, 70 under `locaciones` and 400
// under `reparto`.
Pesos pesosDe(Prioridad prioridad)
{
    Pesos pesos;
    switch (prioridad) {
    case Prioridad::equilibrado:
        break;
    case Prioridad::locaciones:
        pesos.pesoLocacionExtra = 2000;
        pesos.pesoKmDia = 30;
        pesos.pesoSetExtra = 180;
        pesos.pesoEspera = 70;
        break;
    case Prioridad::reparto:
        pesos.pesoLocacionExtra = 600;
        pesos.pesoKmDia = 10;
        pesos.pesoSetExtra = 100;
        pesos.pesoEspera = 400;
        break;
    }
    return pesos;
}

void Conteo::sumar(int clave)
{
    for (auto &[k, cuantos] : m_entradas) {
        if (k == clave) {
            ++cuantos;
            return;
        }
    }
    m_entradas.emplace_back(clave, 1);
}

// A key goes away with its last strip, so distintas() counts just the keys still present. The
// return must follow the erase at once because the iterator is no longer valid. An absent key
// changes nothing.
void Conteo::restar(int clave)
{
    for (auto it = m_entradas.begin(); it != m_entradas.end(); ++it) {
        if (it->first != clave)
            continue;
        if (it->second < 2)
            m_entradas.erase(it);
        else
            --it->second;
        return;
    }
}

bool EstadoDia::mezcla() const
{
    return momentos[posicion(Momento::noche)] > 0
        && (momentos[posicion(Momento::dia)] > 0 || momentos[posicion(Momento::amanecer)] > 0);
}

// Keeps a pointer to the input, which must outlive the plan. All strips start without a day, fixed
// ones too, but just the movable ones count as unplaced.
Plan::Plan(const Datos &datos)
    : m_datos(&datos)
    , m_diaDe(size_t(datos.numStrips), -1)
    , m_estados(size_t(datos.numDias))
    , m_trabajo(size_t(datos.actores.size()) * datos.numDias, 0)
{
    for (int s = 0; s < datos.numStrips; ++s) {
        if (!datos.fijo[s])
            ++m_movilesSinDia;
    }
}

// Does not take the strip off an earlier day: call quitar first when moving one, or its minutes
// and counts stay on both days.
void Plan::poner(int strip, int dia)
{
    const Datos &d = *m_datos;
    if (!d.fijo[strip] && m_diaDe[strip] < 0)
        --m_movilesSinDia;
    m_diaDe[strip] = dia;
    EstadoDia &e = m_estados[dia];
    e.minutos += d.minutos[strip];
    e.octavos += d.octavos[strip];
    ++e.n;
    e.locs.sumar(d.loc[strip]);
    e.sets.sumar(d.set[strip]);
    ++e.momentos[d.momento[strip]];
    for (int actor : d.repartoDe[strip])
        ++m_trabajo[size_t(actor) * d.numDias + dia];
}

// Exact reverse of poner; a strip without a day is left alone, so a repeated call does no harm to
// the counters.
void Plan::quitar(int strip)
{
    const int dia = m_diaDe[strip];
    if (dia < 0)
        return;
    const Datos &d = *m_datos;
    EstadoDia &e = m_estados[dia];
    e.minutos -= d.minutos[strip];
    e.octavos -= d.octavos[strip];
    --e.n;
    e.locs.restar(d.loc[strip]);
    e.sets.restar(d.set[strip]);
    --e.momentos[d.momento[strip]];
    for (int actor : d.repartoDe[strip])
        --m_trabajo[size_t(actor) * d.numDias + dia];
    // Minutes taken away one by one leave rounding dust on an emptied day.
    if (e.n == 0)
        e.minutos = 0;
    m_diaDe[strip] = -1;
    if (!d.fijo[strip])
        ++m_movilesSinDia;
}

// The strip must not already be on this day, or its minutes would count twice. With a capacity of
// 540 and a working day of 600, a 650-minute strip may take an empty day, while one of 580 is
// refused.
bool Plan::cabe(int strip, int dia) const
{
    const Datos &d = *m_datos;
    if (!d.permite(strip, dia))
        return false;
    const EstadoDia &e = m_estados[dia];
    if (e.minutos + d.minutos[strip] <= d.capacidad[dia])
        return true;
    // A strip longer than a whole working day may stand alone on an empty day.
    return e.n == 0 && d.minutos[strip] > d.jornada[dia];
}

// The strict comparison leaves a tie with the key that arrived first, so the answer can depend on
// the order in which strips were moved. An empty day has no main location.
std::optional<int> Plan::lugarPrincipal(int dia) const
{
    std::optional<int> mejor;
    int mejorCuenta = 0;
    for (const auto &[clave, cuantos] : m_estados[dia].locs.entradas()) {
        if (!mejor || cuantos > mejorCuenta) {
            mejor = clave;
            mejorCuenta = cuantos;
        }
    }
    return mejor;
}

std::optional<int> Plan::lugarPrincipalCanonico(int dia) const
{
    const auto &entradas = m_estados[dia].locs.entradas();
    int mayor = 0;
    int empatadas = 0;
    std::optional<int> unica;
    for (const auto &[clave, cuantos] : entradas) {
        if (cuantos > mayor) {
            mayor = cuantos;
            empatadas = 1;
            unica = clave;
        } else if (cuantos == mayor) {
            ++empatadas;
        }
    }
    // Without a tie the order of arrival cannot matter, so the walk over the strips is skipped.
    if (empatadas < 2)
        return unica;
    // A tie: the key of the earliest strip among the tied ones.
    for (int s = 0; s < m_datos->numStrips; ++s) {
        if (m_diaDe[s] != dia)
            continue;
        const int clave = m_datos->loc[s];
        for (const auto &[k, cuantos] : entradas) {
            if (k == clave && cuantos == mayor)
                return clave;
        }
    }
    return unica;
}

TrabajoActor Plan::trabajoActor(int actor) const
{
    TrabajoActor t;
    const int *fila = m_trabajo.data() + size_t(actor) * m_datos->numDias;
    for (int dia = 0; dia < m_datos->numDias; ++dia) {
        if (fila[dia] == 0)
            continue;
        if (t.primero < 0)
            t.primero = dia;
        t.ultimo = dia;
        ++t.trabaja;
    }
    return t;
}

double Plan::costoEspera(int actor) const
{
    return costoEspera(actor, trabajoActor(actor));
}

// Idle days are those between the first and last working day. Work on days 2, 3 and 6 spans 5 days
// with 3 worked, so 2 are charged. Without the early return, an actor with no work would show a
// span of 1 and pay for one idle day.
double Plan::costoEspera(int actor, const TrabajoActor &t) const
{
    if (t.trabaja == 0)
        return 0;
    const int ociosos = (t.ultimo - t.primero + 1) - t.trabaja;
    return m_datos->pesosActor[actor] * ociosos * m_datos->pesos.pesoEspera;
}

double Plan::costoSinLugar() const
{
    return m_movilesSinDia * m_datos->pesos.pesoSinLugar;
}

Plan::Ocupacion Plan::ocupacion() const
{
    Ocupacion o;
    for (int dia = 0; dia < m_datos->numDias; ++dia) {
        if (m_estados[dia].n > 0) {
            ++o.usados;
            o.ultimo = dia;
        }
    }
    return o;
}

double Plan::costoHuecos() const
{
    return costoHuecos(ocupacion());
}

// With days 0, 1 and 4 in use, the last is 4 and two others precede it, leaving 2 gaps. Empty days
// at the start count as well; those after the last used day do not.
double Plan::costoHuecos(const Ocupacion &o) const
{
    // Every used day but the last lies before it; the other days before it are empty.
    const int vacios = o.ultimo < 0 ? 0 : o.ultimo - (o.usados - 1);
    return vacios * m_datos->pesos.pesoHueco;
}

double Plan::costoDia(int dia) const
{
    const EstadoDia &e = m_estados[dia];
    if (e.n == 0)
        return 0;
    const Datos &d = *m_datos;
    const Pesos &p = d.pesos;
    double costo = p.pesoDiaUsado;
    // A lone strip pays no overtime, in keeping with cabe, which lets an overlong one stand by
    // itself.
    if (e.n >= 2 && e.minutos > d.capacidad[dia])
        costo += (e.minutos - d.capacidad[dia]) * p.pesoMinutoExtra;
    // Missing and surplus eighths have separate weights: by default 4 short of the goal cost 20,
    // and 4 over it cost 160.
    if (e.octavos < d.meta[dia])
        costo += double(d.meta[dia] - e.octavos) * p.pesoOctavoFalta;
    else
        costo += double(e.octavos - d.meta[dia]) * p.pesoOctavoSobra;
    const int locaciones = e.locs.distintas();
    costo += (locaciones - 1) * p.pesoLocacionExtra;
    if (locaciones >= 2) {
        // Travel goes through the keys in plain code-unit order, skipping those without
        // coordinates; a day seldom has more than a handful of locations.
        std::vector<int> conCoords;
        conCoords.reserve(size_t(locaciones));
        for (const auto &entrada : e.locs.entradas()) {
            if (d.locConCoords[entrada.first])
                conCoords.push_back(entrada.first);
        }
        std::sort(conCoords.begin(), conCoords.end(),
                  [&d](int a, int b) { return d.rangoLoc[a] < d.rangoLoc[b]; });
        for (size_t i = 1; i < conCoords.size(); ++i)
            costo += p.pesoKmDia * d.distancia(conCoords[i - 1], conCoords[i]);
    }
    costo += (e.sets.distintas() - 1) * p.pesoSetExtra;
    if (e.mezcla())
        costo += p.pesoMezcla;
    for (Momento repetible : {Momento::amanecer, Momento::atardecer}) {
        const int cuantos = e.momentos[posicion(repetible)];
        // The first dawn or dusk strip is free: three dawn strips pay the charge twice.
        if (cuantos >= 2)
            costo += (cuantos - 1) * p.pesoMomentoRepetido;
    }
    return costo;
}

// Charges day `a` with the day after it. Out-of-range pairs cost 0, so callers may pass -1 or the
// last day unchecked.
double Plan::costoPar(int a) const
{
    if (a < 0 || a + 1 >= m_datos->numDias)
        return 0;
    return costoPar(a, lugarPrincipal(a), lugarPrincipal(a + 1));
}

// Needs a + 1 to be a valid day, since it checks no range itself. An empty day on either side
// breaks the link, and the pair costs nothing.
double Plan::costoPar(int a, std::optional<int> lugarHoy, std::optional<int> lugarManana) const
{
    const Datos &d = *m_datos;
    const EstadoDia &hoy = m_estados[a];
    const EstadoDia &manana = m_estados[a + 1];
    if (hoy.n == 0 || manana.n == 0)
        return 0;
    double costo = 0;
    if (d.consecutivo[a + 1] && hoy.momentos[posicion(Momento::noche)] > 0
        && (manana.momentos[posicion(Momento::dia)] > 0
            || manana.momentos[posicion(Momento::amanecer)] > 0))
        costo += d.pesos.pesoNocheDia;
    if (lugarHoy && lugarManana && d.locConCoords[*lugarHoy] && d.locConCoords[*lugarManana])
        costo += d.pesos.pesoKmEntreDias * d.distancia(*lugarHoy, *lugarManana);
    return costo;
}

double Plan::costoLocal(const std::vector<int> &dias, const std::vector<int> &actores) const
{
    std::vector<double> esperas;
    esperas.reserve(actores.size());
    for (int actor : actores)
        esperas.push_back(costoEspera(actor));
    return costoLocal(dias, costoHuecos(), esperas);
}

// To compare a schedule before and after a move, pass the same lists both times, with every day
// and actor touched. Negative days are skipped, but a repeated day would be charged twice.
double Plan::costoLocal(const std::vector<int> &dias, double huecos,
                        const std::vector<double> &esperas) const
{
    double costo = costoSinLugar() + huecos;
    std::vector<int> pares;
    pares.reserve(2 * dias.size());
    for (int dia : dias) {
        if (dia < 0)
            continue;
        costo += costoDia(dia);
        // Each day belongs to two pairs, and neighbours share one: days 3 and 4 give pairs 2, 3
        // and 4, with pair 3 charged once.
        for (int p : {dia - 1, dia}) {
            if (std::find(pares.begin(), pares.end(), p) == pares.end())
                pares.push_back(p);
        }
    }
    for (int p : pares)
        costo += costoPar(p);
    for (double espera : esperas)
        costo += espera;
    return costo;
}

double Plan::costoTotal() const
{
    double costo = costoSinLugar() + costoHuecos();
    for (int dia = 0; dia < m_datos->numDias; ++dia)
        costo += costoDia(dia) + costoPar(dia);
    for (int actor = 0; actor < m_datos->actores.size(); ++actor)
        costo += costoEspera(actor);
    return costo;
}

double Plan::costoTotalCanonico() const
{
    double costo = costoSinLugar() + costoHuecos();
    std::optional<int> lugarHoy = m_datos->numDias > 0 ? lugarPrincipalCanonico(0) : std::nullopt;
    for (int dia = 0; dia < m_datos->numDias; ++dia) {
        costo += costoDia(dia);
        if (dia + 1 < m_datos->numDias) {
            const std::optional<int> lugarManana = lugarPrincipalCanonico(dia + 1);
            costo += costoPar(dia, lugarHoy, lugarManana);
            // Carried over to the next pair, so the main location of each day is worked out once.
            lugarHoy = lugarManana;
        }
    }
    for (int actor = 0; actor < m_datos->actores.size(); ++actor)
        costo += costoEspera(actor);
    return costo;
}

// Placing strips by ascending index makes keys arrive in input order, so the first-arrival tie
// rule of lugarPrincipal picks the key of the earliest strip. `diaDe` needs an entry per strip;
// negative ones stay unplaced.
Plan planCanonico(const Datos &datos, const std::vector<int> &diaDe)
{
    Plan plan(datos);
    for (int s = 0; s < datos.numStrips; ++s) {
        if (diaDe[size_t(s)] >= 0)
            plan.poner(s, diaDe[size_t(s)]);
    }
    return plan;
}

} // namespace detalle
} // namespace AgendaRodaje
