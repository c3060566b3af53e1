/*
 * Gives the search suite a second opinion on small productions. A schedule here is a vector with
 * one day index per strip, in input order, and -1 for a strip without a day; `diasDe` converts the
 * engine's result to that form. `Evaluador` prices a whole schedule. `Exhaustivo` places the fixed
 * strips, then walks the days in order trying subsets of the movable ones, with each day's price
 * from `Evaluador` cached by bitmask. Charges that need the whole schedule are added after the
 * last day. Both hold the production by reference, so it must outlive them unchanged.
 */
#pragma once

#include "agenda/AgendaRodaje.h"

#include <QSet>
#include <QString>

#include <bit>
#include <optional>
#include <vector>

// What the search suite checks the engine against: productions, a cost evaluator written
// straight from the cost model, and an exhaustive solver of small productions.
namespace AgendaPrueba {

using namespace AgendaRodaje;
using namespace Qt::StringLiterals;

// One scheduling problem as the engine receives it, with the pairs of strip and date that are
// not available.
struct Produccion
{
    QList<Strip> strips;
    QList<Dia> dias;
    // Keys have the form `id@fecha`; a pair that is not in the set is allowed.
    QSet<QString> noDisponible;

    // The predicate captures its own copy of the set, so it does not depend on the production's
    // lifetime and does not see later edits.
    Disponible disponible() const
    {
        return [barrados = noDisponible](const QString &id, const QString &fecha) {
            return !barrados.contains(id + u'@' + fecha);
        };
    }
    bool permite(int s, int d) const
    {
        return !noDisponible.contains(strips[s].id + u'@' + dias[d].fecha);
    }
};

// Counts from zero: 0 gives 2025-04-01 and 9 gives 2025-04-10. The month is fixed, so `i` must
// stay within 0 to 29 to name a real date.
inline QString fecha(int i)
{
    return u"2025-04-%1"_s.arg(i + 1, 2, 10, QLatin1Char('0'));
}

// A clock that never moves: the iteration count alone ends the search, whatever the machine.
inline Control relojParado()
{
    Control control;
    control.reloj = [] {
        return std::chrono::nanoseconds(0);
    };
    return control;
}

// The cost of a schedule, written straight from the cost model: every day counted afresh, its
// strips in input order. Independent of the engine's incremental counters.
struct Evaluador
{
    const Produccion &p;
    Prioridad prioridad;

    struct Pesos
    {
        double locacionExtra, kmDia, setExtra, espera;
    };
    Pesos pesos() const
    {
        switch (prioridad) {
        case Prioridad::locaciones:
            return {2000, 30, 180, 70};
        case Prioridad::reparto:
            return {600, 10, 100, 400};
        case Prioridad::equilibrado:
            break;
        }
        return {900, 15, 100, 150};
    }

    // The first strip in input order that has coordinates supplies them for every strip at the
    // same location. Nothing when none has them.
    std::optional<Coordenadas> coordsDe(const QString &loc) const
    {
        for (const Strip &s : p.strips) {
            if (s.loc == loc && s.coords)
                return s.coords;
        }
        return std::nullopt;
    }

    // Tally of one day. `locs` and `cuentaLocs` run in parallel, by first appearance. `momentos`
    // is indexed by the numeric value of `Momento`; the charges read 3 as night and 0 and 1 as
    // dawn or day.
    struct DiaContado
    {
        int n = 0;
        double minutos = 0;
        qint64 octavos = 0;
        QStringList locs;
        QList<int> cuentaLocs;
        QSet<QString> sets;
        int momentos[5] = {};
        std::optional<QString> principal() const
        {
            std::optional<QString> mejor;
            int cuenta = 0;
            for (int i = 0; i < locs.size(); ++i) {
                // Strictly greater, so a tie stays with the location seen first: counts 2 and 2
                // pick the first, counts 1 and 2 the second.
                if (!mejor || cuentaLocs[i] > cuenta) {
                    mejor = locs[i];
                    cuenta = cuentaLocs[i];
                }
            }
            return mejor;
        }
    };

    DiaContado contar(const std::vector<int> &diaDe, int d) const
    {
        DiaContado c;
        for (int s = 0; s < p.strips.size(); ++s) {
            if (diaDe[s] != d)
                continue;
            const Strip &st = p.strips[s];
            ++c.n;
            c.minutos += st.minutos;
            c.octavos += st.octavos;
            const int i = int(c.locs.indexOf(st.loc));
            if (i < 0) {
                c.locs.append(st.loc);
                c.cuentaLocs.append(1);
            } else {
                ++c.cuentaLocs[i];
            }
            c.sets.insert(st.set);
            ++c.momentos[int(st.momento)];
        }
        return c;
    }

