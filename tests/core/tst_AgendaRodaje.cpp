/*
 * Runs the scheduler through its public call, agendar, on small hand-built productions and
 * compares the result with figures worked out by hand. The helpers build strips, consecutive dates
 * and a Control whose clock the test owns, so a time budget runs out at a known read and not by
 * the speed of the machine. Where only the assembled result matters, strips are pinned to a day or
 * the iteration count is 0, which leaves the random search nothing to change. The later tests let
 * the search run and look at budgets, repeatability, stop requests and progress reports.
 */
#include "agenda/AgendaRodaje.h"

#include "RegistroPruebas.h"

#include <QTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace AgendaRodaje;
using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH carry values through QVariant, which needs the list type declared as
// a metatype.
Q_DECLARE_METATYPE(QList<AgendaRodaje::Strip>)

namespace {

// Counts from zero and pads to two digits: fecha(0) is "2025-05-01" and fecha(9) is "2025-05-10".
// An index above 30 would leave the month.
QString fecha(int i)
{
    return u"2025-05-%1"_s.arg(i + 1, 2, 10, QLatin1Char('0'));
}

// The defaults make strips that differ only in id: same momento, location, number and set, 30
// minutes and 2 eighths. A test passes just the values it is about, so nothing else can decide the
// outcome.
Strip tira(const QString &id, Momento momento = Momento::dia, const QString &loc = u"A"_s,
           double numero = 1, const QString &set = u"S"_s)
{
    Strip s;
    s.id = id;
    s.numero = numero;
    s.minutos = 30;
    s.octavos = 2;
    s.momento = momento;
    s.loc = loc;
    s.set = set;
    return s;
}

// Takes the strip by value, so the caller's own copy stays unpinned. The day need not exist in the
// list given to agendar; sinDiasUsados relies on that.
Strip fijadaEn(Strip s, int dia)
{
    s.fijo = true;
    s.fecha = fecha(dia);
    return s;
}

// Each day follows on from the one before except the first, which has none. Tests that need a gap
// or a repeated date edit the list afterwards.
QList<Dia> dias(int cuantos, double capacidad = 600)
{
    QList<Dia> lista;
    for (int i = 0; i < cuantos; ++i)
        lista.append(Dia {fecha(i), capacidad, std::nullopt, 8, i > 0});
    return lista;
}

// A clock the test moves by hand, counting its reads.
struct RelojDePrueba
{
    // Atomic, as is the counter. A test may also move the time directly, as
    // presupuestoGastadoEnLaPreparacion does from its availability callback.
    std::atomic<qint64> milisegundos = 0;
    std::atomic<int> lecturas = 0;
    // Milliseconds added by each read; at 0 the clock moves only when the test moves it.
    qint64 pasoPorLectura = 0;

    // The returned clock captures this object by pointer, so it must outlive every call that uses
    // the Control.
    Control control()
    {
        Control c;
        c.reloj = [this] {
            ++lecturas;
            // fetch_add gives the value before the addition, so the step is added again to return
            // the new time: with a step of 1 the first read returns 1 ms, not 0.
            return std::chrono::nanoseconds(
                std::chrono::milliseconds(milisegundos.fetch_add(pasoPorLectura) + pasoPorLectura));
        };
        return c;
    }
};

// Time stands still at zero, so a positive budget is not used up and the iteration count alone
// ends the search. Results then don't depend on the machine's load.
Control relojParado()
{
    Control c;
    c.reloj = [] {
        return std::chrono::nanoseconds(0);
    };
    return c;
}

// Twenty strips at five locations over eight days, some cast: enough for the search to matter.
QList<Strip> produccion()
{
    // The durations add up to 1530 minutes and the longest is 120, against 4800 minutes in eight
    // days of 600. Every strip therefore finds a day, which the tests expecting 20 assignments
    // count on.
    QList<Strip> strips;
    for (int i = 0; i < 20; ++i) {
        Strip s = tira(u"s%1"_s.arg(i), Momento(i % 5), u"L%1"_s.arg(i % 5), i + 1,
                       u"set%1"_s.arg(i % 7));
        s.minutos = 40 + 10 * (i % 9);
        s.coords = Coordenadas {40.0 + (i % 5) * 0.1, -3.7};
        s.cast = {Actor {u"a%1"_s.arg(i % 4), 1}, Actor {u"b%1"_s.arg(i % 3), 2}};
        strips.append(s);
    }
    return strips;
}

// The ids of one day in shooting order: the map sorts them by their order number. Two strips with
// the same number on one day would collapse into one, and the comparison would then fail.
QStringList ordenDelDia(const Resultado &r, const QString &dia)
{
    QMap<int, QString> porOrden;
    for (auto it = r.asignaciones.cbegin(); it != r.asignaciones.cend(); ++it) {
        if (it->fecha == dia)
            porOrden.insert(it->orden, it.key());
    }
    return porOrden.values();
}

} // namespace

