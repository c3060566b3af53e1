#include "lectores/LectorFountain.h"

#include <benchmark/benchmark.h>

#include <QFile>

// Files made to hurt the Fountain reader, generated here at sizes that double, so that the time
// per byte shows whether the cost stays linear (the fitted complexity should read O(N)):
// - a line of nothing but "_" (each mark looks for a lone "_" to close it);
// - blanks between a cue and its dual-dialogue "^", and inside a scene number's "#...#" (forms a
//   backtracking pattern once read in time quadratic in the blanks);
// - one long line of plain words (the memory a huge line takes, "pico_MB").

namespace {

// The peak resident size of the process so far, in MB (Linux): with sizes run in increasing
// order, the peak after a size is that size's own peak.
double picoMB()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : estado.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void medir(benchmark::State &estado, const QByteArray &bytes)
{
    qsizetype elementos = 0;
    for (auto _ : estado) {
        const QJsonArray leidos = LectorFountain::leer(bytes);
        elementos = leidos.size();
        benchmark::DoNotOptimize(leidos);
    }
    estado.counters["elementos"] = double(elementos);
    estado.SetBytesProcessed(estado.iterations() * bytes.size());
    estado.SetComplexityN(bytes.size());
}

void unaLineaDeSubrayados(benchmark::State &estado)
{
    medir(estado, QByteArray(estado.range(0), '_'));
}
BENCHMARK(unaLineaDeSubrayados)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void blancosAntesDeLaMarcaDual(benchmark::State &estado)
{
    // The mark at the end, and one that is not (the form that made a pattern backtrack).
    const QByteArray blancos(estado.range(0), ' ');
    medir(estado,
          "ANA\nHola.\n\nLUIS" + blancos + "^\nAdiós.\n\nEVA" + blancos + "^ y más\nHola.\n");
}
BENCHMARK(blancosAntesDeLaMarcaDual)
    ->RangeMultiplier(2)
    ->Range(1 << 14, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void blancosDentroDelNumeroDeEscena(benchmark::State &estado)
{
    // A number closed at the end of the heading, and one followed by more text.
    const QByteArray blancos(estado.range(0), ' ');
    medir(estado,
          "INT. CASA - DÍA #" + blancos + "12#\n\nINT. COCINA #" + blancos
              + "12# y más\n\nAna entra.\n");
}
BENCHMARK(blancosDentroDelNumeroDeEscena)
    ->RangeMultiplier(2)
    ->Range(1 << 14, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void unaLineaLarga(benchmark::State &estado)
{
    const QByteArray palabras("Ana cruza la calle bajo la lluvia y *nadie* la mira. ");
    QByteArray bytes;
    bytes.reserve(estado.range(0) + palabras.size());
    while (bytes.size() < estado.range(0))
        bytes += palabras;
    medir(estado, bytes);
    estado.counters["pico_MB"] = picoMB();
}
BENCHMARK(unaLineaLarga)
    ->RangeMultiplier(2)
    ->Range(1 << 22, 1 << 26)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