    double costoDia(const DiaContado &c, const Dia &dia) const
    {
        // Later terms subtract 1 from the number of locations and sets, which needs at least one
        // strip.
        if (c.n == 0)
            return 0;
        const Pesos w = pesos();
        double costo = 4000;
        // A lone strip pays no overtime, however long. With a capacity of 600, two strips
        // totalling 660 minutes cost 60 * 60 = 3600.
        if (c.n >= 2 && c.minutos > dia.capacidad)
            costo += (c.minutos - dia.capacidad) * 60;
        // Overshooting the target costs eight times as much as falling short: with a target of 40,
        // a day of 36 costs 20 and one of 44 costs 160.
        costo
            += c.octavos < dia.meta ? (dia.meta - c.octavos) * 5.0 : (c.octavos - dia.meta) * 40.0;
        costo += (c.locs.size() - 1) * w.locacionExtra;
        if (c.locs.size() >= 2) {
            // Legs are measured in name order, so the order of the strips does not change them. A
            // location without coordinates is dropped and its neighbours are joined directly.
            QStringList ordenadas = c.locs;
            std::sort(ordenadas.begin(), ordenadas.end());
            QList<Coordenadas> puntos;
            for (const QString &l : ordenadas) {
                if (coordsDe(l))
                    puntos.append(*coordsDe(l));
            }
            for (int i = 1; i < puntos.size(); ++i)
                costo += w.kmDia * *distanciaKm(puntos[i - 1], puntos[i]);
        }
        costo += (c.sets.size() - 1) * w.setExtra;
        const bool mezcla = c.momentos[3] > 0 && (c.momentos[1] > 0 || c.momentos[0] > 0);
        if (mezcla)
            costo += 1200;
        // Each strip beyond the first in one of these two times of day is charged: three in the
        // same one cost 2 * 1500 = 3000.
        for (int m : {0, 2}) {
            if (c.momentos[m] >= 2)
                costo += (c.momentos[m] - 1) * 1500.0;
        }
        return costo;
    }

    double costoPar(const DiaContado &a, const DiaContado &b, const Dia &diaB) const
    {
        // Also guards the dereference of `principal()` below, which is empty for a day without
        // strips.
        if (a.n == 0 || b.n == 0)
            return 0;
        double costo = 0;
        // Night followed by dawn or day is charged only on consecutive dates; the distance between
        // main locations is added either way, at 1 per kilometre.
        if (diaB.consecutivoDelAnterior && a.momentos[3] > 0
            && (b.momentos[1] > 0 || b.momentos[0] > 0))
            costo += 3000;
        const auto km = distanciaKm(coordsDe(*a.principal()), coordsDe(*b.principal()));
        if (km)
            costo += *km;
        return costo;
    }

    double costo(const std::vector<int> &diaDe) const
    {
        double total = 0;
        for (int s = 0; s < p.strips.size(); ++s) {
            if (!p.strips[s].fijo && diaDe[s] < 0)
                total += 1000000;
        }
        QList<DiaContado> contados;
        for (int d = 0; d < p.dias.size(); ++d)
            contados.append(contar(diaDe, d));
        int ultimo = -1;
        for (int d = 0; d < p.dias.size(); ++d) {
            if (contados[d].n > 0)
                ultimo = d;
        }
        // Empty days count only before the last day in use: with work on days 0 and 3, days 1 and
        // 2 cost 6000 together and later ones nothing. Without work `ultimo` is -1 and the loop
        // does not run.
        for (int d = 0; d < ultimo; ++d)
            total += contados[d].n == 0 ? 3000 : 0;
        for (int d = 0; d < p.dias.size(); ++d) {
            total += costoDia(contados[d], p.dias[d]);
            if (d + 1 < p.dias.size())
                total += costoPar(contados[d], contados[d + 1], p.dias[d + 1]);
        }
        total += costoEspera(diaDe);
        return total;
    }

