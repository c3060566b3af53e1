#include "Guion120.h"
#include "editor/Busqueda.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// Searching the whole script for a common word and handing its matches to the view as
// highlights, as each keystroke in the find bar does. Goal: under 5 ms.
static void buscarPalabraComun(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaGuion vista;
    vista.mostrar(renglones);
    vista.disposicion()->asegurar();
    Busqueda busqueda;
    busqueda.vista = &vista;
    busqueda.abrir();
    bool alterna = false;
    for (auto _ : estado) {
        // Two queries in turn, so every pass really searches and paints again.
        busqueda.ponerTexto(alterna ? QStringLiteral("la") : QStringLiteral("La"));
        alterna = !alterna;
    }
    estado.counters["coincidencias"] = double(busqueda.coincidencias().size());
}
BENCHMARK(buscarPalabraComun)->Unit(benchmark::kMillisecond);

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
