#include "AgendaRodajeEstado.h"

#include <QCollator>
#include <QLocale>

#include <cmath>
#include <limits>
#include <numeric>

namespace AgendaRodaje {

double Mulberry32::operator()()
{
    m_estado += 1831565813u;
    std::uint32_t t = m_estado;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return double(t ^ (t >> 14)) / 4294967296.0;
}

int iteracionesPorDefecto(qint64 movibles, qint64 dias)
{
    const qint64 producto = std::max<qint64>(0, movibles) * std::max<qint64>(0, dias);
    // Compared before multiplying by 25 so that no product of counts can overflow.
    if (producto >= 250000 / 25)
        return 250000;
    return int(std::max<qint64>(producto * 25, 20000));
}

namespace detalle {
namespace {

// Minutes that are negative or not finite read as 0; the cap keeps every sum and product of the
// cost finite (no shooting day lasts a thousand years).
double minutosSeguros(double minutos)
{
    if (!std::isfinite(minutos) || minutos < 0)
        return 0;
    return std::min(minutos, 1e9);
}

double pesoSeguro(double peso)
{
    if (!std::isfinite(peso) || peso <= 0)
        return 1;
    return std::min(peso, 1e12);
}

std::optional<Coordenadas> coordsSeguras(const std::optional<Coordenadas> &coords)
{
    if (!coords || !std::isfinite(coords->lat) || !std::isfinite(coords->lng))
        return std::nullopt;
    return coords;
}

int internar(QStringList &claves, QHash<QString, int> &indice, const QString &clave)
{
    const auto it = indice.constFind(clave);
    if (it != indice.constEnd())
        return *it;
    claves.append(clave);
    indice.insert(clave, int(claves.size()) - 1);
    return int(claves.size()) - 1;
}

} // namespace

Datos::Datos(const QList<Strip> &strips, const QList<Dia> &dias, Prioridad prioridad)
    : pesos(pesosDe(prioridad))
    , numStrips(int(strips.size()))
    , numDias(int(dias.size()))
{
    QHash<QString, int> indiceLoc;
    QHash<QString, int> indiceSet;
    QHash<QString, int> indiceActor;
    for (const Strip &strip : strips) {
        ids.append(strip.id);
        // NaN has no place in an order; an unreadable number sorts last.
        numero.push_back(std::isnan(strip.numero) ? std::numeric_limits<double>::infinity()
                                                  : strip.numero);
        minutos.push_back(minutosSeguros(strip.minutos));
        octavos.push_back(strip.octavos);
        momento.push_back(posicion(strip.momento));
        const int l = internar(locs, indiceLoc, strip.loc);
        if (coordsPorLoc.size() < size_t(locs.size()))
            coordsPorLoc.emplace_back();
        if (!coordsPorLoc[l])
            coordsPorLoc[l] = coordsSeguras(strip.coords);
        loc.push_back(l);
        set.push_back(internar(sets, indiceSet, strip.set));
        fijo.push_back(strip.fijo);
        fecha.push_back(strip.fecha);
        std::vector<int> reparto;
        for (const Actor &actor : strip.cast) {
            const int antes = int(actores.size());
            const int a = internar(actores, indiceActor, actor.id);
            if (a == antes)
                pesosActor.push_back(pesoSeguro(actor.peso));
            reparto.push_back(a);
        }
        repartoDe.push_back(std::move(reparto));
    }

    for (int d = 0; d < numDias; ++d) {
        const Dia &dia = dias[d];
        fechas.append(dia.fecha);
        capacidad.push_back(minutosSeguros(dia.capacidad));
        jornada.push_back(dia.jornada ? minutosSeguros(*dia.jornada) : capacidad.back());
        meta.push_back(dia.meta);
        consecutivo.push_back(dia.consecutivoDelAnterior);
        if (!indiceDia.contains(dia.fecha))
            indiceDia.insert(dia.fecha, d);
    }

    const int numLocs = int(locs.size());
    std::vector<int> porCodigo(static_cast<size_t>(numLocs));
    std::iota(porCodigo.begin(), porCodigo.end(), 0);
    std::sort(porCodigo.begin(), porCodigo.end(),
              [this](int a, int b) { return locs[a] < locs[b]; });
    rangoLoc.assign(size_t(numLocs), 0);
    for (int i = 0; i < numLocs; ++i)
        rangoLoc[porCodigo[i]] = i;
    locConCoords.assign(size_t(numLocs), false);
    distanciaLoc.assign(size_t(numLocs) * numLocs, 0);
    double mayorDistancia = 0;
    for (int a = 0; a < numLocs; ++a) {
        locConCoords[a] = coordsPorLoc[a].has_value();
        for (int b = 0; b < numLocs; ++b) {
            const double km = distanciaKm(coordsPorLoc[a], coordsPorLoc[b]).value_or(0);
            distanciaLoc[size_t(a) * numLocs + b] = km;
            mayorDistancia = std::max(mayorDistancia, km);
        }
    }
    holguraPrincipal = pesos.pesoKmEntreDias * mayorDistancia * std::max(0, numDias - 1);

    // One collator of the current locale per call: sets are ordered as the user reads them.
    const QCollator colador {QLocale()};
    const int numSets = int(sets.size());
    std::vector<int> porNombre(static_cast<size_t>(numSets));
    std::iota(porNombre.begin(), porNombre.end(), 0);
    std::stable_sort(porNombre.begin(), porNombre.end(),
                     [&](int a, int b) { return colador.compare(sets[a], sets[b]) < 0; });
    rangoSet.assign(size_t(numSets), 0);
    for (int i = 1; i < numSets; ++i) {
        const bool igual = colador.compare(sets[porNombre[i - 1]], sets[porNombre[i]]) == 0;
        rangoSet[porNombre[i]] = igual ? rangoSet[porNombre[i - 1]] : i;
    }
}

void Datos::preguntar(const Disponible &disponible)
{
    permitido.assign(size_t(numStrips) * numDias, 1);
    if (!disponible)
        return;
    for (int s = 0; s < numStrips; ++s) {
        for (int d = 0; d < numDias; ++d)
            permitido[size_t(s) * numDias + d] = disponible(ids[s], fechas[d]) ? 1 : 0;
    }
}

Cronometro::Cronometro(const Control &control, qint64 milisegundos)
    : m_control(control)
{
    m_inicio = ahora();
    m_ultimaLectura = m_inicio;
    const qint64 presupuesto = std::clamp<qint64>(milisegundos, 0, qint64(1) << 40);
    m_limite = m_inicio + std::chrono::milliseconds(presupuesto);
}

std::chrono::nanoseconds Cronometro::ahora() const
{
    if (m_control.reloj)
        return m_control.reloj();
    return std::chrono::steady_clock::now().time_since_epoch();
}

bool Cronometro::empezar()
{
    if (m_control.progreso)
        m_control.progreso(0);
    return !m_control.parada.stop_requested();
}

bool Cronometro::leer(double avance)
{
    m_ultimaLectura = ahora();
    if (m_control.progreso)
        m_control.progreso(std::clamp(std::max(avance, fraccionGastada()), 0.0, 1.0));
    return !m_control.parada.stop_requested();
}

double Cronometro::fraccionGastada() const
{
    const auto presupuesto = m_limite - m_inicio;
    if (presupuesto.count() <= 0)
        return 1;
    return double((m_ultimaLectura - m_inicio).count()) / double(presupuesto.count());
}

namespace {

// Locations in travel order: the biggest location first, then always the nearest pending one.
std::vector<int> cadenaLocaciones(const Datos &d, const std::vector<int> &movibles)
{
    std::vector<int> claves;
    std::vector<double> minutos(size_t(d.locs.size()), 0);
    for (int s : movibles) {
        if (std::find(claves.begin(), claves.end(), d.loc[s]) == claves.end())
            claves.push_back(d.loc[s]);
        minutos[d.loc[s]] += d.minutos[s];
    }
    std::stable_sort(claves.begin(), claves.end(),
                     [&](int a, int b) { return minutos[a] > minutos[b]; });

    std::vector<int> cadena;
    std::vector<int> pendientes = claves;
    int actual = pendientes.empty() ? -1 : pendientes.front();
    while (actual >= 0) {
        pendientes.erase(std::remove(pendientes.begin(), pendientes.end(), actual),
                         pendientes.end());
        cadena.push_back(actual);
        if (pendientes.empty())
            break;
        const auto distancia = [&](int otra) {
            return distanciaKm(d.coordsPorLoc[actual], d.coordsPorLoc[otra]).value_or(1000000.0);
        };
        int siguiente = pendientes.front();
        double mejor = distancia(siguiente);
        for (size_t i = 1; i < pendientes.size(); ++i) {
            const double km = distancia(pendientes[i]);
            if (km < mejor) {
                mejor = km;
                siguiente = pendientes[i];
            }
        }
        actual = siguiente;
    }
    return cadena;
}

std::vector<int> actoresDe(const Datos &d, std::initializer_list<int> strips,
                           const std::vector<int> &grupo = {})
{
    std::vector<int> actores;
    for (int s : grupo) {
        actores.insert(actores.end(), d.repartoDe[s].begin(), d.repartoDe[s].end());
    }
    for (int s : strips) {
        if (s >= 0)
            actores.insert(actores.end(), d.repartoDe[s].begin(), d.repartoDe[s].end());
    }
    return sinRepetir(actores);
}

// The member's working days as they would be with one more strip on `dia`.
TrabajoActor conDia(TrabajoActor t, bool yaTrabaja, int dia)
{
    if (yaTrabaja)
        return t;
    t.primero = t.primero < 0 ? dia : std::min(t.primero, dia);
    t.ultimo = std::max(t.ultimo, dia);
    ++t.trabaja;
    return t;
}

enum class Colocacion { completa, vencida, detenida };

bool tiene(const Conteo &conteo, int clave)
{
    for (const auto &[k, cuantos] : conteo.entradas()) {
        if (k == clave)
            return true;
    }
    return false;
}

double costoOctavos(const Datos &d, int dia, qint64 octavos)
{
    return octavos < d.meta[dia] ? double(d.meta[dia] - octavos) * d.pesos.pesoOctavoFalta
                                 : double(octavos - d.meta[dia]) * d.pesos.pesoOctavoSobra;
}

// The least that strip `s` adds to the cost of day `dia`, told from the day's counters alone.
// Every term but the travel inside the day is exact, and travel never shrinks when a location
// joins the route: the way through one more point is never shorter than the way without it.
double aumentoMinimoDelDia(const Datos &d, const EstadoDia &e, int s, int dia)
{
    const Pesos &p = d.pesos;
    // Alone on its day the strip neither mixes nor repeats anything.
    if (e.n == 0)
        return p.pesoDiaUsado + costoOctavos(d, dia, d.octavos[s]);
    double aumento
        = costoOctavos(d, dia, e.octavos + d.octavos[s]) - costoOctavos(d, dia, e.octavos);
    const double capacidad = d.capacidad[dia];
    const double minutos = e.minutos + d.minutos[s];
    if (minutos > capacidad)
        aumento += (minutos - capacidad) * p.pesoMinutoExtra;
    if (e.n >= 2 && e.minutos > capacidad)
        aumento -= (e.minutos - capacidad) * p.pesoMinutoExtra;
    if (!tiene(e.locs, d.loc[s]))
        aumento += p.pesoLocacionExtra;
    if (!tiene(e.sets, d.set[s]))
        aumento += p.pesoSetExtra;
    EstadoDia con;
    con.momentos = e.momentos;
    ++con.momentos[d.momento[s]];
    if (con.mezcla() && !e.mezcla())
        aumento += p.pesoMezcla;
    for (Momento repetible : {Momento::amanecer, Momento::atardecer}) {
        if (d.momento[s] == posicion(repetible) && e.momentos[posicion(repetible)] >= 1)
            aumento += p.pesoMomentoRepetido;
    }
    return aumento;
}

// One more strip of location `loc` may make it the day's main location, which moves the travel
// charged between this day and its neighbours either way.
bool puedeCambiarPrincipal(const EstadoDia &e, int loc)
{
    int mayor = 0;
    int principal = -1;
    int suya = 0;
    for (const auto &[clave, cuantos] : e.locs.entradas()) {
        if (cuantos > mayor) {
            mayor = cuantos;
            principal = clave;
        }
        if (clave == loc)
            suya = cuantos;
    }
    return suya > 0 && loc != principal && suya + 1 >= mayor;
}

// More than any day's cost can be, so that rounding in sums of this size stays far below it.
double cotaDelDia(const Datos &d, const EstadoDia &e, int s, int dia)
{
    const Pesos &p = d.pesos;
    // No two points on the sphere are further apart than half its circumference.
    constexpr double kmMaximos = 20100;
    const double n = e.n + 1;
    return p.pesoDiaUsado
        + std::abs(e.minutos + d.minutos[s] - d.capacidad[dia]) * p.pesoMinutoExtra
        + std::abs(double(e.octavos + d.octavos[s] - d.meta[dia]))
        * std::max(p.pesoOctavoFalta, p.pesoOctavoSobra)
        + n
        * (p.pesoLocacionExtra + p.pesoKmDia * kmMaximos + p.pesoSetExtra + p.pesoMomentoRepetido)
        + p.pesoMezcla + 4 * (p.pesoNocheDia + p.pesoKmEntreDias * kmMaximos);
}

// Each strip goes to the day where it costs least, as measuring every day afresh would choose:
// ties go to the earlier day. Measuring a day means putting the strip there and taking it away
// again, and a production's days grow with its strips, so measuring every day for every strip
// grows with the square of the production. Instead, every day that takes the strip gets a floor
// of its score from its counters first (`aumentoMinimoDelDia`, with the gaps and the touched
// members' idle days as they would be, which are exact); the day with the lowest floor is
// measured first, and after it only the days whose floor could still beat the best score found.
// The two parts of the local cost that span the whole schedule (the gaps and the idle days) are
// read once per strip and adjusted per day by what one more strip on that day changes. The clock
// is read between strips, so a stop or the budget ends the phase with the strips not reached
// still without a day; `hechas` counts the strips tried.
Colocacion colocarConAvidez(const Datos &d, Plan &plan, const std::vector<int> &secuencia,
                            Cronometro &cronometro, size_t &hechas)
{
    hechas = 0;
    if (d.numDias == 0) {
        hechas = secuencia.size();
        return Colocacion::completa;
    }
    // One clock read per this many strip-day trials.
    constexpr qint64 pruebasPorLectura = 4096;
    qint64 pruebas = 0;
    std::vector<TrabajoActor> trabajos;
    std::vector<double> esperasAntes;
    std::vector<double> esperasDespues;
    struct Candidato
    {
        int dia = 0;
        double piso = 0;
        double holgura = 0;
    };
    std::vector<Candidato> candidatos;
    for (; hechas < secuencia.size(); ++hechas) {
        if (pruebas >= pruebasPorLectura) {
            pruebas = 0;
            if (!cronometro.leer(0))
                return Colocacion::detenida;
            if (cronometro.vencido())
                return Colocacion::vencida;
        }
        const int s = secuencia[hechas];
        const std::vector<int> tocados = actoresDe(d, {s});
        const Plan::Ocupacion ocupacion = plan.ocupacion();
        const double huecosAntes = plan.costoHuecos(ocupacion);
        const double sinLugar = plan.costoSinLugar();
        trabajos.clear();
        esperasAntes.clear();
        double sumaAntes = 0;
        for (int actor : tocados) {
            trabajos.push_back(plan.trabajoActor(actor));
            esperasAntes.push_back(plan.costoEspera(actor, trabajos.back()));
            sumaAntes += esperasAntes.back();
        }
        const auto conEste = [&](int dia) {
            Plan::Ocupacion con = ocupacion;
            if (plan.estado(dia).n == 0) {
                ++con.usados;
                con.ultimo = std::max(con.ultimo, dia);
            }
            esperasDespues.clear();
            for (size_t a = 0; a < tocados.size(); ++a) {
                const int actor = tocados[a];
                esperasDespues.push_back(plan.costoEspera(
                    actor, conDia(trabajos[a], plan.trabajo(actor, dia) > 0, dia)));
            }
            return con;
        };
        // The score measured as it is defined: the local cost with the strip on the day minus
        // the same without it.
        const auto puntaje = [&](int dia) {
            const Plan::Ocupacion con = conEste(dia);
            const double antes = plan.costoLocal({dia}, huecosAntes, esperasAntes);
            plan.poner(s, dia);
            const double despues = plan.costoLocal({dia}, plan.costoHuecos(con), esperasDespues);
            plan.quitar(s);
            // Two per position makes near ties go to earlier days.
            return despues - antes + 2.0 * dia;
        };

        candidatos.clear();
        size_t primero = 0;
        for (int dia = 0; dia < d.numDias; ++dia) {
            if (!plan.cabe(s, dia))
                continue;
            ++pruebas;
            const EstadoDia &e = plan.estado(dia);
            const double huecos = plan.costoHuecos(conEste(dia));
            double sumaDespues = 0;
            for (double espera : esperasDespues)
                sumaDespues += espera;
            // The travel between days may shrink when the main location changes: such a day
            // has no floor but is measured.
            const bool sinPiso = e.n > 0 && puedeCambiarPrincipal(e, d.loc[s]);
            const double piso = sinPiso ? -std::numeric_limits<double>::infinity()
                                        : -d.pesos.pesoSinLugar + (huecos - huecosAntes)
                    + (sumaDespues - sumaAntes) + aumentoMinimoDelDia(d, e, s, dia) + 2.0 * dia;
            // The score is a difference of two sums of non-negative terms, each rounded: the
            // margin is far above what rounding can take from sums of this size.
            const double holgura = 1e-12
                    * (2 * sinLugar + huecosAntes + huecos + sumaAntes + sumaDespues
                       + 2 * cotaDelDia(d, e, s, dia))
                + 1e-9;
            if (candidatos.empty() || piso < candidatos[primero].piso)
                primero = candidatos.size();
            candidatos.push_back({dia, piso, holgura});
        }
        ++pruebas;
        if (candidatos.empty())
            continue;

        int mejorDia = candidatos[primero].dia;
        double mejorPuntaje = puntaje(mejorDia);
        for (size_t i = 0; i < candidatos.size(); ++i) {
            const Candidato &c = candidatos[i];
            // A day whose floor lies above the best score can neither beat nor tie it.
            if (i == primero || c.piso - c.holgura > mejorPuntaje)
                continue;
            ++pruebas;
            const double suyo = puntaje(c.dia);
            if (suyo < mejorPuntaje || (suyo == mejorPuntaje && c.dia < mejorDia)) {
                mejorDia = c.dia;
                mejorPuntaje = suyo;
            }
        }
        plan.poner(s, mejorDia);
    }
    return Colocacion::completa;
}

void colocarRestantes(const Datos &d, Plan &plan, const std::vector<int> &movibles)
{
    for (int s : movibles) {
        if (plan.diaDe(s) >= 0)
            continue;
        for (int dia = 0; dia < d.numDias; ++dia) {
            if (plan.cabe(s, dia)) {
                plan.poner(s, dia);
                break;
            }
        }
    }
}

void reponer(Plan &plan, const std::vector<int> &movibles, const std::vector<int> &diaDe)
{
    for (int s : movibles)
        plan.quitar(s);
    for (int s : movibles) {
        if (diaDe[size_t(s)] >= 0)
            plan.poner(s, diaDe[size_t(s)]);
    }
}

// The random improvement: simulated annealing over single moves, swaps and set moves. Returns
// the iterations run, or nothing when a stop arrived.
class Mejora
{
public:
    // With `conCopia`, keeps the best schedule seen, starting from the greedy one and its cost.
    Mejora(const Datos &d, Plan &plan, const std::vector<int> &movibles, std::uint32_t estado,
           Cronometro &cronometro, bool conCopia, double costoVoraz)
        : m_d(d)
        , m_plan(plan)
        , m_movibles(movibles)
        , m_azar(estado)
        , m_cronometro(cronometro)
        , m_conCopia(conCopia)
        , m_mejor(plan.diasDeStrips())
        , m_costoMejorCanonico(costoVoraz)
    { }

