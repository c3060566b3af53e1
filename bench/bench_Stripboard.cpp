#include "produccion/Strip.h"
#include "produccion/StripboardCalendario.h"

#include "produccion/Desglose.h"

#include "ProduccionStripboard.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// The general stripboard's strips of the yardstick production (the feature-length script
// scheduled over 40 shooting days, with 30 cast members, two units and ten scene groups): built,
// folded into groups and narrowed to the second unit, as every redraw of the board does. The goal
// is under 2 ms.

namespace {

const ProduccionPrueba &produccion()
{
    return produccionStripboard();
}

void BM_StripsConstruidosAgrupadosFiltrados(benchmark::State &estado)
{
    const ProduccionPrueba &p = produccion();
    const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
    const QString segunda
        = unidades.size() > 1 ? unidades.at(1).value(u"id").toString() : QString();
    qint64 quedan = 0;
    for (auto _ : estado) {
        const QList<Strip> strips = Strip::agrupar(
            Strip::de(p.filas, p.renglones, p.catalogo, p.colores), p.renglones, p.configuracion);
        QList<Strip> filtradas;
        for (const Strip &strip : strips) {
            const QJsonObject unidad
                = Desglose::unidad(strip.escena.resto.value(u"unidad"), unidades);
            if (unidad.value(u"id").toString() == segunda)
                filtradas.append(strip);
        }
        quedan = filtradas.size();
        benchmark::DoNotOptimize(filtradas.constData());
    }
    estado.counters["escenas"] = double(p.filas.size());
    estado.counters["strips de la segunda unidad"] = double(quedan);
    estado.counters["strips"]
        = double(Strip::agrupar(Strip::de(p.filas, p.renglones, p.catalogo, p.colores), p.renglones,
                                p.configuracion)
                     .size());
}
BENCHMARK(BM_StripsConstruidosAgrupadosFiltrados)->Unit(benchmark::kMillisecond);

void BM_SoloDe(benchmark::State &estado)
{
    const ProduccionPrueba &p = produccion();
    for (auto _ : estado)
        benchmark::DoNotOptimize(Strip::de(p.filas, p.renglones, p.catalogo, p.colores));
}
BENCHMARK(BM_SoloDe)->Unit(benchmark::kMillisecond);

// The scheduled board's redraw work: its rows, every day's end-of-day text and one search.
// The goal is under 5 ms together.
void BM_FilasFinesYBusqueda(benchmark::State &estado)
{
    const ProduccionPrueba &p = produccion();
    QHash<QString, qint64> octavos;
    for (const FilaEscena &f : p.filas)
        octavos.insert(f.id, f.octavos);
    const StripboardCalendario::Fuentes fuentes {p.filas, p.renglones, p.catalogo, p.colores,
                                                 p.configuracion};
    const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
    qint64 filas = 0;
    for (auto _ : estado) {
        const CalendarioRodaje cal(p.renglones, p.configuracion, octavos);
        const QList<StripboardCalendario::Fila> lista
            = StripboardCalendario::filasDe(cal, unidades, QString());
        // As the board does: the calendar's strips once for all its end-of-day rows.
        const QList<CalendarioRodaje::Item> todos = cal.todos();
        for (const StripboardCalendario::Fila &f : lista) {
            if (f.tipo == StripboardCalendario::Fila::Tipo::fin)
                benchmark::DoNotOptimize(
                    StripboardCalendario::finDeDia(f.fecha, todos, cal, unidades, QString()));
        }
        benchmark::DoNotOptimize(StripboardCalendario::buscar(u"casa"_s, lista, cal, fuentes));
        filas = lista.size();
    }
    estado.counters["filas"] = double(filas);
}
BENCHMARK(BM_FilasFinesYBusqueda)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
