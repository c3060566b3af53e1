/*
 * Checks the price a shooting schedule gets, first against totals worked out by hand and then
 * against itself. In the hand-made rows pinned strips fix the schedule in advance, so `agendar`
 * has nothing to choose and its `costo` can be compared with a written sum. The random test goes
 * below that interface: it moves strips in and out of a `detalle::Plan` and requires the change in
 * `costoLocal` to match the change in `costoTotal`. It ends by comparing the counters kept step by
 * step with those of a plan built afresh from the same assignment.
 */
#include "agenda/AgendaRodaje.h"
#include "agenda/AgendaRodajeEstado.h"

#include "RegistroPruebas.h"

#include <QRandomGenerator>
#include <QTest>

using namespace AgendaRodaje;
using namespace Qt::StringLiterals;

// The data tables store these types in QVariant columns, which `addColumn` and `QFETCH` look up
// through Qt's metatype system.
Q_DECLARE_METATYPE(QList<AgendaRodaje::Strip>)
Q_DECLARE_METATYPE(QList<AgendaRodaje::Dia>)
Q_DECLARE_METATYPE(AgendaRodaje::Prioridad)

namespace {

// A pinned strip on `fecha`, so the schedule is exactly what the row sets up.
Strip fijo(const QString &id, const QString &fecha, double minutos = 60, int octavos = 0,
           Momento momento = Momento::dia, const QString &loc = u"L"_s, const QString &set = u"S"_s,
           std::optional<Coordenadas> coords = {}, QList<Actor> cast = {})
{
    // The defaults add no penalty of their own: 60 minutes fit in a 600-minute day, 0 octavos
    // match a meta of 0, and strips left at "L" and "S" share location and set. A row therefore
    // shows just the cost of the arguments it changes.
    Strip s;
    s.id = id;
    s.minutos = minutos;
    s.octavos = octavos;
    s.momento = momento;
    s.loc = loc;
    s.set = set;
    s.coords = coords;
    s.cast = cast;
    // The date binds the strip because of this flag; `unaTiraSinDiaCuestaUnMillon` clears it to
    // let the same strip go unplaced.
    s.fijo = true;
    s.fecha = fecha;
    return s;
}

// With the default meta of 0 and the default flag, a used day costs 4000 in the tables below, and
// whatever a row expects beyond that is the penalty under test.
Dia dia(const QString &fecha, double capacidad = 600, int meta = 0, bool consecutivo = true)
{
    // The aggregate is filled by position, so the order of the arguments has to follow the fields
    // of `Dia`.
    return Dia {fecha, capacidad, std::nullopt, meta, consecutivo};
}

// Builds the same dates as `fecha(0)` to `fecha(cuantos - 1)`. The texts must agree exactly,
// because a strip pinned to a date outside the list costs nothing and its row would no longer test
// its rule.
QList<Dia> dias(int cuantos)
{
    QList<Dia> lista;
    for (int i = 0; i < cuantos; ++i)
        lista.append(dia(u"2025-03-%1"_s.arg(i + 1, 2, 10, QLatin1Char('0'))));
    return lista;
}

// The index counts from zero while the day of the month counts from one: `fecha(2)` is
// "2025-03-03". Indexes above 30 would give dates that do not exist.
QString fecha(int i)
{
    return u"2025-03-%1"_s.arg(i + 1, 2, 10, QLatin1Char('0'));
}

// Dereferences the optional without a check, which holds because both points are given; a missing
// point is tested directly in `distancia`.
double km(double lat1, double lng1, double lat2, double lng2)
{
    return *distanciaKm(Coordenadas {lat1, lng1}, Coordenadas {lat2, lng2});
}

} // namespace

