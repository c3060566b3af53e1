// The reading-aloud plan of the yardstick script, from its start, with the default options and
// with every option on. Target: under 30 ms.
#include "Guion120.h"

#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorFountain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

NucleoColaboracion &nucleo()
{
    return NucleoColaboracion::compartidoOError();
}

// The initialiser of the static runs once, on the first call, so both benchmarks and every
// repeated run of them share one open document and its number.
int documentoGuion120()
{
    static const int documento = [] {
        const QJsonArray elementos = LectorFountain::leer(guion120Bytes());
        // An empty script would still give a plan time, but a meaningless one, so the whole
        // program stops here.
        if (elementos.isEmpty())
            qFatal("No se pudo leer guion120.fountain");
        const QByteArray lineas = QJsonDocument(elementos).toJson(QJsonDocument::Compact);
        return nucleo().abrir(nucleo().semilla(lineas, "[]"), QStringList());
    }();
    return documento;
}

void leer(benchmark::State &estado, const QJsonObject &opciones)
{
    // Fetched before the timed loop: the first call parses and opens the script, and that cost
    // must stay out of the figure.
    const int documento = documentoGuion120();
    qsizetype segmentos = 0;
    for (auto _ : estado) {
        const QJsonObject plan = nucleo().lectura(documento, opciones, std::nullopt, "es-mx");
        // Counting the segments is timed along with the plan; the counter reports the last
        // iteration's count.
        segmentos = plan.value(u"segmentos").toArray().size();
        benchmark::DoNotOptimize(segmentos);
    }
    estado.counters["segmentos"] = double(segmentos);
}

void planPorOmision(benchmark::State &estado)
{
    leer(estado, {});
}

void planCompleto(benchmark::State &estado)
{
    leer(estado, {{"acotaciones", true}, {"transiciones", true}, {"nombres", true}});
}

} // namespace

BENCHMARK(planPorOmision)->Unit(benchmark::kMillisecond);
BENCHMARK(planCompleto)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
