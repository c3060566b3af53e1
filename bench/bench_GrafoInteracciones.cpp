// The interaction graph's layout at its cap: 30 nodes, every pair joined (435 edges). The tab
// lays the graph out again whenever the spacing changes. Goal: under 5 ms.
#include "estadisticas/GrafoInteracciones.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void disposicionTreinta(benchmark::State &estado)
{
    QList<GrafoInteracciones::Arista> aristas;
    for (int i = 0; i < 30; ++i)
        for (int j = i + 1; j < 30; ++j)
            aristas.append({i, j, (i * 7 + j) % 9 + 1});
    for (auto _ : estado) {
        const QList<QPointF> posiciones = GrafoInteracciones::disposicion(30, aristas, 1.0);
        benchmark::DoNotOptimize(posiciones.constData());
    }
    estado.counters["aristas"] = double(aristas.size());
}

} // namespace

BENCHMARK(disposicionTreinta)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
