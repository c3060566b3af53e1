#include "agenda/AgendaRodaje.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <atomic>
#include <bit>
#include <thread>

using namespace AgendaRodaje;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(AgendaRodaje::Prioridad)

namespace {

// One scheduling problem as the engine receives it, with the pairs of strip and date that are
// not available.
struct Produccion
{
    QList<Strip> strips;
    QList<Dia> dias;
    QSet<QString> noDisponible;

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

QString fecha(int i)
{
    return u"2025-04-%1"_s.arg(i + 1, 2, 10, QLatin1Char('0'));
}

// A clock that never moves: the iteration count alone ends the search, whatever the machine.
Control relojParado()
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

    std::optional<Coordenadas> coordsDe(const QString &loc) const
    {
        for (const Strip &s : p.strips) {
            if (s.loc == loc && s.coords)
                return s.coords;
        }
        return std::nullopt;
    }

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
        if (c.n == 0)
            return 0;
        const Pesos w = pesos();
        double costo = 4000;
        if (c.n >= 2 && c.minutos > dia.capacidad)
            costo += (c.minutos - dia.capacidad) * 60;
        costo
            += c.octavos < dia.meta ? (dia.meta - c.octavos) * 5.0 : (c.octavos - dia.meta) * 40.0;
        costo += (c.locs.size() - 1) * w.locacionExtra;
        if (c.locs.size() >= 2) {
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
        for (int m : {0, 2}) {
            if (c.momentos[m] >= 2)
                costo += (c.momentos[m] - 1) * 1500.0;
        }
        return costo;
    }

    double costoPar(const DiaContado &a, const DiaContado &b, const Dia &diaB) const
    {
        if (a.n == 0 || b.n == 0)
            return 0;
        double costo = 0;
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
std::vector<int> diasDe(const Produccion &p, const Resultado &r)
{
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
        m_info.resize(p.dias.size());
        for (auto &porSubconjunto : m_info)
            porSubconjunto.resize(size_t(1) << m_movibles.size());
        m_elegidos.fill(0, p.dias.size());
        m_sinLugar.assign((size_t(p.dias.size()) + 1) << m_movibles.size(), -1);
    }

    // The optimum's cost, as the evaluator counts it; nothing when no schedule costs less than
    // `cotaSuperior`.
    std::optional<double> optimo(double cotaSuperior)
    {
        m_mejor = cotaSuperior;
        recorrer(0, (1u << m_movibles.size()) - 1, 0);
        if (m_mejorDiaDe.empty())
            return std::nullopt;
        return m_eval.costo(m_mejorDiaDe);
    }

private:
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
        signed char &guardado = m_sinLugar[(size_t(desde) << m_movibles.size()) + restantes];
        if (guardado < 0)
            guardado = static_cast<signed char>(contarSinLugarMinimo(desde, restantes));
        return guardado;
    }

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
                m_elegidos[d] = sub;
                double costo = parcial + hoy.costo;
                if (d > 0)
                    costo += costoPar(d - 1, m_info[d - 1][m_elegidos[d - 1]], hoy);
                recorrer(d + 1, restantes & ~sub, costo);
            }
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
    std::vector<int> m_diaDe;
    std::vector<std::vector<InfoDia>> m_info;
    QList<unsigned> m_elegidos;
    std::vector<signed char> m_sinLugar;
    std::vector<int> m_mejorDiaDe;
    double m_mejor = 0;
};

