#include "Guion120.h"
#include "MontonContado.h"

#include "lectores/LectorFountain.h"

#include <benchmark/benchmark.h>

// Reading the yardstick script (about 120 pages, 110 scenes, 168 KB) from its bytes.

namespace {

// The heap one call takes at its peak, its result included, in kB and as a multiple of the file.
template<typename Leer>
void contarMemoria(benchmark::State &estado, const QByteArray &bytes, Leer leer)
{
    MontonContado::abrir();
    {
        const auto leido = leer(bytes);
        benchmark::DoNotOptimize(leido);
    }
    const double pico = double(MontonContado::cerrar());
    estado.counters["pico_kB"] = pico / 1024;
    estado.counters["veces_el_archivo"] = pico / double(bytes.size());
}

} // namespace

// Into plain elements: the reader itself, what every caller pays. Goal: under 2.2 ms, and under
// 3 times the file's size in memory at its peak.
static void leerGuion120(benchmark::State &estado)
{
    const QByteArray &bytes = guion120Bytes();
    if (bytes.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    qsizetype elementos = 0;
    for (auto _ : estado) {
        const LectorFountain::Guion guion = LectorFountain::leerGuion(bytes);
        elementos = guion.elementos().size();
        benchmark::DoNotOptimize(guion);
    }
    estado.counters["elementos"] = double(elementos);
    estado.SetBytesProcessed(estado.iterations() * bytes.size());
    contarMemoria(estado, bytes, &LectorFountain::leerGuion);
}
BENCHMARK(leerGuion120)->Unit(benchmark::kMillisecond);

// Into the records an import hands to the collaboration core: the reading above and one JSON
// record per element, each with its new id.
static void registrosGuion120(benchmark::State &estado)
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
    contarMemoria(estado, bytes, &LectorFountain::leer);
}
BENCHMARK(registrosGuion120)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