// What a schedule costs, by hand, and the local change the search relies on.
class tst_AgendaRodajeCosto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected totals are left as sums, base cost first and penalties after, so a failing row
    // shows which term is off.
    void costoDeUnCalendario_data()
    {
        QTest::addColumn<Prioridad>("prioridad");
        QTest::addColumn<QList<Strip>>("strips");
        QTest::addColumn<QList<Dia>>("dias");
        QTest::addColumn<double>("costo");

        const auto todas = {Prioridad::equilibrado, Prioridad::locaciones, Prioridad::reparto};
        // Each rule runs under the three priorities, whose name starts the row's tag to keep tags
        // distinct. Four weights depend on the priority: idle days, extra locations, kilometres
        // within a day and extra sets. The other amounts are the same for all three.
        for (Prioridad p : todas) {
            const QString t = texto(p) + u": "_s;
            const QList<Dia> un = {dia(fecha(0), 400)};
            QTest::newRow(qPrintable(t + u"500 min solos no pagan horas extra"_s))
                << p << QList<Strip> {fijo(u"a"_s, fecha(0), 500)} << un << 4000.0;
            // The day holds 400 minutes and now has 510, so 110 are charged at 60 each, 6600 in
            // all. The charge covers the whole excess over the capacity, not just the 10 minutes
            // added to the row above.
            QTest::newRow(qPrintable(t + u"10 min más pagan 110 × 60"_s))
                << p << QList<Strip> {fijo(u"a"_s, fecha(0), 500), fijo(u"b"_s, fecha(0), 10)} << un
                << 4000.0 + 110 * 60;

            // With a meta of 8, missing it by 3 costs 15 when the day is short (5) and 120 when it
            // is over (11): the two directions are priced differently.
            const QList<Dia> meta8 = {dia(fecha(0), 600, 8)};
            QTest::newRow(qPrintable(t + u"octavos en la meta"_s))
                << p << QList<Strip> {fijo(u"a"_s, fecha(0), 60, 8)} << meta8 << 4000.0;
            QTest::newRow(qPrintable(t + u"3 octavos de menos"_s))
                << p << QList<Strip> {fijo(u"a"_s, fecha(0), 60, 5)} << meta8 << 4000.0 + 15;
            QTest::newRow(qPrintable(t + u"3 octavos de más"_s))
                << p << QList<Strip> {fijo(u"a"_s, fecha(0), 60, 11)} << meta8 << 4000.0 + 120;

            QTest::newRow(qPrintable(t + u"noche y atardecer no mezclan"_s))
                << p
                << QList<Strip> {fijo(u"a"_s, fecha(0), 60, 0, Momento::noche),
                                 fijo(u"b"_s, fecha(0), 60, 0, Momento::atardecer)}
                << dias(1) << 4000.0;
            QTest::newRow(qPrintable(t + u"noche y amanecer mezclan"_s))
                << p
                << QList<Strip> {fijo(u"a"_s, fecha(0), 60, 0, Momento::noche),
                                 fijo(u"b"_s, fecha(0), 60, 0, Momento::amanecer)}
                << dias(1) << 4000.0 + 1200;
            // The first strip of each kind is free and each further one costs 1500: two more dawns
            // and one more dusk give 4500. Having dawn and dusk on one day adds nothing by itself.
            QList<Strip> repetidos;
            for (int i = 0; i < 3; ++i)
                repetidos.append(fijo(u"am%1"_s.arg(i), fecha(0), 60, 0, Momento::amanecer));
            for (int i = 0; i < 2; ++i)
                repetidos.append(fijo(u"at%1"_s.arg(i), fecha(0), 60, 0, Momento::atardecer));
            QTest::newRow(qPrintable(t + u"3 amaneceres y 2 atardeceres"_s))
                << p << repetidos << dias(1) << 4000.0 + 2 * 1500 + 1 * 1500;

            // The strip sits on the third day, so the two empty days before it cost 3000 each,
            // while the empty fourth day is free, as the next row confirms for three trailing
            // days.
            QTest::newRow(qPrintable(t + u"días vacíos antes del primero usado"_s))
                << p << QList<Strip> {fijo(u"a"_s, fecha(2))} << dias(4) << 2 * 3000.0 + 4000;
            QTest::newRow(qPrintable(t + u"días vacíos después del último usado"_s))
                << p << QList<Strip> {fijo(u"a"_s, fecha(0))} << dias(4) << 4000.0;

            // The 3000 is for a night followed by a day scene on the next list day. The flag that
            // cancels it belongs to the second day, and a second day with dusk and `otro` scenes
            // does not trigger it.
            const QList<Strip> nocheDia = {fijo(u"n"_s, fecha(0), 60, 0, Momento::noche),
                                           fijo(u"d"_s, fecha(1), 60, 0, Momento::dia)};
            QTest::newRow(qPrintable(t + u"noche y luego día consecutivo"_s))
                << p << nocheDia << dias(2) << 2 * 4000.0 + 3000;
            QTest::newRow(qPrintable(t + u"noche y luego día no consecutivo"_s))
                << p << nocheDia << QList<Dia> {dia(fecha(0)), dia(fecha(1), 600, 0, false)}
                << 2 * 4000.0;
            QTest::newRow(qPrintable(t + u"noche y luego atardecer"_s))
                << p
                << QList<Strip> {fijo(u"n"_s, fecha(0), 60, 0, Momento::noche),
                                 fijo(u"t"_s, fecha(1), 60, 0, Momento::atardecer),
                                 fijo(u"o"_s, fecha(1), 60, 0, Momento::otro)}
                << dias(2) << 2 * 4000.0;

            // A member of weight 2 on list days 1 and 4 idles on days 2 and 3.
            QList<Strip> conEspera;
            const QList<Actor> ana = {Actor {u"ana"_s, 2}};
            // All five days have a strip, so no empty-day cost mixes in. With the balanced weight
            // the wait adds 2 idle days × weight 2 × 150 = 600.
            for (int i = 0; i < 5; ++i)
                conEspera.append(fijo(u"s%1"_s.arg(i), fecha(i), 60, 0, Momento::dia, u"L"_s,
                                      u"S"_s, std::nullopt,
                                      (i == 1 || i == 4) ? ana : QList<Actor> {}));
            const double pesoEspera = p == Prioridad::reparto ? 400
                : p == Prioridad::locaciones                  ? 70
                                                              : 150;
            QTest::newRow(qPrintable(t + u"peso 2 en los días 1 y 4"_s))
                << p << conEspera << dias(5) << 5 * 4000.0 + 2 * 2 * pesoEspera;

            // Keys in code-unit order: "B" < "a" < "b" < "c"; "c" has no coordinates.
            const double locExtra = p == Prioridad::reparto ? 600
                : p == Prioridad::locaciones                ? 2000
                                                            : 900;
            const double kmDia = p == Prioridad::reparto ? 10
                : p == Prioridad::locaciones             ? 30
                                                         : 15;
            // The strips are listed out of key order on purpose. Sorted, the route is "B" to "a"
            // (2 degrees) and "a" to "b" (1 degree); "c" adds no kilometres but still counts among
            // the 3 extra locations.
            const QList<Strip> viaje = {
                fijo(u"1"_s, fecha(0), 60, 0, Momento::dia, u"a"_s, u"S"_s, Coordenadas {0, 0}),
                fijo(u"2"_s, fecha(0), 60, 0, Momento::dia, u"c"_s, u"S"_s),
                fijo(u"3"_s, fecha(0), 60, 0, Momento::dia, u"B"_s, u"S"_s, Coordenadas {0, 2}),
                fijo(u"4"_s, fecha(0), 60, 0, Momento::dia, u"b"_s, u"S"_s, Coordenadas {0, 1}),
            };
            QTest::newRow(qPrintable(t + u"viaje en el orden de las claves"_s))
                << p << viaje << dias(1)
                << 4000.0 + 3 * locExtra + kmDia * (km(0, 2, 0, 0) + km(0, 0, 0, 1));

            const double setExtra = p == Prioridad::locaciones ? 180 : 100;
            QTest::newRow(qPrintable(t + u"dos sets"_s))
                << p
                << QList<Strip> {fijo(u"a"_s, fecha(0)),
                                 fijo(u"b"_s, fecha(0), 60, 0, Momento::dia, u"L"_s, u"T"_s)}
                << dias(1) << 4000.0 + setExtra;

            // Between days a kilometre costs 1 under every priority, unlike within a day. The
            // second day is marked as not consecutive and the distance is charged all the same.
            QTest::newRow(qPrintable(t + u"kilómetros entre días vecinos"_s))
                << p
                << QList<Strip> {fijo(u"a"_s, fecha(0), 60, 0, Momento::dia, u"A"_s, u"S"_s,
                                      Coordenadas {0, 0}),
                                 fijo(u"b"_s, fecha(1), 60, 0, Momento::dia, u"B"_s, u"S"_s,
                                      Coordenadas {0, 1})}
                << QList<Dia> {dia(fecha(0)), dia(fecha(1), 600, 0, false)}
                << 2 * 4000.0 + km(0, 0, 0, 1);
            QTest::newRow(qPrintable(t + u"días que comparten su lugar principal"_s))
                << p
                << QList<Strip> {fijo(u"a"_s, fecha(0), 60, 0, Momento::dia, u"A"_s, u"S"_s,
                                      Coordenadas {0, 0}),
                                 fijo(u"b"_s, fecha(1), 60, 0, Momento::dia, u"A"_s, u"S"_s)}
                << dias(2) << 2 * 4000.0;
            // A pinned strip whose date is not in the list is left out of the cost entirely,
            // unlike an unpinned strip that finds no day, which costs a million.
            QTest::newRow(qPrintable(t + u"fijada en una fecha desconocida no cuesta"_s))
                << p << QList<Strip> {fijo(u"a"_s, u"1999-01-01"_s)} << dias(2) << 0.0;
        }
    }

    void costoDeUnCalendario()
    {
        QFETCH(Prioridad, prioridad);
        QFETCH(QList<Strip>, strips);
        QFETCH(QList<Dia>, dias);
        QFETCH(double, costo);
        const Resultado r = agendar(strips, dias, {}, prioridad, 1, 0, 1000);
        // The tolerance absorbs rounding in the rows that add distances; the hand sums are
        // otherwise whole numbers.
        QVERIFY2(qAbs(r.costo - costo) < 1e-6,
                 qPrintable(u"%1 en lugar de %2"_s.arg(r.costo, 0, 'f', 6).arg(costo, 0, 'f', 6)));
    }

    void unaTiraSinDiaCuestaUnMillon()
    {
        Strip s = fijo(u"a"_s, fecha(0));
        s.fijo = false;
        // The predicate refuses every strip and date it is asked about, so the unpinned strip has
        // nowhere to go. The two days stay empty and add nothing, leaving exactly the million.
        const Resultado r = agendar(
            {s}, dias(2), [](const QString &, const QString &) { return false; },
            Prioridad::equilibrado, 1, 0, 1000);
        QCOMPARE(r.costo, 1000000.0);
    }

    void distancia()
    {
        // One degree along the equator is 12742 × π / 360 ≈ 111.19 km, compared here in hundredths
        // of a kilometre.
        QCOMPARE(qRound(km(0, 0, 0, 1) * 100), 11119);
        QCOMPARE(distanciaKm(Coordenadas {0, 0}, std::nullopt), std::nullopt);
        QCOMPARE(distanciaKm(std::nullopt, Coordenadas {0, 0}), std::nullopt);
        QCOMPARE(km(10, 20, 10, 20), 0.0);
        // Antipodes: half the circumference, without asin leaving its domain.
        QVERIFY(qAbs(km(0, 0, 0, 180) - 12742.0 * M_PI / 2) < 1e-6);
    }

    // Over thousands of random placements and removals, the local cost over the touched days
    // and members changes exactly as the total does.
    void cambioLocalIgualAlTotal_data()
    {
        QTest::addColumn<Prioridad>("prioridad");
        QTest::newRow("equilibrado") << Prioridad::equilibrado;
        QTest::newRow("locaciones") << Prioridad::locaciones;
        QTest::newRow("reparto") << Prioridad::reparto;
    }

    void cambioLocalIgualAlTotal()
    {
        QFETCH(Prioridad, prioridad);
        // A fixed seed makes a failing step repeatable, and adding the priority gives each row a
        // different sequence.
        QRandomGenerator azar(20250304u + quint32(prioridad));
        const QList<Coordenadas> lugares = {{40.4, -3.7}, {40.5, -3.6}, {41.4, 2.2}};
        QList<Strip> strips;
        for (int i = 0; i < 30; ++i) {
            Strip s;
            s.id = u"s%1"_s.arg(i);
            s.numero = i;
            // Quarter minutes are exact in a double, so the fractions themselves bring no rounding
            // into the sums.
            s.minutos = azar.bounded(20, 200) + 0.25 * azar.bounded(4);
            s.octavos = azar.bounded(1, 16);
            s.momento = Momento(azar.bounded(5));
            // Five locations but three coordinates: "loc3" and "loc4" stay without a position,
            // which exercises distances that cannot be computed.
            const int l = azar.bounded(5);
            s.loc = u"loc%1"_s.arg(l);
            if (l < lugares.size())
                s.coords = lugares[l];
            s.set = u"set%1"_s.arg(azar.bounded(4));
            for (int a = 0; a < 6; ++a) {
                // Weights are 0, 0.5 or 1, so some members are in the cast yet weigh nothing.
                if (azar.bounded(3) == 0)
                    s.cast.append(Actor {u"a%1"_s.arg(a), double(azar.bounded(3)) * 0.5});
            }
            s.fijo = i < 3;
            s.fecha = fecha(azar.bounded(6));
            strips.append(s);
        }
        QList<Dia> lista;
        // The low capacity lets days run into overtime, and days 0 and 3 are not consecutive, so
        // both sides of the night-to-day rule can come up.
        for (int d = 0; d < 6; ++d)
            lista.append(dia(fecha(d), 300, 12, d % 3 != 0));

        detalle::Datos datos(strips, lista, prioridad);
        datos.preguntar({});
        detalle::Plan plan(datos);
        const auto actoresDe = [&](int s) {
            return detalle::sinRepetir(datos.repartoDe[s]);
        };
        for (int paso = 0; paso < 5000; ++paso) {
            const int s = azar.bounded(datos.numStrips);
            const int origen = plan.diaDe(s);
            // About one step in three takes the strip out without placing it again, written as -1;
            // `origen` may equally equal `destino`.
            const int destino = azar.bounded(3) == 0 ? -1 : azar.bounded(datos.numDias);
            // When origin and destination coincide the day must appear once, or its cost would be
            // counted twice in the local sum.
            const std::vector<int> tocados
                = detalle::sinRepetir(std::vector<int> {origen, destino});
            // Both costs are read before the plan changes. The second local reading uses the same
            // days and members, since a difference between two different sets would mean nothing.
            const double totalAntes = plan.costoTotal();
            const double localAntes = plan.costoLocal(tocados, actoresDe(s));
            plan.quitar(s);
            if (destino >= 0)
                plan.poner(s, destino);
            const double cambioTotal = plan.costoTotal() - totalAntes;
            const double cambioLocal = plan.costoLocal(tocados, actoresDe(s)) - localAntes;
            QVERIFY2(qAbs(cambioTotal - cambioLocal) < 1e-6,
                     qPrintable(
                         u"paso %1: %2 frente a %3"_s.arg(paso).arg(cambioTotal).arg(cambioLocal)));
        }
        // The counters kept through all those steps hold what a fresh count of the same
        // schedule holds.
        const detalle::Plan fresco = detalle::planCanonico(datos, plan.diasDeStrips());
        QVERIFY(qAbs(plan.costoTotalCanonico() - fresco.costoTotal()) < 1e-6);
        for (int d = 0; d < datos.numDias; ++d) {
            QCOMPARE(plan.estado(d).n, fresco.estado(d).n);
            QCOMPARE(plan.estado(d).octavos, fresco.estado(d).octavos);
            // Whole-number counters must match exactly, while minutes, a sum of doubles built in
            // another order, get a small margin.
            QVERIFY(qAbs(plan.estado(d).minutos - fresco.estado(d).minutos) < 1e-9);
            QCOMPARE(plan.estado(d).locs.distintas(), fresco.estado(d).locs.distintas());
            QCOMPARE(plan.estado(d).sets.distintas(), fresco.estado(d).sets.distintas());
            QCOMPARE(plan.estado(d).momentos, fresco.estado(d).momentos);
            for (int a = 0; a < datos.actores.size(); ++a)
                QCOMPARE(plan.trabajo(a, d), fresco.trabajo(a, d));
        }
    }
};

// The class with `Q_OBJECT` lives in a .cpp, so its generated moc code has to be included after
// it.
REGISTRAR_PRUEBA_SIN_GUI(tst_AgendaRodajeCosto)
#include "tst_AgendaRodajeCosto.moc"
