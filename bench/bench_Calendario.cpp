/*
 * Times two uses of the shooting calendar: reading the figures for a whole month, and moving one
 * strip then collecting the changed configuration. Both benchmarks share one production, built on
 * first use from the yardstick script and only read afterwards. Each calls for it before its
 * timing loop, so building it is not measured. One pass of the first constructs its own calendar;
 * the second copies a prepared one, because the move alters it.
 */
#include "Guion120.h"

#include "produccion/CalendarioRodaje.h"

#include <QDate>
#include <QJsonArray>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The yardstick script scheduled over 40 shooting days from Monday 4 March 2024, Sundays off:
// every scene on a day in script order, a meal banner on every day, a duplicate of every tenth
// scene on the next day, and one group of two scenes in ten.
struct Produccion
{
    // A private copy of the script's lines, since the scheduling fields are written into their
    // `resto`.
    QList<Renglon> renglones;
    QJsonObject configuracion;
    // Keyed by the id of the scene heading's line.
    QHash<QString, qint64> octavos;
    // ISO dates in ascending order; other code here addresses a day by its index in this list.
    QStringList dias;
};

const Produccion &produccion()
{
    static const Produccion p = [] {
        Produccion resultado;
        // The date advances on Sundays too, but only kept days count towards the 40. They run from
        // 4 March to 18 April 2024: 24 in March and 16 in April.
        for (QDate fecha(2024, 3, 4); resultado.dias.size() < 40; fecha = fecha.addDays(1)) {
            if (fecha.dayOfWeek() != Qt::Sunday)
                resultado.dias.append(fecha.toString(Qt::ISODate));
        }
        resultado.renglones = guion120();
        QList<qsizetype> encabezados;
        for (qsizetype i = 0; i < resultado.renglones.size(); ++i) {
            if (resultado.renglones.at(i).tipo == u"scene_heading")
                encabezados.append(i);
        }
        QJsonArray banners;
        QJsonArray duplicados;
        QJsonArray grupos;
        for (qsizetype n = 0; n < encabezados.size(); ++n) {
            Renglon &linea = resultado.renglones[encabezados.at(n)];
            // Integer division spreads the scenes evenly and keeps script order. With 100 scenes,
            // n = 50 gives 50 * 40 / 100 = 20. As n stays below the divisor, d stays below 40, and
            // a script without headings never reaches the division.
            const qsizetype d = n * resultado.dias.size() / encabezados.size();
            linea.resto.insert(u"fechaRodaje"_s, resultado.dias.at(d));
            linea.resto.insert(u"ordenCalendario"_s, n);
            if (n % 3 == 0)
                linea.resto.insert(u"tiempoRodaje"_s, u"1:15"_s);
            // Lengths cycle from 1 to 12, so they vary but are the same on every run.
            resultado.octavos.insert(linea.id, 1 + n % 12);
            // A scene on the last day gets no duplicate, because there is no next day to hold it.
            if (n % 10 == 0 && d + 1 < resultado.dias.size()) {
                duplicados.append(QJsonObject {{u"id"_s, u"d%1"_s.arg(n)},
                                               {u"escenaId"_s, linea.id},
                                               {u"sufijo"_s, u"A"_s},
                                               {u"fecha"_s, resultado.dias.at(d + 1)},
                                               {u"orden"_s, 100}});
            }
            // Scenes at n = 5 and 6 share "g5", those at 15 and 16 share "g15". The second test
            // keeps n + 1 inside the list.
            if (n % 10 == 5 && n + 1 < encabezados.size()) {
                const QString grupo = u"g%1"_s.arg(n);
                grupos.append(QJsonObject {{u"id"_s, grupo}, {u"nombre"_s, grupo}});
                linea.resto.insert(u"grupoEscenas"_s, grupo);
                resultado.renglones[encabezados.at(n + 1)].resto.insert(u"grupoEscenas"_s, grupo);
            }
        }
        for (qsizetype d = 0; d < resultado.dias.size(); ++d) {
            banners.append(QJsonObject {{u"id"_s, u"b%1"_s.arg(d)},
                                        {u"texto"_s, u"COMIDA"_s},
                                        {u"tiempoEstimado"_s, u"1:00"_s},
                                        {u"fecha"_s, resultado.dias.at(d)},
                                        {u"orden"_s, 50}});
        }
        resultado.configuracion = {{u"calendario_fecha_inicio_prod"_s, resultado.dias.first()},
                                   {u"calendario_banners"_s, banners},
                                   {u"calendario_duplicados"_s, duplicados},
                                   {u"grupos_escenas"_s, grupos}};
        return resultado;
    }();
    return p;
}

