#include "Guion120.h"
#include "escenas/IndiceEscenas.h"
#include "texto/VistaGuion.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The scene rows of the paginated yardstick, as the editor works them out after every
// pagination while the scene index is open. Goal: well under 1 ms.
static void filasGuion120(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaGuion vista;
    vista.mostrar(renglones);
    vista.repaginar();
    qsizetype escenas = 0;
    for (auto _ : estado) {
        const QList<FilaEscena> filas = IndiceEscenas::filasDeVista(vista, renglones);
        escenas = filas.size();
        benchmark::DoNotOptimize(filas.constData());
    }
    estado.counters["escenas"] = double(escenas);
}
BENCHMARK(filasGuion120)->Unit(benchmark::kMicrosecond);

// Splitting one heading into prefix, location and time of day, for the tools that call it per
// scene.
static void analizarEncabezado(benchmark::State &estado)
{
    const QString texto = QStringLiteral("INT./EXT. CASA DE ANA - JARDÍN - ATARDECER");
    for (auto _ : estado)
        benchmark::DoNotOptimize(IndiceEscenas::analizar(texto));
}
BENCHMARK(analizarEncabezado);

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
