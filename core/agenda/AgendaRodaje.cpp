/*
 * Runs one scheduling call from raw strips and days to the finished report, and converts the enums
 * to and from their stored texts. Control passes from the clock to the indexed data, then the
 * availability answers, the search, and a plan rebuilt from the days it chose. Two passes over
 * that plan fill the result: one orders the strips inside each day, the other gathers totals,
 * warnings and waits. Strips, days, locations and actors are handled as integer indices throughout
 * and become ids and dates again only when written to the result.
 */
#include "AgendaRodajeEstado.h"

#include <numeric>

namespace AgendaRodaje {

namespace {

// Each table is indexed by the enum's integer value, so its entries must keep the enum's
// declaration order; a reordering on one side alone would change both writing and parsing.
const char *const textosMomento[] = {"amanecer", "dia", "atardecer", "noche", "otro"};
const char *const textosPrioridad[] = {"equilibrado", "locaciones", "reparto"};
const char *const textosMotivo[] = {"no-cabe", "sin-disponibilidad", "sin-tiempo"};

// N is deduced from the table, so a new text is searched without touching this loop. The match is
// exact, including case.
template<typename Enum, size_t N>
std::optional<Enum> desdeTexto(const char *const (&textos)[N], const QString &texto)
{
    for (size_t i = 0; i < N; ++i) {
        if (texto == QLatin1String(textos[i]))
            return Enum(i);
    }
    return std::nullopt;
}

// A day shoots dawn first, then day, "otro", dusk and night.
int rangoEnDia(int momento)
{
    switch (Momento(momento)) {
    case Momento::amanecer:
        return 0;
    case Momento::dia:
        return 1;
    case Momento::otro:
        return 2;
    case Momento::atardecer:
        return 3;
    case Momento::noche:
        return 4;
    }
    return 2;
}

// True when a night strip today is followed by a dawn or day strip tomorrow with no day off
// between. The consecutive flag belongs to the later day, hence the index dia + 1.
bool descansoSiguiente(const detalle::Datos &d, const detalle::Plan &plan, int dia)
{
    using detalle::posicion;
    if (dia + 1 >= d.numDias)
        return false;
    const detalle::EstadoDia &hoy = plan.estado(dia);
    const detalle::EstadoDia &manana = plan.estado(dia + 1);
    return manana.n > 0 && d.consecutivo[dia + 1] && hoy.momentos[posicion(Momento::noche)] > 0
        && (manana.momentos[posicion(Momento::dia)] > 0
            || manana.momentos[posicion(Momento::amanecer)] > 0);
}

void ordenarDias(const detalle::Datos &d, const detalle::Plan &plan, Resultado &resultado)
{
    std::vector<std::vector<int>> porDia(size_t(d.numDias));
    for (int s = 0; s < d.numStrips; ++s) {
        if (plan.diaDe(s) >= 0)
            porDia[size_t(plan.diaDe(s))].push_back(s);
    }
    for (int dia = 0; dia < d.numDias; ++dia) {
        std::vector<int> &strips = porDia[size_t(dia)];
        QHash<int, int> primeraDeLoc;
        // Strips were collected in input order, so this records where each location first appears
        // in the day. It must be done before the sort changes those positions.
        for (int i = 0; i < int(strips.size()); ++i) {
            if (!primeraDeLoc.contains(d.loc[strips[i]]))
                primeraDeLoc.insert(d.loc[strips[i]], i);
        }
        // Time of day decides first, then locations stay together in order of first appearance:
        // three day strips at X, Y, X have location ranks 0, 1, 0 and come out X, X, Y. Full ties
        // keep input order.
        std::stable_sort(strips.begin(), strips.end(), [&](int a, int b) {
            if (rangoEnDia(d.momento[a]) != rangoEnDia(d.momento[b]))
                return rangoEnDia(d.momento[a]) < rangoEnDia(d.momento[b]);
            if (primeraDeLoc[d.loc[a]] != primeraDeLoc[d.loc[b]])
                return primeraDeLoc[d.loc[a]] < primeraDeLoc[d.loc[b]];
            if (d.rangoSet[d.set[a]] != d.rangoSet[d.set[b]])
                return d.rangoSet[d.set[a]] < d.rangoSet[d.set[b]];
            return d.numero[a] < d.numero[b];
        });
        for (int i = 0; i < int(strips.size()); ++i)
            resultado.asignaciones.insert(d.ids[strips[i]], Asignacion {d.fechas[dia], i});
    }
}

// Why a strip has no day. One the greedy placement never reached only lacked the time when some
// day still has room for it: the days only fill up, so one without room now had none for it then.
MotivoSinLugar motivoSinLugar(const detalle::Datos &d, const detalle::Plan &plan, int s,
                              bool sinProbar)
{
    bool algunDia = false;
    for (int dia = 0; dia < d.numDias && !algunDia; ++dia)
        algunDia = d.permite(s, dia);
    if (!algunDia)
        return MotivoSinLugar::sinDisponibilidad;
    // A strip the search did try skips this loop and is reported as not fitting, even if a day has
    // room in the final plan.
    for (int dia = 0; sinProbar && dia < d.numDias; ++dia) {
        if (plan.cabe(s, dia))
            return MotivoSinLugar::sinTiempo;
    }
    return MotivoSinLugar::noCabe;
}

void resumir(const detalle::Datos &d, const detalle::Plan &plan, const detalle::Busqueda &busqueda,
             Resultado &resultado)
{
    std::vector<bool> sinProbar(size_t(d.numStrips), false);
    for (int s : busqueda.sinProbar)
        sinProbar[size_t(s)] = true;
    for (int s : busqueda.movibles) {
        if (plan.diaDe(s) < 0)
            resultado.sinLugar.append(
                SinLugar {d.ids[s], motivoSinLugar(d, plan, s, sinProbar[size_t(s)])});
    }

    qint64 octavos = 0;
    for (int dia = 0; dia < d.numDias; ++dia) {
        const detalle::EstadoDia &e = plan.estado(dia);
        if (e.n == 0)
            continue;
        if (!resultado.primerDia)
            resultado.primerDia = d.fechas[dia];
        resultado.ultimoDia = d.fechas[dia];
        ++resultado.dias;
        const ResumenDia resumen {d.fechas[dia],
                                  e.minutos,
                                  e.octavos,
                                  e.locs.distintas(),
                                  e.minutos > d.capacidad[dia],
                                  e.mezcla(),
                                  descansoSiguiente(d, plan, dia)};
        resultado.jornadasLargas += resumen.larga ? 1 : 0;
        // The first location of a day is no move, so three locations count as two. Empty days were
        // skipped above, so this never goes negative.
        resultado.mudanzas += resumen.locaciones - 1;
        resultado.mezclas += resumen.mezcla ? 1 : 0;
        resultado.descansos += resumen.descansoSiguiente ? 1 : 0;
        octavos += e.octavos;
        resultado.resumenDias.append(resumen);
    }
    // The average covers only days with strips, not the whole list.
    resultado.octavosPorDia = resultado.dias > 0 ? double(octavos) / resultado.dias : 0;

    for (int actor = 0; actor < d.actores.size(); ++actor) {
        const detalle::TrabajoActor t = plan.trabajoActor(actor);
        // Waits count positions in the day list: working on days 2, 3 and 6 spans five days, three
        // worked, so two are idle.
        if (t.trabaja > 0)
            resultado.espera.append(
                Espera {d.actores[actor], t.trabaja, (t.ultimo - t.primero + 1) - t.trabaja});
    }
    std::stable_sort(resultado.espera.begin(), resultado.espera.end(),
                     [](const Espera &a, const Espera &b) { return a.espera > b.espera; });
}

} // namespace

QString texto(Momento momento)
{
    return QLatin1String(textosMomento[int(momento)]);
}

QString texto(Prioridad prioridad)
{
    return QLatin1String(textosPrioridad[int(prioridad)]);
}

QString texto(MotivoSinLugar motivo)
{
    return QLatin1String(textosMotivo[int(motivo)]);
}

std::optional<Momento> momentoDesdeTexto(const QString &texto)
{
    return desdeTexto<Momento>(textosMomento, texto);
}

std::optional<Prioridad> prioridadDesdeTexto(const QString &texto)
{
    return desdeTexto<Prioridad>(textosPrioridad, texto);
}

std::optional<MotivoSinLugar> motivoDesdeTexto(const QString &texto)
{
    return desdeTexto<MotivoSinLugar>(textosMotivo, texto);
}

Resultado agendar(const QList<Strip> &strips, const QList<Dia> &dias, const Disponible &disponible,
                  Prioridad prioridad, qint64 semilla, std::optional<int> iteraciones,
                  qint64 milisegundos, const Control &control)
{
    // Setup counts against the budget, so the clock starts first.
    detalle::Cronometro cronometro(control, milisegundos);
    if (!cronometro.empezar())
        return {};
    detalle::Datos datos(strips, dias, prioridad);
    datos.preguntar(disponible);

    const std::optional<detalle::Busqueda> busqueda
        = detalle::buscar(datos, semilla, iteraciones, cronometro, control);
    // Only a stop leaves the search empty; an exhausted budget still yields a schedule to report.
    if (!busqueda)
        return {};

    // Rebuilding from the chosen days makes the reported cost independent of the order in which
    // the search moved strips around.
    const detalle::Plan plan = detalle::planCanonico(datos, busqueda->diaDe);
    Resultado resultado;
    ordenarDias(datos, plan, resultado);
    resumir(datos, plan, *busqueda, resultado);
    resultado.iteraciones = busqueda->iteraciones;
    resultado.costo = plan.costoTotal();
    return resultado;
}

} // namespace AgendaRodaje