// The month holding most shooting days.
QString mesMasOcupado(const QStringList &dias)
{
    QHash<QString, int> porMes;
    // The first seven characters of an ISO date are its year and month, as in "2024-03".
    for (const QString &dia : dias)
        ++porMes[dia.left(7)];
    QString mejor;
    for (auto it = porMes.cbegin(); it != porMes.cend(); ++it) {
        // Only a strictly larger count replaces the best, so a tie would depend on the hash's
        // order. Here March wins, 24 to 16.
        if (mejor.isEmpty() || it.value() > porMes.value(mejor))
            mejor = it.key();
    }
    return mejor;
}

// What a month grid shows: the value built afresh, its strips listed once, then every figure of
// every day of the month.
void BM_MesMasOcupado(benchmark::State &estado)
{
    const Produccion &p = produccion();
    const QString mes = mesMasOcupado(p.dias);
    const int anio = mes.left(4).toInt();
    const int numeroMes = mes.mid(5, 2).toInt();
    for (auto _ : estado) {
        const CalendarioRodaje cal(p.renglones, p.configuracion, p.octavos);
        const QList<CalendarioRodaje::Item> todos = cal.todos();
        // The sum mixes units and means nothing by itself; it makes every figure count towards a
        // result that is kept.
        qint64 suma = cal.capacidadJornada();
        for (const CalendarioRodaje::Semana &semana : CalendarioRodaje::semanas(anio, numeroMes)) {
            for (const std::optional<QString> &dia : semana) {
                // Cells of the week grid that hold no date are skipped.
                if (!dia)
                    continue;
                // Each day is filtered from the list made once above, so the strips are not listed
                // again for every cell.
                const QList<CalendarioRodaje::Item> delDia = CalendarioRodaje::delDia(todos, *dia);
                suma += delDia.size();
                suma += cal.tiempoDeDia(delDia).minutos;
                suma += cal.horasDeDia(delDia, std::nullopt, {});
                suma += cal.octavosDeDia(delDia, std::nullopt, {});
                suma += cal.numeroDeDia(*dia).value_or(0);
                suma += cal.puedeAgendar(*dia) ? 1 : 0;
                suma += cal.tipoDia(*dia).has_value() ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(suma);
    }
}
BENCHMARK(BM_MesMasOcupado)->Unit(benchmark::kMillisecond);

// One drop on the calendar: a strip moved to another day and the arrays it changed.
void BM_MoverYCambios(benchmark::State &estado)
{
    const Produccion &p = produccion();
    const CalendarioRodaje base(p.renglones, p.configuracion, p.octavos);
    const CalendarioRodaje::Item primera = base.items(p.dias.first()).first();
    // Index 20 is Wednesday 27 March. Taking first() requires that both days have at least one
    // item.
    const CalendarioRodaje::Item destino = base.items(p.dias.at(20)).first();
    for (auto _ : estado) {
        estado.PauseTiming();
        // Each pass starts from the unmoved calendar; otherwise the strip would already be on the
        // target day after the first. The copy is made with the clock stopped.
        CalendarioRodaje cal = base;
        estado.ResumeTiming();
        cal.mover({primera.id}, p.dias.at(20), destino.id);
        benchmark::DoNotOptimize(cal.cambiosConfiguracion());
    }
}
BENCHMARK(BM_MoverYCambios)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