// 8–12 strips over 3–4 days and 2–5 locations, some without coordinates, a weighted cast,
// unavailable pairs, a pin and a strip longer than a day.
Produccion generar(QRandomGenerator &azar)
{
    Produccion p;
    const int numDias = azar.bounded(3, 5);
    for (int d = 0; d < numDias; ++d) {
        const double capacidad = 360 + 30 * azar.bounded(5);
        p.dias.append(Dia {fecha(d), capacidad, capacidad + 60, int(azar.bounded(10, 20)),
                           d > 0 && azar.bounded(4) != 0});
    }
    const int numLocs = azar.bounded(2, 6);
    QList<std::optional<Coordenadas>> coords;
    for (int l = 0; l < numLocs; ++l) {
        if (azar.bounded(4) == 0)
            coords.append(std::nullopt);
        else
            coords.append(
                Coordenadas {40 + azar.bounded(100) / 100.0, -3 + azar.bounded(100) / 100.0});
    }
    const int numStrips = azar.bounded(8, 13);
    const int larga = azar.bounded(numStrips);
    const int fijada = azar.bounded(numStrips);
    for (int i = 0; i < numStrips; ++i) {
        Strip s;
        s.id = u"e%1"_s.arg(i);
        s.numero = azar.bounded(1, 60);
        s.minutos = i == larga ? 700 : 30 + 15 * azar.bounded(7);
        s.octavos = azar.bounded(1, 10);
        s.momento = Momento(azar.bounded(5));
        const int l = azar.bounded(numLocs);
        s.loc = u"L%1"_s.arg(l);
        s.coords = coords[l];
        s.set = u"L%1-%2"_s.arg(l).arg(azar.bounded(2));
        for (int a = 0; a < 5; ++a) {
            if (azar.bounded(3) == 0)
                s.cast.append(Actor {u"a%1"_s.arg(a), a == 0 ? 3.0 : double(azar.bounded(2))});
        }
        if (i == fijada && i != larga) {
            s.fijo = true;
            s.fecha = fecha(azar.bounded(numDias));
        }
        p.strips.append(s);
    }
    for (int k = 0; k < 3; ++k)
        p.noDisponible.insert(p.strips[azar.bounded(numStrips)].id + u'@'
                              + fecha(azar.bounded(numDias)));
    return p;
}

// How far the engine ended from the optimum: misses that left more strips without a day than
// needed, and the others by their gap.
struct Faltas
{
    int casos = 0;
    int porTirasSinDia = 0;
    int fallados = 0;
    double mayor = 0;
    double suma = 0;
    int deUnDiaOMas = 0;
    int mejoradosPorLaCopia = 0;
};

} // namespace

// The search: its generator, its phases and their order, its clock and its result against an
// exhaustive search of small productions.
class tst_AgendaRodajeBusqueda : public QObject
{
    Q_OBJECT

private:
    QMap<QString, Faltas> m_faltas;

private Q_SLOTS:
    void cleanupTestCase()
    {
        for (auto it = m_faltas.cbegin(); it != m_faltas.cend(); ++it) {
            const Faltas &f = *it;
            qInfo("%s: de %d producciones, %d sin el óptimo por dejar más tiras sin día; otras %d "
                  "sin el óptimo, por %.1f de media y %.1f como mucho (%d por 4000 o más)",
                  qPrintable(it.key()), f.casos, f.porTirasSinDia, f.fallados,
                  f.fallados ? f.suma / f.fallados : 0.0, f.mayor, f.deUnDiaOMas);
            qInfo("%s: la copia del mejor calendario mejora %d de %d", qPrintable(it.key()),
                  f.mejoradosPorLaCopia, f.casos);
        }
    }

    void mulberry32Publicado()
    {
        Mulberry32 azar = mulberry32(1);
        const double esperados[] = {0.6270739406, 0.0027357212, 0.5274470400, 0.9810509675};
        for (double esperado : esperados)
            QVERIFY(qAbs(azar() - esperado) < 5e-11);
    }

    void semillasEquivalentes()
    {
        QRandomGenerator azar(7);
        const Produccion p = generar(azar);
        const auto con = [&](qint64 semilla) {
            return agendar(p.strips, p.dias, p.disponible(), Prioridad::equilibrado, semilla, 3000,
                           1000, relojParado());
        };
        QCOMPARE(con(0), con(1));
        QCOMPARE(con((qint64(1) << 32) + 5), con(5));
    }

    void iteracionesPorDefecto_data()
    {
        QTest::addColumn<int>("movibles");
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("iteraciones");
        QTest::newRow("10 × 20 sube a 20000") << 10 << 20 << 20000;
        QTest::newRow("40 × 30 da 30000") << 40 << 30 << 30000;
        QTest::newRow("1000 × 30 baja a 250000") << 1000 << 30 << 250000;
    }