    // Charges each actor's idle days between their first and last working day, counted in day
    // positions rather than calendar dates. Work on days 0, 2 and 5 spans 6 days, 3 of them idle;
    // at weight 1 and the balanced 150 that costs 450.
    double costoEspera(const std::vector<int> &diaDe) const
    {
        QStringList actores;
        QList<double> pesosActor;
        for (const Strip &s : p.strips) {
            for (const Actor &a : s.cast) {
                if (!actores.contains(a.id)) {
                    actores.append(a.id);
                    pesosActor.append(a.peso == 0 ? 1 : a.peso);
                }
            }
        }
        double total = 0;
        for (int a = 0; a < actores.size(); ++a) {
            QSet<int> diasConTrabajo;
            for (int s = 0; s < p.strips.size(); ++s) {
                if (diaDe[s] < 0)
                    continue;
                for (const Actor &actor : p.strips[s].cast) {
                    if (actor.id == actores[a])
                        diasConTrabajo.insert(diaDe[s]);
                }
            }
            // An actor without placed strips has no first or last day, and the iterators below
            // could not be dereferenced.
            if (diasConTrabajo.isEmpty())
                continue;
            const auto [primero, ultimo]
                = std::minmax_element(diasConTrabajo.begin(), diasConTrabajo.end());
            const int ociosos = (*ultimo - *primero + 1) - int(diasConTrabajo.size());
            total += pesosActor[a] * ociosos * pesos().espera;
        }
        return total;
    }
};

// The engine's schedule as the day of every strip, read back from its dates.
inline std::vector<int> diasDe(const Produccion &p, const Resultado &r)
{
    // The -1 stays for a strip the engine left out or gave a date that is not among the days.
    std::vector<int> diaDe(size_t(p.strips.size()), -1);
    for (int s = 0; s < p.strips.size(); ++s) {
        const auto a = r.asignaciones.constFind(p.strips[s].id);
        if (a == r.asignaciones.constEnd())
            continue;
        for (int d = 0; d < p.dias.size(); ++d) {
            if (p.dias[d].fecha == a->fecha)
                diaDe[size_t(s)] = d;
        }
    }
    return diaDe;
}

// The cheapest schedule the engine's moves can reach, by branch and bound over days: each day
// takes a subset of the strips not yet placed, within its room as the engine's fit test allows
// it. Each day's charges come from the evaluator, once per day and subset; the best schedule
// found is costed by the evaluator as a whole at the end.
class Exhaustivo
{
public:
    // Bit `k` of a subset stands for `m_movibles[k]`, so the tables double with every movable
    // strip: 10 strips and 5 days take 5 * 1024 day entries. Movable strips must number under 32
    // and actors at most 32, since both are kept in 32-bit masks.
    Exhaustivo(const Produccion &p, Prioridad prioridad)
        : m_p(p)
        , m_eval {p, prioridad}
    {
        m_diaDe.assign(size_t(p.strips.size()), -1);
        for (int s = 0; s < p.strips.size(); ++s) {
            if (!p.strips[s].fijo) {
                m_movibles.append(s);
                continue;
            }
            // A fixed strip without a date, or with one outside the days, keeps -1 and counts on
            // no day.
            for (int d = 0; d < p.dias.size() && p.strips[s].fecha; ++d) {
                if (p.dias[d].fecha == *p.strips[s].fecha) {
                    m_diaDe[size_t(s)] = d;
                    break;
                }
            }
            for (const Actor &a : p.strips[s].cast) {
                if (!m_actores.contains(a.id))
                    m_actores.append(a.id);
            }
        }
        for (const Strip &st : p.strips) {
            for (const Actor &a : st.cast) {
                if (!m_actores.contains(a.id))
                    m_actores.append(a.id);
            }
        }
        // Weights by first appearance in the input, as the cost model takes them.
        m_pesosActor.fill(0, m_actores.size());
        QSet<QString> vistos;
        for (const Strip &st : p.strips) {
            for (const Actor &a : st.cast) {
                if (!vistos.contains(a.id)) {
                    vistos.insert(a.id);
                    m_pesosActor[m_actores.indexOf(a.id)] = a.peso == 0 ? 1 : a.peso;
                }
            }
        }
        // Distances between main locations, measured once; 0 where either has no coordinates.
        for (const Strip &st : p.strips) {
            if (!m_locs.contains(st.loc))
                m_locs.append(st.loc);
        }
        for (const QString &a : m_locs) {
            for (const QString &b : m_locs)
                m_km.push_back(distanciaKm(m_eval.coordsDe(a), m_eval.coordsDe(b)).value_or(0));
        }
        // Sized once and for all: `info` hands out references into this table, which a later
        // resize would invalidate.
        m_info.resize(p.dias.size());
        for (auto &porSubconjunto : m_info)
            porSubconjunto.resize(size_t(1) << m_movibles.size());
        m_elegidos.fill(0, p.dias.size());
        // The extra row is for the state after the last day; -1 marks an entry not worked out yet.
        m_sinLugar.assign((size_t(p.dias.size()) + 1) << m_movibles.size(), -1);
    }

