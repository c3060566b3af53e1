#include "lectores/LectorFountain.h"

#include <QFile>

#include <benchmark/benchmark.h>

// Reading the yardstick script (about 120 pages, 110 scenes) from its bytes: the whole import of
// a Fountain file short of handing the elements to the collaboration core. Goal: well under
// 30 ms.
static void leerGuion120(benchmark::State &estado)
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_BANCO "/guion120.fountain"));
    if (!archivo.open(QIODevice::ReadOnly)) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    const QByteArray bytes = archivo.readAll();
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
