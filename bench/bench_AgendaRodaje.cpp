#include "agenda/AgendaRodaje.h"
#include "agenda/AgendaRodajeEstado.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QSet>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace AgendaRodaje;
using namespace Qt::StringLiterals;

namespace {

// A production planted around a schedule that is known to be good: days filled to their room,
// each pair of consecutive days at one cluster of nearby locations with that cluster's part of
// the cast; the strips are then handed over shuffled.
struct Produccion
{
    QList<Strip> strips;
    QList<Dia> dias;
    QSet<QString> noDisponible;
    std::vector<int> plantado;
};

constexpr double capacidad = 600;
constexpr int meta = 24;

Produccion plantar(int numStrips, quint32 semilla)
{
    QRandomGenerator azar(semilla * 7919u + quint32(numStrips));
    Produccion p;
    const int numDias = std::max(numStrips / 3, 20);
    const int numReparto = 15 + int(azar.bounded(16));
    for (int d = 0; d < numDias; ++d)
        p.dias.append(Dia {u"2026-01-01"_s, capacidad, capacidad + 60, meta, d % 6 != 0});
    for (int d = 0; d < numDias; ++d)
        p.dias[d].fecha = QDate(2026, 1, 1).addDays(d + d / 6).toString(Qt::ISODate);

    // Clusters of three locations a few kilometres apart, clusters tens of kilometres apart.
    const int numGrupos = std::max(4, numStrips / 12);
    struct Lugar
    {
        QString clave;
        std::optional<Coordenadas> coords;
    };
    QList<QList<Lugar>> grupos;
    for (int g = 0; g < numGrupos; ++g) {
        const double lat = 40 + azar.bounded(100) / 100.0;
        const double lng = -4 + azar.bounded(100) / 100.0;
        QList<Lugar> lugares;
        for (int l = 0; l < 3; ++l) {
            std::optional<Coordenadas> c = Coordenadas {lat + l * 0.01, lng + l * 0.01};
            if (azar.bounded(8) == 0)
                c.reset();
            lugares.append({u"G%1-L%2"_s.arg(g).arg(l), c});
        }
        grupos.append(lugares);
    }

    // Days are filled to their room in turn; two consecutive days share a cluster, and every
    // fifth day shoots at night.
    QList<int> diaPlantado;
    int d = 0;
    double ocupados = 0;
    for (int s = 0; s < numStrips; ++s) {
        Strip strip;
        strip.id = u"e%1"_s.arg(s);
        strip.numero = s + 1;
        strip.minutos = 45 + 15 * azar.bounded(8);
        if (ocupados + strip.minutos > capacidad) {
            ++d;
            ocupados = 0;
        }
        if (d >= numDias)
            break;
        ocupados += strip.minutos;
        const int g = (d / 2) % numGrupos;
        const QList<Lugar> &grupo = grupos[g];
        strip.octavos = 4 + int(azar.bounded(8));
        strip.momento = d % 5 == 4 ? Momento::noche : Momento(azar.bounded(3));
        const Lugar &lugar = grupo[azar.bounded(int(grupo.size()))];
        strip.loc = lugar.clave;
        strip.coords = lugar.coords;
        strip.set = lugar.clave + u"/"_s + QString::number(azar.bounded(2));
        // Four leads work anywhere; the others belong to one cluster.
        if (azar.bounded(3) == 0)
            strip.cast.append(Actor {u"a%1"_s.arg(azar.bounded(4)), 2.0});
        const int propios = std::max(1, (numReparto - 4) / numGrupos);
        for (int k = 0; k < 2; ++k) {
            const int a = 4 + (g * propios + azar.bounded(propios)) % (numReparto - 4);
            const QString id = u"a%1"_s.arg(a);
            if (std::none_of(strip.cast.begin(), strip.cast.end(),
                             [&id](const Actor &actor) { return actor.id == id; }))
                strip.cast.append(Actor {id, 1.0});
        }
        strip.fijo = azar.bounded(25) == 0;
        if (strip.fijo)
            strip.fecha = p.dias[d].fecha;
        p.strips.append(strip);
        diaPlantado.append(d);
    }
    // The planted day is always available; a few other pairs are not.
    for (int k = 0; k < p.strips.size() / 4; ++k) {
        const int i = azar.bounded(int(p.strips.size()));
        const int d = azar.bounded(numDias);
        if (d != diaPlantado[i])
            p.noDisponible.insert(p.strips[i].id + u'@' + p.dias[d].fecha);
    }
    // Shuffle, keeping each strip's planted day with it.
    for (int i = int(p.strips.size()) - 1; i > 0; --i) {
        const int j = azar.bounded(i + 1);
        p.strips.swapItemsAt(i, j);
        diaPlantado.swapItemsAt(i, j);
    }
    p.plantado.assign(diaPlantado.begin(), diaPlantado.end());
    return p;
}

double costoPlantado(const Produccion &p, Prioridad prioridad)
{
    detalle::Datos datos(p.strips, p.dias, prioridad);
    return detalle::planCanonico(datos, p.plantado).costoTotal();
}

// No schedule does better than the days its minutes need, the eighths those days cannot help
// and one location and one set per day.
double cotaInferior(const Produccion &p, Prioridad prioridad)
{
    const detalle::Pesos pesos = detalle::pesosDe(prioridad);
    double minutos = 0;
    qint64 octavos = 0;
    QSet<QString> locs;
    QSet<QString> sets;
    for (const Strip &s : p.strips) {
        minutos += s.minutos;
        octavos += s.octavos;
        locs.insert(s.loc);
        sets.insert(s.set);
    }
    const int minimo = int(std::ceil(minutos / capacidad));
    double mejor = std::numeric_limits<double>::infinity();
    for (int n = minimo; n <= p.dias.size(); ++n) {
        const qint64 objetivo = qint64(n) * meta;
        const double octavosCosto = octavos > objetivo
            ? (octavos - objetivo) * pesos.pesoOctavoSobra
            : (objetivo - octavos) * pesos.pesoOctavoFalta;
        const double locsCosto = std::max(0, int(locs.size()) - n) * pesos.pesoLocacionExtra;
        const double setsCosto = std::max(0, int(sets.size()) - n) * pesos.pesoSetExtra;
        mejor = std::min(mejor, n * pesos.pesoDiaUsado + octavosCosto + locsCosto + setsCosto);
    }
    return mejor;
}

Disponible disponibleDe(const Produccion &p)
{
    return [barrados = p.noDisponible](const QString &id, const QString &fecha) {
        return !barrados.contains(id + u'@' + fecha);
    };
}

// The unplaced strips by reason, and those said not to fit although some day of the schedule
// still has room for them (which must never happen).
void contarSinLugar(benchmark::State &estado, const Produccion &p, const Resultado &r)
{
    detalle::Datos datos(p.strips, p.dias, Prioridad::equilibrado);
    datos.preguntar(disponibleDe(p));
    std::vector<int> dias(size_t(p.strips.size()), -1);
    for (int s = 0; s < p.strips.size(); ++s) {
        const auto asignacion = r.asignaciones.constFind(p.strips[s].id);
        if (asignacion != r.asignaciones.cend() && asignacion->fecha)
            dias[size_t(s)] = datos.indiceDia.value(*asignacion->fecha, -1);
    }
    const detalle::Plan plan = detalle::planCanonico(datos, dias);
    int noCabe = 0;
    int sinTiempo = 0;
    int conSitio = 0;
    for (const SinLugar &sin : r.sinLugar) {
        noCabe += sin.motivo == MotivoSinLugar::noCabe ? 1 : 0;
        sinTiempo += sin.motivo == MotivoSinLugar::sinTiempo ? 1 : 0;
        if (sin.motivo != MotivoSinLugar::noCabe)
            continue;
        const int s = int(datos.ids.indexOf(sin.id));
        for (int dia = 0; dia < datos.numDias; ++dia) {
            if (plan.cabe(s, dia)) {
                ++conSitio;
                break;
            }
        }
    }
    estado.counters["noCabe"] = noCabe;
    estado.counters["noCabeConSitio"] = conSitio;
    estado.counters["sinTiempo"] = sinTiempo;
}

void correr(benchmark::State &estado, std::optional<int> iteraciones, qint64 milisegundos)
{
    const int numStrips = int(estado.range(0));
    const quint32 semilla = quint32(estado.range(1));
    const Produccion p = plantar(numStrips, semilla);
    const Prioridad prioridad = Prioridad::equilibrado;
    Resultado r;
    for (auto _ : estado) {
        r = agendar(p.strips, p.dias, disponibleDe(p), prioridad, semilla, iteraciones,
                    milisegundos);
        const double costo = r.costo;
        benchmark::DoNotOptimize(costo);
    }
    const Resultado voraz
        = agendar(p.strips, p.dias, disponibleDe(p), prioridad, semilla, 0, milisegundos);
    estado.counters["costo"] = r.costo;
    estado.counters["voraz"] = voraz.costo;
    estado.counters["cota"] = cotaInferior(p, prioridad);
    estado.counters["plantado"] = costoPlantado(p, prioridad);
    estado.counters["iteraciones"] = r.iteraciones;
    estado.counters["sinLugar"] = double(r.sinLugar.size());
    contarSinLugar(estado, p, r);
}

void argumentos(benchmark::internal::Benchmark *b)
{
    for (int tiras : {60, 90, 120}) {
        for (int semilla = 1; semilla <= 10; ++semilla)
            b->Args({tiras, semilla});
    }
    b->ArgNames({"tiras", "semilla"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

// As the proposal builder calls it: the default iteration count within a 4000 ms budget.
static void agendarPorDefecto(benchmark::State &estado)
{
    correr(estado, std::nullopt, 4000);
}
BENCHMARK(agendarPorDefecto)->Apply(argumentos);

// A fixed 50000 iterations with room to finish them: the search's own speed.
static void agendarCincuentaMil(benchmark::State &estado)
{
    correr(estado, 50000, 600000);
}
BENCHMARK(agendarCincuentaMil)->Apply(argumentos);

// Productions far past a feature film's size: the budget holds, and what the greedy placement
// and the search reach within it.
static void agendarGrande(benchmark::State &estado)
{
    correr(estado, std::nullopt, 4000);
}
BENCHMARK(agendarGrande)
    ->Args({500, 1})
    ->Args({1000, 1})
    ->Args({3000, 1})
    ->Args({5000, 1})
    ->Args({5000, 2})
    ->Args({10000, 1})
    ->ArgNames({"tiras", "semilla"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The greedy placement alone (no improvement, no budget to cut it): how its time grows with the
// production.
static void colocacionVoraz(benchmark::State &estado)
{
    correr(estado, 0, 600000);
}
BENCHMARK(colocacionVoraz)
    ->Args({1000, 1})
    ->Args({3000, 1})
    ->Args({5000, 1})
    ->Args({10000, 1})
    ->ArgNames({"tiras", "semilla"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