    // The optimum's cost, as the evaluator counts it; nothing when no schedule costs less than
    // `cotaSuperior`.
    std::optional<double> optimo(double cotaSuperior)
    {
        // Starting from the caller's bound lets the search cut branches before it has found any
        // schedule.
        m_mejor = cotaSuperior;
        recorrer(0, (1u << m_movibles.size()) - 1, 0);
        if (m_mejorDiaDe.empty())
            return std::nullopt;
        return m_eval.costo(m_mejorDiaDe);
    }

private:
    // One day with one subset added to its fixed strips. The fields after `cabe` are filled in
    // only when `cabe` is true.
    struct InfoDia
    {
        bool calculado = false;
        bool cabe = false;
        int n = 0;
        double costo = 0;
        // Position of the main location in `m_locs`; -1 for none.
        int principal = -1;
        bool noche = false;
        bool diaOAmanecer = false;
        quint32 actores = 0;
    };

    const InfoDia &info(int d, unsigned sub)
    {
        InfoDia &i = m_info[d][sub];
        if (i.calculado)
            return i;
        // Set before the early returns, so a subset that is barred or does not fit is remembered
        // with `cabe` false.
        i.calculado = true;
        std::vector<int> diaDe = m_diaDe;
        int movidas = 0;
        double unica = 0;
        for (int k = 0; k < m_movibles.size(); ++k) {
            if (!(sub & (1u << k)))
                continue;
            if (!m_p.permite(m_movibles[k], d))
                return i;
            diaDe[size_t(m_movibles[k])] = d;
            unica = m_p.strips[m_movibles[k]].minutos;
            ++movidas;
        }
        const Evaluador::DiaContado c = m_eval.contar(diaDe, d);
        const Dia &dia = m_p.dias[d];
        // Three ways to fit: nothing is added, whatever the fixed strips take; the day stays
        // within capacity; or one movable strip is alone on the day and exceeds `jornada`, or the
        // capacity when there is none. With capacity 600 and `jornada` 720, a lone strip of 750
        // fits and one of 700 does not.
        i.cabe = movidas == 0 || c.minutos <= dia.capacidad
            || (movidas == 1 && c.n == 1 && unica > dia.jornada.value_or(dia.capacidad));
        if (!i.cabe)
            return i;
        i.n = c.n;
        i.costo = m_eval.costoDia(c, dia);
        if (c.n > 0)
            i.principal = int(m_locs.indexOf(*c.principal()));
        i.noche = c.momentos[3] > 0;
        i.diaOAmanecer = c.momentos[1] > 0 || c.momentos[0] > 0;
        for (int s = 0; s < m_p.strips.size(); ++s) {
            if (diaDe[size_t(s)] != d)
                continue;
            for (const Actor &a : m_p.strips[s].cast)
                i.actores |= 1u << m_actores.indexOf(a.id);
        }
        return i;
    }

    // Cached counterpart of `Evaluador::costoPar` for days `d` and `d + 1`. The two must charge
    // alike, or the search would rank schedules differently from the evaluator.
    double costoPar(int d, const InfoDia &a, const InfoDia &b) const
    {
        if (a.n == 0 || b.n == 0)
            return 0;
        double costo = 0;
        if (m_p.dias[d + 1].consecutivoDelAnterior && a.noche && b.diaOAmanecer)
            costo += 3000;
        costo += m_km[size_t(a.principal) * m_locs.size() + b.principal];
        return costo;
    }

    // No schedule places more of the remaining strips than the smallest ones that fill the
    // remaining days' room, plus one strip longer than a day for each remaining day.
    int sinLugarMinimo(int desde, unsigned restantes)
    {
        // The day sits above the mask bits: with 4 movable strips, day 2 and mask 0101 give 32 + 5
        // = 37.
        signed char &guardado = m_sinLugar[(size_t(desde) << m_movibles.size()) + restantes];
        if (guardado < 0)
            guardado = static_cast<signed char>(contarSinLugarMinimo(desde, restantes));
        return guardado;
    }