    // Counted by the engine itself on a clock that never moves.
    void iteracionesPorDefecto()
    {
        QFETCH(int, movibles);
        QFETCH(int, dias);
        QFETCH(int, iteraciones);
        QCOMPARE(AgendaRodaje::iteracionesPorDefecto(movibles, dias), iteraciones);
        Produccion p;
        for (int d = 0; d < dias; ++d)
            p.dias.append(Dia {fecha(d), 600, std::nullopt, 8, true});
        for (int i = 0; i < movibles; ++i) {
            Strip s;
            s.id = u"s%1"_s.arg(i);
            s.minutos = 30;
            s.octavos = 2;
            s.loc = u"L%1"_s.arg(i % 7);
            s.set = s.loc;
            p.strips.append(s);
        }
        const Resultado r = agendar(p.strips, p.dias, {}, Prioridad::equilibrado, 3, std::nullopt,
                                    1000, relojParado());
        QCOMPARE(r.iteraciones, iteraciones);
    }

    // Day 3 costs 2 × 3 = 6 more in the greedy score than day 0 for being later, so it wins
    // only when its cost change is lower by more than 6. A member pinned on day 3 waits two
    // days when the new strip goes to day 0; its weight sets the difference.
    void voracidadPrefiereDiasTempranos_data()
    {
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("fecha");
        QTest::newRow("5 menos: día 0") << 5.0 / 300 << fecha(0);
        QTest::newRow("6 menos: día 0") << 0.02 << fecha(0);
        QTest::newRow("7 menos: día 3") << 7.0 / 300 << fecha(3);
    }

    void voracidadPrefiereDiasTempranos()
    {
        QFETCH(double, peso);
        QFETCH(QString, fecha);
        Produccion p;
        for (int d = 0; d < 4; ++d) {
            p.dias.append(Dia {::fecha(d), 600, std::nullopt, 0, true});
            Strip fija;
            fija.id = u"f%1"_s.arg(d);
            fija.minutos = 60;
            fija.loc = u"L"_s;
            fija.set = u"S"_s;
            fija.fijo = true;
            fija.fecha = ::fecha(d);
            if (d == 3)
                fija.cast = {Actor {u"ana"_s, peso}};
            p.strips.append(fija);
        }
        Strip nueva;
        nueva.id = u"nueva"_s;
        nueva.minutos = 60;
        nueva.loc = u"L"_s;
        nueva.set = u"S"_s;
        nueva.cast = {Actor {u"ana"_s, peso}};
        p.strips.append(nueva);
        p.noDisponible = {u"nueva@"_s + ::fecha(1), u"nueva@"_s + ::fecha(2)};
        const Resultado r = agendar(p.strips, p.dias, p.disponible(), Prioridad::equilibrado, 1, 0,
                                    1000, relojParado());
        QCOMPARE(r.asignaciones.value(u"nueva"_s).fecha, fecha);
    }

    // Three or four strips over two roomy days have at most 81 schedules, every one a few moves
    // from any other: 20000 iterations visit them all, so the best copy holds the optimum.
    void alcanzaElOptimoPequeno()
    {
        QRandomGenerator azar(31337);
        for (int caso = 0; caso < 40; ++caso) {
            Produccion p;
            for (int d = 0; d < 2; ++d)
                p.dias.append(Dia {fecha(d), 600, std::nullopt, 6, azar.bounded(2) == 1});
            const int numStrips = azar.bounded(3, 5);
            for (int i = 0; i < numStrips; ++i) {
                Strip s;
                s.id = u"p%1"_s.arg(i);
                s.numero = i + 1;
                s.minutos = 30 + 30 * azar.bounded(4);
                s.octavos = azar.bounded(1, 6);
                s.momento = Momento(azar.bounded(5));
                const int l = azar.bounded(3);
                s.loc = u"L%1"_s.arg(l);
                if (l > 0)
                    s.coords = Coordenadas {40.0 + l, -3.0};
                s.set = s.loc + u"-"_s + QString::number(azar.bounded(2));
                for (int a = 0; a < 3; ++a) {
                    if (azar.bounded(2) == 0)
                        s.cast.append(Actor {u"a%1"_s.arg(a), 1 + a * 0.5});
                }
                p.strips.append(s);
            }
            const auto prioridad = Prioridad(caso % 3);
            const Resultado r
                = agendar(p.strips, p.dias, {}, prioridad, caso, std::nullopt, 1000, relojParado());
            const std::optional<double> optimo = Exhaustivo(p, prioridad).optimo(r.costo + 1);
            QVERIFY(optimo);
            QVERIFY2(qAbs(r.costo - *optimo) < 1e-6,
                     qPrintable(u"caso %1: %2 frente a %3"_s.arg(caso).arg(r.costo).arg(*optimo)));
        }
    }