// The engine's entry: its types, the result it assembles, its clock and what it makes of bad input.
class tst_AgendaRodaje : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sets are ordered as a reader of the current locale orders them.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void textosDeLasEnumeraciones()
    {
        QCOMPARE(texto(Momento::amanecer), u"amanecer"_s);
        QCOMPARE(texto(Momento::otro), u"otro"_s);
        QCOMPARE(texto(Prioridad::locaciones), u"locaciones"_s);
        QCOMPARE(texto(MotivoSinLugar::noCabe), u"no-cabe"_s);
        QCOMPARE(texto(MotivoSinLugar::sinDisponibilidad), u"sin-disponibilidad"_s);
        QCOMPARE(texto(MotivoSinLugar::sinTiempo), u"sin-tiempo"_s);
        QCOMPARE(motivoDesdeTexto(u"sin-tiempo"_s), MotivoSinLugar::sinTiempo);
        QCOMPARE(momentoDesdeTexto(u"atardecer"_s), Momento::atardecer);
        QCOMPARE(prioridadDesdeTexto(u"reparto"_s), Prioridad::reparto);
        QCOMPARE(motivoDesdeTexto(u"sin-disponibilidad"_s), MotivoSinLugar::sinDisponibilidad);
        // Parsing is exact: a capital letter, an empty text or an underscore in place of the
        // hyphen gives no value instead of a near match.
        QCOMPARE(momentoDesdeTexto(u"Dia"_s), std::nullopt);
        QCOMPARE(prioridadDesdeTexto(u""_s), std::nullopt);
        QCOMPARE(motivoDesdeTexto(u"no_cabe"_s), std::nullopt);
    }

    // Every strip pinned to one day, so the order within the day is all that is decided.
    void ordenDentroDelDia_data()
    {
        QTest::addColumn<QList<Strip>>("strips");
        QTest::addColumn<QStringList>("orden");
        // The momento outranks the location: albaB goes first although location A appears earlier
        // in the input.
        QTest::newRow("amanecer, día, noche")
            << QList<Strip> {tira(u"diaA"_s, Momento::dia, u"A"_s),
                             tira(u"nocheA"_s, Momento::noche, u"A"_s),
                             tira(u"albaB"_s, Momento::amanecer, u"B"_s)}
            << QStringList {u"albaB"_s, u"diaA"_s, u"nocheA"_s};
        // B leads because b1 comes first in the input, and b2 joins it ahead of a, so a location's
        // strips stay together.
        QTest::newRow("locaciones por su primera tira, no por nombre") << QList<Strip> {
            tira(u"b1"_s, Momento::dia, u"B"_s), tira(u"a"_s, Momento::dia, u"A"_s),
            tira(u"b2"_s, Momento::dia, u"B"_s)} << QStringList {u"b1"_s, u"b2"_s, u"a"_s};
        QTest::newRow("el 9 antes que el 12")
            << QList<Strip> {tira(u"doce"_s, Momento::dia, u"A"_s, 12),
                             tira(u"nueve"_s, Momento::dia, u"A"_s, 9)}
            << QStringList {u"nueve"_s, u"doce"_s};
        QTest::newRow("números iguales: orden de entrada")
            << QList<Strip> {tira(u"x"_s, Momento::dia, u"A"_s, 4),
                             tira(u"y"_s, Momento::dia, u"A"_s, 4)}
            << QStringList {u"x"_s, u"y"_s};
        // By character code "Taller" would precede "cocina", capitals coming first. The Spanish
        // locale set in initTestCase puts cocina first, and the set outweighs the numbers 9 and 1.
        QTest::newRow("set antes que número, en el orden del idioma")
            << QList<Strip> {tira(u"t1"_s, Momento::dia, u"A"_s, 1, u"Taller"_s),
                             tira(u"c9"_s, Momento::dia, u"A"_s, 9, u"cocina"_s)}
            << QStringList {u"c9"_s, u"t1"_s};
        QTest::newRow("otro entre día y atardecer")
            << QList<Strip> {tira(u"at"_s, Momento::atardecer), tira(u"ot"_s, Momento::otro),
                             tira(u"di"_s, Momento::dia)}
            << QStringList {u"di"_s, u"ot"_s, u"at"_s};
    }

    void ordenDentroDelDia()
    {
        QFETCH(QList<Strip>, strips);
        QFETCH(QStringList, orden);
        // With a single day and every strip pinned to it, neither placement nor search has a
        // choice to make.
        for (Strip &s : strips)
            s = fijadaEn(s, 0);
        const Resultado r = agendar(strips, dias(1), {}, Prioridad::equilibrado, 1, 0, 1000);
        QCOMPARE(ordenDelDia(r, fecha(0)), orden);
    }

    void motivosSinLugar()
    {
        // The pinned strip takes 550 of the 600 minutes and leaves 50. barrada, at 30 minutes,
        // would fit but is refused by availability; sinSitio is available but needs 500. Each
        // reason thus has just one possible cause.
        Strip barrada = tira(u"barrada"_s);
        Strip sinSitio = tira(u"sinSitio"_s);
        sinSitio.minutos = 500;
        Strip llena = fijadaEn(tira(u"llena"_s), 0);
        llena.minutos = 550;
        const Disponible disponible = [](const QString &id, const QString &) {
            return id != u"barrada"_s;
        };
        const Resultado r = agendar({llena, barrada, sinSitio}, dias(1), disponible,
                                    Prioridad::equilibrado, 1, std::nullopt, 1000, relojParado());
        QCOMPARE(r.sinLugar,
                 (QList<SinLugar> {{u"barrada"_s, MotivoSinLugar::sinDisponibilidad},
                                   {u"sinSitio"_s, MotivoSinLugar::noCabe}}));
        QCOMPARE(r.asignaciones.keys(), QStringList {u"llena"_s});
    }

    void descansoSiguiente_data()
    {
        QTest::addColumn<Momento>("manana");
        QTest::addColumn<bool>("consecutivo");
        QTest::addColumn<bool>("corto");
        QTest::newRow("noche y luego sólo atardecer") << Momento::atardecer << true << false;
        QTest::newRow("noche y luego amanecer consecutivo") << Momento::amanecer << true << true;
        QTest::newRow("noche y luego amanecer no consecutivo")
            << Momento::amanecer << false << false;
        QTest::newRow("noche y luego día consecutivo") << Momento::dia << true << true;
    }

    void descansoSiguiente()
    {
        QFETCH(Momento, manana);
        QFETCH(bool, consecutivo);
        QFETCH(bool, corto);
        QList<Dia> lista = dias(2);
        // Overrides what dias() set, so the same pair of strips is tried both with and without a
        // gap between the days.
        lista[1].consecutivoDelAnterior = consecutivo;
        const Resultado r = agendar(
            {fijadaEn(tira(u"n"_s, Momento::noche), 0), fijadaEn(tira(u"m"_s, manana), 1)}, lista,
            {}, Prioridad::equilibrado, 1, 0, 1000);
        QCOMPARE(r.resumenDias.size(), 2);
        QCOMPARE(r.resumenDias[0].descansoSiguiente, corto);
        QCOMPARE(r.descansos, corto ? 1 : 0);
        // The last day has no following day to rest before, so it can't carry the mark.
        QVERIFY(!r.resumenDias[1].descansoSiguiente);
    }

    void esperaDelReparto()
    {
        const Actor ana {u"ana"_s, 1};
        const Actor beto {u"beto"_s, 1};
        QList<Strip> strips;
        // Ana's span runs from day 2 to day 6, five days, and she works three of them, so she
        // waits 2: days 4 and 5. Day 5 counts although nothing is shot on it.
        for (int d : {2, 3, 6}) {
            Strip s = fijadaEn(tira(u"ana%1"_s.arg(d)), d);
            s.cast = {ana};
            strips.append(s);
        }
        Strip otra = fijadaEn(tira(u"otra"_s), 4);
        otra.cast = {Actor {u"cora"_s, 1}};
        strips.append(otra);
        // Beto only works in a strip that finds no day.
        Strip perdida = tira(u"perdida"_s);
        perdida.cast = {beto};
        strips.append(perdida);
        const Resultado r = agendar(
            strips, dias(8), [](const QString &id, const QString &) { return id != u"perdida"_s; },
            Prioridad::equilibrado, 1, 0, 1000);
        QCOMPARE(r.espera, (QList<Espera> {{u"ana"_s, 3, 2}, {u"cora"_s, 1, 0}}));
    }

    void estadisticas()
    {
        // Day 0 adds up to 30 + 590 = 620 minutes, over its 600: pins are kept even when they
        // overfill a day. It also has two locations, hence one move, and mixes day with night. Day
        // 2 is not the day right after, so the night on day 0 causes no short rest.
        Strip a = fijadaEn(tira(u"a"_s, Momento::noche, u"A"_s), 0);
        Strip b = fijadaEn(tira(u"b"_s, Momento::dia, u"B"_s), 0);
        b.minutos = 590;
        b.octavos = 5;
        Strip c = fijadaEn(tira(u"c"_s, Momento::dia, u"A"_s), 2);
        const Resultado r = agendar({a, b, c}, dias(4), {}, Prioridad::equilibrado, 1, 0, 1000);
        QCOMPARE(r.dias, 2);
        QCOMPARE(r.primerDia, fecha(0));
        QCOMPARE(r.ultimoDia, fecha(2));
        // The average is over the two days used, 9 / 2 = 4.5, not over the four on offer.
        QCOMPARE(r.octavosPorDia, (2 + 5 + 2) / 2.0);
        QCOMPARE(r.jornadasLargas, 1);
        QCOMPARE(r.mudanzas, 1);
        QCOMPARE(r.mezclas, 1);
        QCOMPARE(r.resumenDias[0], (ResumenDia {fecha(0), 620, 7, 2, true, true, false}));
        QCOMPARE(r.resumenDias[1], (ResumenDia {fecha(2), 30, 2, 1, false, false, false}));
    }

    void sinDiasUsados()
    {
        // fecha(9) is outside the three days offered, so the only strip has nowhere to go and
        // every figure must come out as zero or empty, with no division by the zero days used.
        const Resultado r = agendar({fijadaEn(tira(u"x"_s), 9)}, dias(3), {},
                                    Prioridad::equilibrado, 1, std::nullopt, 1000, relojParado());
        QCOMPARE(r.dias, 0);
        QCOMPARE(r.octavosPorDia, 0.0);
        QVERIFY(r.resumenDias.isEmpty());
        QCOMPARE(r.jornadasLargas + r.mudanzas + r.descansos + r.mezclas, 0);
        QCOMPARE(r.primerDia, std::nullopt);
        // A pin on an unknown date: neither placed nor reported.
        QVERIFY(r.asignaciones.isEmpty());
        QVERIFY(r.sinLugar.isEmpty());
    }

    void listasVacias()
    {
        // With no days there is nothing to search, so the iteration count stays at 0 even though
        // the default number was asked for.
        const Resultado sinDias = agendar({tira(u"a"_s), tira(u"b"_s)}, {}, {}, Prioridad::reparto,
                                          1, std::nullopt, 1000, relojParado());
        QCOMPARE(sinDias.sinLugar,
                 (QList<SinLugar> {{u"a"_s, MotivoSinLugar::sinDisponibilidad},
                                   {u"b"_s, MotivoSinLugar::sinDisponibilidad}}));
        QCOMPARE(sinDias.iteraciones, 0);
        QCOMPARE(sinDias.dias, 0);
        // Each strip left without a day costs 1000000.
        QCOMPARE(sinDias.costo, 2 * 1000000.0);

        const Resultado sinStrips
            = agendar({}, dias(3), {}, Prioridad::reparto, 1, std::nullopt, 1000, relojParado());
        QCOMPARE(sinStrips, Resultado {});
    }

    void fechasRepetidas()
    {
        // Both entries now carry the date the strip is pinned to; it must be placed once and give
        // one summary, not two.
        QList<Dia> lista = dias(2);
        lista[1].fecha = lista[0].fecha;
        const Resultado r
            = agendar({fijadaEn(tira(u"f"_s), 0)}, lista, {}, Prioridad::equilibrado, 1, 0, 1000);
        QCOMPARE(r.resumenDias.size(), 1);
        // One used day, 6 eighths under its target of 8.
        QCOMPARE(r.costo, 4000.0 + 6 * 5);
    }

    // Numbers that are no numbers end as a finite cost, and the call ends.
    void numerosSinSentido()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QList<Strip> strips = produccion();
        strips[0].minutos = nan;
        strips[1].minutos = -40;
        strips[2].minutos = inf;
        strips[3].numero = nan;
        strips[4].coords = Coordenadas {nan, 3};
        strips[5].cast = {Actor {u"raro"_s, nan}, Actor {u"negativo"_s, -5}};
        // Finite by itself, but merely doubling it overflows a double to infinity, so it tests the
        // arithmetic and not just the input check.
        strips[6].minutos = 1e308;
        QList<Dia> lista = dias(4);
        lista[0].capacidad = nan;
        lista[1].jornada = -inf;
        lista[2].capacidad = inf;
        // A negative count is treated as 0. No strip here is pinned, so each one must be either
        // assigned or reported; a pin on an unknown date would be neither and break the sum below.
        for (int iteraciones : {-5, 0, 2000}) {
            const Resultado r = agendar(strips, lista, {}, Prioridad::locaciones, 1, iteraciones,
                                        1000, relojParado());
            QVERIFY(std::isfinite(r.costo));
            QCOMPARE(r.iteraciones, std::max(0, iteraciones));
            QCOMPARE(r.asignaciones.size() + r.sinLugar.size(), strips.size());
        }
    }

    void presupuestoNulo()
    {
        // The clock stands still, so a budget of 0 or less is spent from the start. The search
        // does not run, yet the twenty strips still get a day from the placement before it.
        RelojDePrueba reloj;
        for (qint64 presupuesto : {qint64(0), qint64(-10)}) {
            const Resultado r = agendar(produccion(), dias(8), {}, Prioridad::equilibrado, 1,
                                        std::nullopt, presupuesto, reloj.control());
            QCOMPARE(r.iteraciones, 0);
            QCOMPARE(r.asignaciones.size(), 20);
        }
    }

    void mismaSemillaMismoResultado()
    {
        // The iteration count is fixed and the clock stopped, so the seed is the only source of
        // variation.
        const auto correr = [] {
            return agendar(produccion(), dias(8), {}, Prioridad::equilibrado, 42, 6000, 1000,
                           relojParado());
        };
        const Resultado primero = correr();
        QCOMPARE(primero.iteraciones, 6000);
        QCOMPARE(correr(), primero);
        Resultado enHilos[2];
        // Each thread writes its own element, and both are joined before the results are read.
        // State shared between simultaneous calls could show up here as a different schedule.
        std::thread uno([&] { enHilos[0] = correr(); });
        std::thread dos([&] { enHilos[1] = correr(); });
        uno.join();
        dos.join();
        QCOMPARE(enHilos[0], primero);
        QCOMPARE(enHilos[1], primero);
    }

    // Each read moves the clock 1 ms; the budget is 10 ms. The start is read 1, then the search
    // reads at 0, 512, 1024… iterations: read 10 (at 4608 iterations) is at the deadline.
    void laMejoraParaEnLaPrimeraLecturaVencida()
    {
        RelojDePrueba reloj;
        reloj.pasoPorLectura = 1;
        const Resultado r = agendar(produccion(), dias(8), {}, Prioridad::equilibrado, 1, 1000000,
                                    10, reloj.control());
        // Nine full blocks of 512 have run when the search's tenth read finds the budget spent,
        // 4608 iterations out of the million requested.
        QCOMPARE(r.iteraciones, 9 * 512);
        QCOMPARE(r.asignaciones.size(), 20);
    }

    // Availability is asked during setup; here every answer takes 1 ms of the 100 ms budget.
    void presupuestoGastadoEnLaPreparacion()
    {
        RelojDePrueba reloj;
        // One question for each of the 20 × 8 pairs takes 160 ms, past the 100 ms budget before
        // the search begins. Reading this clock adds nothing, as its step is 0.
        const Disponible lento = [&reloj](const QString &, const QString &) {
            reloj.milisegundos += 1;
            return true;
        };
        const Resultado r = agendar(produccion(), dias(8), lento, Prioridad::equilibrado, 1,
                                    std::nullopt, 100, reloj.control());
        QCOMPARE(r.iteraciones, 0);
        QCOMPARE(r.asignaciones.size(), 20);
        QVERIFY(r.costo > 0);
    }

    void unaParadaTerminaEnLaSiguienteLectura()
    {
        std::stop_source parada;
        RelojDePrueba reloj;
        Control control = reloj.control();
        // Copied before the clock is replaced; calling control.reloj from inside its own
        // replacement would recurse without end.
        const auto leer = control.reloj;
        control.reloj = [&] {
            // Asked to stop while the search runs, between two reads.
            if (reloj.lecturas == 4)
                parada.request_stop();
            return leer();
        };
        control.parada = parada.get_token();
        QList<double> avances;
        control.progreso = [&avances](double avance) {
            avances.append(avance);
        };
        const Resultado r = agendar(produccion(), dias(8), {}, Prioridad::equilibrado, 1, 1000000,
                                    100000, control);
        // A stopped call gives back an empty result, not the best schedule so far.
        QCOMPARE(r, Resultado {});
        // The stop is requested on entering the fifth read, so a total of five means the clock was
        // not read again afterwards.
        QCOMPARE(reloj.lecturas.load(), 5);
        QCOMPARE(avances.size(), 5);
        QVERIFY(std::is_sorted(avances.begin(), avances.end()));
        QVERIFY(avances.front() >= 0 && avances.back() <= 1);
    }

    void avanceHastaUno()
    {
        QList<double> avances;
        Control control = relojParado();
        control.progreso = [&avances](double avance) {
            avances.append(avance);
        };
        // Progress is the share of iterations done: 512 of 2048 is 0.25. The leading 0 appears
        // twice because the start and the search's first read both report it.
        agendar(produccion(), dias(8), {}, Prioridad::equilibrado, 1, 2048, 1000, control);
        // Start, reads at 0, 512, 1024 and 1536 iterations, and the end of the search.
        QCOMPARE(avances, (QList<double> {0, 0, 0.25, 0.5, 0.75, 1}));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
REGISTRAR_PRUEBA_SIN_GUI(tst_AgendaRodaje)
#include "tst_AgendaRodaje.moc"