    // A lower bound, so it may only err towards too few. The remaining days' room is pooled,
    // without deducting fixed strips. With one day of 600 and strips of 300, 300, 400 and 500, the
    // first two fill the room, two are left over, the day may take one as a long strip, and 1
    // stays out. Past the last day every remaining strip counts.
    int contarSinLugarMinimo(int desde, unsigned restantes) const
    {
        QList<double> minutos;
        int largas = 0;
        int sinDia = 0;
        for (int k = 0; k < m_movibles.size(); ++k) {
            if (!(restantes & (1u << k)))
                continue;
            bool alguno = false;
            for (int d = desde; d < m_p.dias.size() && !alguno; ++d)
                alguno = m_p.permite(m_movibles[k], d);
            if (!alguno)
                ++sinDia;
            else
                minutos.append(m_p.strips[m_movibles[k]].minutos);
        }
        double sala = 0;
        for (int d = desde; d < m_p.dias.size(); ++d)
            sala += m_p.dias[d].capacidad;
        std::sort(minutos.begin(), minutos.end());
        int caben = 0;
        for (double m : minutos) {
            if (m > sala) {
                ++largas;
                continue;
            }
            sala -= m;
            ++caben;
        }
        const int diasLibres = int(m_p.dias.size()) - desde;
        return sinDia + std::max(0, largas - diasLibres);
    }

    // Adds what depends on the complete schedule: strips left out, gaps and waiting. It reads
    // `m_elegidos` for every day, so it may run only once all days have been chosen.
    double costoHoja(unsigned restantes) const
    {
        double costo = std::popcount(restantes) * 1000000.0;
        int ultimo = -1;
        for (int d = 0; d < m_p.dias.size(); ++d) {
            if (m_info[d][m_elegidos[d]].n > 0)
                ultimo = d;
        }
        for (int d = 0; d < ultimo; ++d)
            costo += m_info[d][m_elegidos[d]].n == 0 ? 3000 : 0;
        const double espera = m_eval.pesos().espera;
        for (int a = 0; a < m_actores.size(); ++a) {
            int primero = -1, ultimoDia = -1, trabaja = 0;
            for (int d = 0; d < m_p.dias.size(); ++d) {
                if (!(m_info[d][m_elegidos[d]].actores & (1u << a)))
                    continue;
                if (primero < 0)
                    primero = d;
                ultimoDia = d;
                ++trabaja;
            }
            if (trabaja > 0)
                costo += m_pesosActor[a] * ((ultimoDia - primero + 1) - trabaja) * espera;
        }
        return costo;
    }

    void recorrer(int d, unsigned restantes, double parcial)
    {
        // Cutting here relies on later charges never lowering the total. With `>=`, the first
        // schedule found among equals is kept.
        if (parcial + 1000000.0 * sinLugarMinimo(d, restantes) >= m_mejor)
            return;
        if (d == m_p.dias.size()) {
            const double total = parcial + costoHoja(restantes);
            if (total < m_mejor) {
                m_mejor = total;
                m_mejorDiaDe = m_diaDe;
                for (int dd = 0; dd < m_p.dias.size(); ++dd) {
                    for (int k = 0; k < m_movibles.size(); ++k) {
                        if (m_elegidos[dd] & (1u << k))
                            m_mejorDiaDe[size_t(m_movibles[k])] = dd;
                    }
                }
            }
            return;
        }
        // Every subset of the remaining strips, the empty one included.
        for (unsigned sub = restantes;; sub = (sub - 1) & restantes) {
            const InfoDia &hoy = info(d, sub);
            if (hoy.cabe) {
                // Stored before going deeper: the next day reads it for the pair's charge, and the
                // last step reads all days.
                m_elegidos[d] = sub;
                double costo = parcial + hoy.costo;
                if (d > 0)
                    costo += costoPar(d - 1, m_info[d - 1][m_elegidos[d - 1]], hoy);
                recorrer(d + 1, restantes & ~sub, costo);
            }
            // Subtracting 1 and masking walks the subsets downwards: 101, 100, 001, 000. The loop
            // must leave here, since a step from 0 would wrap round to the full set.
            if (sub == 0)
                break;
        }
    }

    const Produccion &m_p;
    Evaluador m_eval;
    QList<int> m_movibles;
    QStringList m_actores;
    QList<double> m_pesosActor;
    QStringList m_locs;
    std::vector<double> m_km;
    // Holds only the fixed strips' days; movable strips keep -1 here during the whole search.
    std::vector<int> m_diaDe;
    std::vector<std::vector<InfoDia>> m_info;
    QList<unsigned> m_elegidos;
    std::vector<signed char> m_sinLugar;
    // Empty until some schedule beats the bound, which is how `optimo` knows whether it found one.
    std::vector<int> m_mejorDiaDe;
    double m_mejor = 0;
};

} // namespace AgendaPrueba