    // Location A holds the most minutes, so its strips go first and fill day 0; B takes day 1.
    void sinMejoraQuedaLaVoraz()
    {
        Produccion p;
        for (int d = 0; d < 3; ++d)
            p.dias.append(Dia {fecha(d), 600, std::nullopt, 0, true});
        for (const auto &[id, loc] : {std::pair {u"a1"_s, u"A"_s}, std::pair {u"b1"_s, u"B"_s},
                                      std::pair {u"a2"_s, u"A"_s}}) {
            Strip s;
            s.id = id;
            s.minutos = 300;
            s.loc = loc;
            s.set = loc;
            p.strips.append(s);
        }
        Control sinCopia = relojParado();
        sinCopia.mejorCopia = false;
        const Resultado r
            = agendar(p.strips, p.dias, {}, Prioridad::equilibrado, 1, 0, 1000, sinCopia);
        QCOMPARE(r.iteraciones, 0);
        QCOMPARE(diasDe(p, r), (std::vector<int> {0, 1, 0}));
        QCOMPARE(r,
                 agendar(p.strips, p.dias, {}, Prioridad::equilibrado, 1, 0, 1000, relojParado()));
    }

    void contraElOptimo_data()
    {
        QTest::addColumn<Prioridad>("prioridad");
        QTest::newRow("equilibrado") << Prioridad::equilibrado;
        QTest::newRow("locaciones") << Prioridad::locaciones;
        QTest::newRow("reparto") << Prioridad::reparto;
    }

    // The reported cost is the evaluator's cost of the reported schedule; the search never ends
    // above its greedy start nor below the optimum; how often it misses the optimum is noted.
    void contraElOptimo()
    {
        QFETCH(Prioridad, prioridad);
        QRandomGenerator azar(90210u + quint32(prioridad));
        Faltas &faltas = m_faltas[texto(prioridad)];
        for (int caso = 0; caso < 100; ++caso) {
            const Produccion p = generar(azar);
            const Evaluador eval {p, prioridad};
            const Resultado voraz = agendar(p.strips, p.dias, p.disponible(), prioridad, caso, 0,
                                            1000, relojParado());
            const Resultado r = agendar(p.strips, p.dias, p.disponible(), prioridad, caso,
                                        std::nullopt, 1000, relojParado());
            const QString donde = u"caso %1"_s.arg(caso);
            QVERIFY2(qAbs(r.costo - eval.costo(diasDe(p, r))) < 1e-6, qPrintable(donde));
            QVERIFY2(qAbs(voraz.costo - eval.costo(diasDe(p, voraz))) < 1e-6, qPrintable(donde));
            QVERIFY2(r.costo <= voraz.costo + 1e-6, qPrintable(donde));
            // The same draws without the best copy end on the last accepted schedule.
            Control sinCopia = relojParado();
            sinCopia.mejorCopia = false;
            const Resultado escrita = agendar(p.strips, p.dias, p.disponible(), prioridad, caso,
                                              std::nullopt, 1000, sinCopia);
            QVERIFY2(qAbs(escrita.costo - eval.costo(diasDe(p, escrita))) < 1e-6,
                     qPrintable(donde));
            QVERIFY2(r.costo <= escrita.costo + 1e-6, qPrintable(donde));
            faltas.mejoradosPorLaCopia += r.costo < escrita.costo - 1e-6 ? 1 : 0;
            // Bounded just above the engine's cost, the exhaustive search still finds a schedule:
            // the engine's own lies within the rules it enumerates.
            const std::optional<double> optimo = Exhaustivo(p, prioridad).optimo(r.costo + 1);
            QVERIFY2(optimo && *optimo <= r.costo + 1e-6, qPrintable(donde));
            ++faltas.casos;
            const double falta = r.costo - *optimo;
            if (falta >= 500000) {
                ++faltas.porTirasSinDia;
            } else if (falta > 1e-6) {
                ++faltas.fallados;
                faltas.suma += falta;
                faltas.mayor = std::max(faltas.mayor, falta);
                faltas.deUnDiaOMas += falta >= 4000 ? 1 : 0;
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_AgendaRodajeBusqueda)
#include "tst_AgendaRodajeBusqueda.moc"
