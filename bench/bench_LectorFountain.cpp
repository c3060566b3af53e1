#include "Guion120.h"
#include "MontonContado.h"

#include "comun/Monton.h"
#include "lectores/LectorFountain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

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

namespace {

// The tests' long script (230 scenes, 223 KB), a script of the size and shape users bring.
const QByteArray &guion230Bytes()
{
    static const QByteArray bytes = [] {
        QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/paginas/guion230.fountain"));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }();
    return bytes;
}

// The minor page faults of the process so far.
long fallosDePagina()
{
    rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_minflt;
}

// What importing a ".fountain" reads on its pool thread: the records the collaboration core takes,
// as the compact JSON text it parses, and the title page.
qsizetype importar(const QByteArray &bytes)
{
    const LectorFountain::Lectura leido = LectorFountain::leerConPortada(bytes);
    benchmark::DoNotOptimize(leido.portadaHtml);
    return leido.registros.size();
}

// The import's reading, the figure set beside fountain-js's parse of the same file
// (scripts/comparar_pares.sh).
void importarFountain(benchmark::State &estado, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        estado.SkipWithError("No se puede leer el guion");
        return;
    }
    // The first import of the process, as a user's one import of a session meets it: a heap that
    // has never held the script. Meaningful when the benchmark runs alone (--benchmark_filter).
    static QElapsedTimer reloj;
    reloj.start();
    qsizetype json = importar(bytes);
    static const double primera = double(reloj.nsecsElapsed()) / 1e6;
    const long fallosAntes = fallosDePagina();
    for (auto _ : estado)
        json = importar(bytes);
    // The pages the kernel had to hand over for each import: memory the allocator gave back
    // between two imports, and that the next one takes anew. On a virtual machine each can cost
    // more than a microsecond, so this tells how much of the time above is the reader's.
    estado.counters["fallos_pagina"] = double(fallosDePagina() - fallosAntes)
        / double(std::max<benchmark::IterationCount>(estado.iterations(), 1));
    estado.counters["json_kB"] = double(json) / 1024;
    estado.counters["primera_ms"] = primera;
    estado.SetBytesProcessed(estado.iterations() * bytes.size());
}

} // namespace

static void importarGuion120(benchmark::State &estado)
{
    importarFountain(estado, guion120Bytes());
}
BENCHMARK(importarGuion120)->Unit(benchmark::kMillisecond);

static void importarGuion230(benchmark::State &estado)
{
    importarFountain(estado, guion230Bytes());
}
BENCHMARK(importarGuion230)->Unit(benchmark::kMillisecond);

// The two halves of the import's reading on the long script: the reader, then the JSON text.
static void leerGuion230(benchmark::State &estado)
{
    for (auto _ : estado)
        benchmark::DoNotOptimize(LectorFountain::leerGuion(guion230Bytes()));
}
BENCHMARK(leerGuion230)->Unit(benchmark::kMillisecond);

static void registrosJson230(benchmark::State &estado)
{
    const LectorFountain::Guion guion = LectorFountain::leerGuion(guion230Bytes());
    for (auto _ : estado)
        benchmark::DoNotOptimize(LectorFountain::registrosJson(guion));
}
BENCHMARK(registrosJson230)->Unit(benchmark::kMillisecond);

static void registrosJson120(benchmark::State &estado)
{
    const LectorFountain::Guion guion = LectorFountain::leerGuion(guion120Bytes());
    for (auto _ : estado)
        benchmark::DoNotOptimize(LectorFountain::registrosJson(guion));
}
BENCHMARK(registrosJson120)->Unit(benchmark::kMillisecond);

// The heap as the program's own `main` sets it, so that an import meets the memory a user's does.
int main(int argc, char **argv)
{
    Monton::ponerUmbrales();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
