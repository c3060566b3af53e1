#include "agenda/AgendaRodaje.h"
#include "agenda/AgendaRodajeEstado.h"
#include "tst_AgendaRodajeBusqueda/Exhaustivo.h"

#include "RegistroPruebas.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <atomic>
#include <bit>
#include <memory>
#include <thread>

using namespace AgendaRodaje;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(AgendaRodaje::Prioridad)

using namespace AgendaPrueba;

namespace {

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

// A production of real size: strips over clusters of locations, a cast of twenty, a day for every
// three strips and a few unavailable pairs.
Produccion grande(int numStrips, quint32 semilla)
{
    QRandomGenerator azar(semilla);
    Produccion p;
    const int numDias = std::max(20, numStrips / 3);
    for (int d = 0; d < numDias; ++d)
        p.dias.append(Dia {u"2026-%1"_s.arg(d, 4, 10, QLatin1Char('0')), 600, 660, 24, d % 6 != 0});
    const int numLocs = std::max(4, numStrips / 8);
    for (int i = 0; i < numStrips; ++i) {
        Strip s;
        s.id = u"e%1"_s.arg(i);
        s.numero = i + 1;
        s.minutos = 30 + 15 * azar.bounded(7);
        s.octavos = azar.bounded(1, 12);
        s.momento = Momento(azar.bounded(5));
        const int l = azar.bounded(numLocs);
        s.loc = u"L%1"_s.arg(l);
        if (l % 7 != 0)
            s.coords = Coordenadas {40 + l * 0.01, -3 + (l % 5) * 0.02};
        s.set = s.loc + u"-"_s + QString::number(azar.bounded(3));
        for (int a = 0; a < 3; ++a) {
            if (azar.bounded(2) == 0)
                s.cast.append(Actor {u"a%1"_s.arg(azar.bounded(20)), 1.0 + azar.bounded(3)});
        }
        s.fijo = azar.bounded(30) == 0;
        if (s.fijo)
            s.fecha = p.dias[azar.bounded(numDias)].fecha;
        p.strips.append(s);
    }
    for (int k = 0; k < numStrips / 4; ++k)
        p.noDisponible.insert(p.strips[azar.bounded(numStrips)].id + u'@'
                              + p.dias[azar.bounded(numDias)].fecha);
    return p;
}

// The greedy placement as plainly as it can be written: every trial measures the local cost
// afresh, then the last placement gives the rest the first day that takes them.
QHash<QString, QString> vorazDeReferencia(const Produccion &p, Prioridad prioridad)
{
    detalle::Datos d(p.strips, p.dias, prioridad);
    d.preguntar(p.disponible());
    detalle::Plan plan(d);
    std::vector<int> movibles;
    for (int s = 0; s < d.numStrips; ++s) {
        if (!d.fijo[s])
            movibles.push_back(s);
        else if (d.fecha[s] && d.indiceDia.contains(*d.fecha[s]))
            plan.poner(s, d.indiceDia.value(*d.fecha[s]));
    }
    for (int s : detalle::secuenciaColocacion(d, movibles)) {
        const std::vector<int> tocados = detalle::sinRepetir(d.repartoDe[s]);
        int mejorDia = -1;
        double mejor = 0;
        for (int dia = 0; dia < d.numDias; ++dia) {
            if (!plan.cabe(s, dia))
                continue;
            const double antes = plan.costoLocal({dia}, tocados);
            plan.poner(s, dia);
            const double puntaje = plan.costoLocal({dia}, tocados) - antes + 2.0 * dia;
            plan.quitar(s);
            if (mejorDia < 0 || puntaje < mejor) {
                mejorDia = dia;
                mejor = puntaje;
            }
        }
        if (mejorDia >= 0)
            plan.poner(s, mejorDia);
    }
    for (int s : movibles) {
        for (int dia = 0; plan.diaDe(s) < 0 && dia < d.numDias; ++dia) {
            if (plan.cabe(s, dia))
                plan.poner(s, dia);
        }
    }
    QHash<QString, QString> fechas;
    for (int s = 0; s < d.numStrips; ++s) {
        if (plan.diaDe(s) >= 0)
            fechas.insert(d.ids[s], d.fechas[plan.diaDe(s)]);
    }
    return fechas;
}

// Whether some day of the schedule `r` still has room for strip `id`.
bool tieneSitio(const Produccion &p, const Resultado &r, const QString &id)
{
    detalle::Datos d(p.strips, p.dias, Prioridad::equilibrado);
    d.preguntar(p.disponible());
    const std::vector<int> dias = diasDe(p, r);
    const detalle::Plan plan = detalle::planCanonico(d, dias);
    const int s = int(d.ids.indexOf(id));
    for (int dia = 0; dia < d.numDias; ++dia) {
        if (plan.cabe(s, dia))
            return true;
    }
    return false;
}

QHash<QString, QString> fechasDe(const Resultado &r)
{
    QHash<QString, QString> fechas;
    for (auto it = r.asignaciones.cbegin(); it != r.asignaciones.cend(); ++it) {
        if (it->fecha)
            fechas.insert(it.key(), *it->fecha);
    }
    return fechas;
}

// A clock that moves one millisecond at every read.
Control relojQueAvanza(std::shared_ptr<std::atomic<qint64>> lecturas)
{
    Control control;
    control.reloj = [lecturas] {
        return std::chrono::nanoseconds(std::chrono::milliseconds(++*lecturas));
    };
    return control;
}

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