    std::optional<int> ejecutar(int total);
    const std::vector<int> &mejor() const { return m_mejor; }

private:
    void deshacer(const std::vector<int> &grupo, int origen, int pareja, int destino);
    void anotarSiMejor(double costo);

    const Datos &m_d;
    Plan &m_plan;
    const std::vector<int> &m_movibles;
    Mulberry32 m_azar;
    Cronometro &m_cronometro;
    bool m_conCopia;
    std::vector<int> m_mejor;
    double m_costoMejorCanonico = 0;
};

void Mejora::deshacer(const std::vector<int> &grupo, int origen, int pareja, int destino)
{
    for (int s : grupo)
        m_plan.quitar(s);
    if (pareja >= 0)
        m_plan.quitar(pareja);
    if (origen >= 0) {
        for (int s : grupo)
            m_plan.poner(s, origen);
    }
    if (pareja >= 0)
        m_plan.poner(pareja, destino);
}

void Mejora::anotarSiMejor(double costo)
{
    // The running cost follows the search's own key order, which may name other main locations
    // than a count in input order; it can only be off by the pair charges those could change.
    const double tolerancia = 1e-9 * std::max(1.0, std::abs(m_costoMejorCanonico));
    if (costo - m_d.holguraPrincipal >= m_costoMejorCanonico - tolerancia)
        return;
    const double canonico = m_plan.costoTotalCanonico();
    if (canonico < m_costoMejorCanonico - tolerancia) {
        m_costoMejorCanonico = canonico;
        m_mejor = m_plan.diasDeStrips();
    }
}

std::optional<int> Mejora::ejecutar(int total)
{
    const int numMovibles = int(m_movibles.size());
    const int numDias = m_d.numDias;
    double actual = m_plan.costoTotal();
    int k = 0;
    std::vector<int> grupo;
    for (;;) {
        if (k >= total)
            break;
        if (k % 512 == 0) {
            if (!m_cronometro.leer(double(k) / total))
                return std::nullopt;
            if (m_cronometro.vencido())
                break;
        }
        ++k;
        const double temperatura = std::max(0.000001, 400.0 * std::pow(0.002, double(k) / total));
        const double u = m_azar();
        const int s = m_movibles[size_t(m_azar() * numMovibles)];
        const int origen = m_plan.diaDe(s);
        grupo.clear();
        int pareja = -1;
        int destino = -1;
        if (u < 0.15 && origen >= 0) {
            for (int t : m_movibles) {
                if (m_plan.diaDe(t) == origen && m_d.set[t] == m_d.set[s])
                    grupo.push_back(t);
            }
            destino = int(m_azar() * numDias);
            if (destino == origen)
                continue;
        } else {
            const double v = m_azar();
            if (u < 0.55 && origen >= 0) {
                const int t = m_movibles[size_t(v * numMovibles)];
                if (t == s || m_plan.diaDe(t) < 0 || m_plan.diaDe(t) == origen)
                    continue;
                grupo.push_back(s);
                destino = m_plan.diaDe(t);
                pareja = t;
            } else {
                destino = int(v * numDias);
                if (destino == origen)
                    continue;
                grupo.push_back(s);
            }
        }

        const std::vector<int> dias = sinRepetir(std::vector<int> {origen, destino});
        const std::vector<int> actores = actoresDe(m_d, {pareja}, grupo);
        const double antes = m_plan.costoLocal(dias, actores);
        for (int t : grupo)
            m_plan.quitar(t);
        if (pareja >= 0)
            m_plan.quitar(pareja);
        bool cupo = true;
        for (int t : grupo) {
            if (!m_plan.cabe(t, destino)) {
                cupo = false;
                break;
            }
            m_plan.poner(t, destino);
        }
        if (cupo && pareja >= 0) {
            if (m_plan.cabe(pareja, origen))
                m_plan.poner(pareja, origen);
            else
                cupo = false;
        }
        // Putting strips back may reorder a day's keys and so change its main location: the
        // best copy keeps its running cost true to the schedule through that.
        const auto deshacerYSeguir = [&] {
            deshacer(grupo, origen, pareja, destino);
            if (m_conCopia)
                actual += m_plan.costoLocal(dias, actores) - antes;
        };
        if (!cupo) {
            deshacerYSeguir();
            continue;
        }
        const double delta = m_plan.costoLocal(dias, actores) - antes;
        const bool queda = delta <= 0 || m_azar() < std::exp(-delta / temperatura);
        if (!queda) {
            deshacerYSeguir();
            continue;
        }
        actual += delta;
        if (m_conCopia)
            anotarSiMejor(actual);
    }
    return k;
}

} // namespace

std::vector<int> secuenciaColocacion(const Datos &d, const std::vector<int> &movibles)
{
    std::vector<int> secuencia;
    secuencia.reserve(movibles.size());
    for (int clave : cadenaLocaciones(d, movibles)) {
        std::vector<int> grupo;
        for (int s : movibles) {
            if (d.loc[s] == clave)
                grupo.push_back(s);
        }
        std::stable_sort(grupo.begin(), grupo.end(), [&d](int a, int b) {
            if (d.rangoSet[d.set[a]] != d.rangoSet[d.set[b]])
                return d.rangoSet[d.set[a]] < d.rangoSet[d.set[b]];
            return d.numero[a] < d.numero[b];
        });
        const auto esNoche = [&d](int s) {
            return d.momento[s] == posicion(Momento::noche);
        };
        for (int s : grupo) {
            if (!esNoche(s))
                secuencia.push_back(s);
        }
        for (int s : grupo) {
            if (esNoche(s))
                secuencia.push_back(s);
        }
    }
    return secuencia;
}

std::optional<Busqueda> buscar(const Datos &d, qint64 semilla, std::optional<int> iteraciones,
                               Cronometro &cronometro, const Control &control)
{
    Plan plan(d);
    Busqueda busqueda {{}, {}, 0};
    std::vector<int> &movibles = busqueda.movibles;

    // Pinned strips go to the first day with their date, whatever its room or availability.
    for (int s = 0; s < d.numStrips; ++s) {
        if (!d.fijo[s]) {
            movibles.push_back(s);
            continue;
        }
        if (!d.fecha[s])
            continue;
        const auto dia = d.indiceDia.constFind(*d.fecha[s]);
        if (dia != d.indiceDia.constEnd())
            plan.poner(s, *dia);
    }

    const std::vector<int> secuencia = secuenciaColocacion(d, movibles);
    size_t hechas = 0;
    switch (colocarConAvidez(d, plan, secuencia, cronometro, hechas)) {
    case Colocacion::completa:
        break;
    case Colocacion::detenida:
        return std::nullopt;
    case Colocacion::vencida:
        // The budget ran out before every strip had been tried: what was placed stands, and the
        // rest is reported without a day rather than given days nobody weighed.
        busqueda.diaDe = plan.diasDeStrips();
        busqueda.sinProbar.assign(secuencia.begin() + qsizetype(hechas), secuencia.end());
        return busqueda;
    }

    const std::vector<int> voraz = plan.diasDeStrips();
    const int total
        = iteraciones ? *iteraciones : iteracionesPorDefecto(qint64(movibles.size()), d.numDias);
    bool algunoPermitido = false;
    for (int s : movibles) {
        for (int dia = 0; dia < d.numDias && !algunoPermitido; ++dia)
            algunoPermitido = d.permite(s, dia);
    }
    const bool conCopia = control.mejorCopia;
    double costoVoraz = 0;
    if (!movibles.empty() && d.numDias >= 2 && algunoPermitido && total >= 1) {
        const std::uint32_t estado = semilla == 0 ? 1u : std::uint32_t(quint64(semilla));
        if (conCopia)
            costoVoraz = planCanonico(d, voraz).costoTotal();
        Mejora mejora(d, plan, movibles, estado, cronometro, conCopia, costoVoraz);
        const std::optional<int> hechas = mejora.ejecutar(total);
        if (!hechas)
            return std::nullopt;
        busqueda.iteraciones = *hechas;
        if (conCopia)
            reponer(plan, movibles, mejora.mejor());
    }

    if (!cronometro.leer(1.0))
        return std::nullopt;

    colocarRestantes(d, plan, movibles);
    busqueda.diaDe = plan.diasDeStrips();
    // The last placement fills a day where it can; should that ever cost more than it saves,
    // the greedy schedule (which it leaves as it is) stands.
    if (conCopia && busqueda.iteraciones > 0
        && planCanonico(d, busqueda.diaDe).costoTotal() > costoVoraz)
        busqueda.diaDe = voraz;
    return busqueda;
}

} // namespace detalle
} // namespace AgendaRodaje
