#include "Guion120.h"
#include "escritura/CorrectorGuion.h"
#include "plataforma/ServicioOrtografia.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The spell checker over the yardstick script with the es_MX dictionary open.

namespace {

bool preparar(benchmark::State &estado)
{
    if (guion120().isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return false;
    }
    if (!ServicioOrtografia::shared().disponibles().contains(QStringLiteral("es_MX"))) {
        estado.SkipWithError("Falta el diccionario es_MX (hunspell-es)");
        return false;
    }
    ServicioOrtografia::shared().esperar({QStringLiteral("es_MX")});
    return true;
}

} // namespace

// The review sheet's scan of the whole script, from nothing known: every word of the script
// asked of the dictionary once. Goal: under 50 ms.
static void erroresDelGuion(benchmark::State &estado)
{
    if (!preparar(estado))
        return;
    VistaGuion vista;
    vista.mostrar(guion120());
    CorrectorGuion corrector;
    corrector.setVista(&vista);
    corrector.subrayado = false;
    qsizetype cuantos = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        // Forgets every answer, so each pass checks the words again.
        corrector.aplicar();
        estado.ResumeTiming();
        cuantos = corrector.errores().size();
    }
    estado.counters["errores"] = double(cuantos);
}
BENCHMARK(erroresDelGuion)->Unit(benchmark::kMillisecond);

// Showing the script and laying it out, without and with the underline, whose answers are
// forgotten before each pass. The difference is what the underline adds. Goal: under 30 ms.
static void mostrarGuion(benchmark::State &estado)
{
    if (!preparar(estado))
        return;
    const bool conSubrayado = estado.range(0) != 0;
    VistaGuion vista;
    CorrectorGuion corrector;
    corrector.setVista(&vista);
    corrector.subrayado = conSubrayado;
    for (auto _ : estado) {
        estado.PauseTiming();
        corrector.aplicar();
        estado.ResumeTiming();
        vista.mostrar(guion120());
        vista.disposicion()->asegurar();
    }
}
BENCHMARK(mostrarGuion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