    // Measuring only what one more strip changes gives the very schedule that measuring every
    // trial afresh gives, on productions large enough to have gaps, idle cast and full days.
    void laVorazIncrementalEsLaDeSiempre_data()
    {
        QTest::addColumn<int>("tiras");
        QTest::addColumn<int>("semilla");
        QTest::addColumn<Prioridad>("prioridad");
        QTest::newRow("60") << 60 << 1 << Prioridad::equilibrado;
        QTest::newRow("150 locaciones") << 150 << 2 << Prioridad::locaciones;
        QTest::newRow("240 reparto") << 240 << 3 << Prioridad::reparto;
        QTest::newRow("300") << 300 << 4 << Prioridad::equilibrado;
        QTest::newRow("1200 reparto") << 1200 << 5 << Prioridad::reparto;
    }

    void laVorazIncrementalEsLaDeSiempre()
    {
        QFETCH(int, tiras);
        QFETCH(int, semilla);
        QFETCH(Prioridad, prioridad);
        const Produccion p = grande(tiras, quint32(semilla));
        const Resultado r
            = agendar(p.strips, p.dias, p.disponible(), prioridad, 1, 0, 1000, relojParado());
        QCOMPARE(r.iteraciones, 0);
        QCOMPARE(fechasDe(r), vorazDeReferencia(p, prioridad));
    }

    // The same on small productions of every shape: varied rooms and targets, pins, a strip
    // longer than a day, unavailable pairs, locations without coordinates.
    void laVorazIncrementalEsLaDeSiempreEnPequenas()
    {
        QRandomGenerator azar(4242);
        for (int caso = 0; caso < 300; ++caso) {
            const Produccion p = generar(azar);
            const auto prioridad = Prioridad(caso % 3);
            const Resultado r
                = agendar(p.strips, p.dias, p.disponible(), prioridad, 1, 0, 1000, relojParado());
            QVERIFY2(fechasDe(r) == vorazDeReferencia(p, prioridad),
                     qPrintable(u"caso %1"_s.arg(caso)));
        }
    }

    // The clock is read between strips of the greedy placement: once the budget is spent, the
    // strips not yet tried stay without a day and neither the improvement nor the last placement
    // runs. Those that some day still has room for say the time ran out; "no cabe" is said only
    // of a strip no day has room for.
    void elPresupuestoCortaLaColocacionVoraz()
    {
        const Produccion p = grande(600, 7);
        auto lecturas = std::make_shared<std::atomic<qint64>>(0);
        const Resultado r = agendar(p.strips, p.dias, p.disponible(), Prioridad::equilibrado, 1,
                                    std::nullopt, 4, relojQueAvanza(lecturas));
        QCOMPARE(r.iteraciones, 0);
        QVERIFY(!r.sinLugar.isEmpty());
        QVERIFY(!r.asignaciones.isEmpty());
        QCOMPARE(r.asignaciones.size() + r.sinLugar.size(), p.strips.size());
        qsizetype sinTiempo = 0;
        for (const SinLugar &sin : r.sinLugar) {
            QVERIFY2(sin.motivo != MotivoSinLugar::sinDisponibilidad, qPrintable(sin.id));
            QCOMPARE(tieneSitio(p, r, sin.id), sin.motivo == MotivoSinLugar::sinTiempo);
            sinTiempo += sin.motivo == MotivoSinLugar::sinTiempo ? 1 : 0;
        }
        QVERIFY(sinTiempo > 0);
        // Given room, the same production places every strip.
        const Resultado entero = agendar(p.strips, p.dias, p.disponible(), Prioridad::equilibrado,
                                         1, 0, 1000, relojParado());
        QVERIFY(entero.sinLugar.size() < r.sinLugar.size());
    }

    void unaParadaTerminaLaColocacionVoraz()
    {
        const Produccion p = grande(600, 8);
        std::stop_source parada;
        Control control = relojParado();
        control.parada = parada.get_token();
        int avisos = 0;
        // The first report is the start; the second comes from inside the greedy placement.
        control.progreso = [&](double) {
            if (++avisos == 2)
                parada.request_stop();
        };
        const Resultado r = agendar(p.strips, p.dias, p.disponible(), Prioridad::equilibrado, 1,
                                    std::nullopt, 1000, control);
        QCOMPARE(avisos, 2);
        QCOMPARE(r, Resultado {});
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

REGISTRAR_PRUEBA_SIN_GUI(tst_AgendaRodajeBusqueda)
#include "tst_AgendaRodajeBusqueda.moc"
