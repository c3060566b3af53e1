#include "Guion120.h"

#include "lectores/LectorFountain.h"

#include <benchmark/benchmark.h>

// Reading the yardstick script (about 120 pages, 110 scenes) from its bytes: the whole import of
// a Fountain file short of handing the elements to the collaboration core. Goal: well under
// 30 ms.
static void leerGuion120(benchmark::State &estado)
{
    const QByteArray &bytes = guion120Bytes();
    if (bytes.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    qsizetype elementos = 0;
    for (auto _ : estado) {
        const QJsonArray leidos = LectorFountain::leer(bytes);
        elementos = leidos.size();
        benchmark::DoNotOptimize(leidos);
    }
    estado.counters["elementos"] = double(elementos);
    estado.SetBytesProcessed(estado.iterations() * bytes.size());
}
BENCHMARK(leerGuion120)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
