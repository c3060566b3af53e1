#include "consultor/TextoCV.h"

#include <QApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A long answer: about 3,000 words in paragraphs, with 40 scene references, 30 list lines and
// some emphasis and links.
QString respuestaLarga()
{
    QString texto;
    int referencias = 0;
    int lineas = 0;
    for (int parrafo = 0; parrafo < 37; ++parrafo) {
        for (int frase = 0; frase < 4; ++frase) {
            texto += u"La escena avanza con un **conflicto** claro y la protagonista duda "
                     u"antes de hablar, "_s;
            if (referencias < 40 && frase % 2 == 0) {
                texto += QStringLiteral("como en [[esc. %1]], ").arg(referencias + 1);
                ++referencias;
            }
            texto += u"mientras el *ritmo* se sostiene.\n"_s;
        }
        texto += u'\n';
        if (lineas < 30) {
            texto += parrafo % 2 == 0 ? u"- Un punto que conviene revisar.\n"_s
                                      : u"1. Un paso de la reescritura.\n"_s;
            ++lineas;
            texto += u'\n';
        }
    }
    return texto;
}

} // namespace

// Splitting a long answer into blocks, rendering each and laying the whole view out at the
// panel's text width, as showing one answer does. Goal: under 10 ms.
static void mostrarRespuestaLarga(benchmark::State &estado)
{
    const QString texto = respuestaLarga();
    for (auto _ : estado) {
        TextoCV vista(texto, true);
        benchmark::DoNotOptimize(vista.heightForWidth(368));
    }
    estado.counters["palabras"] = double(texto.split(u' ', Qt::SkipEmptyParts).size());
    estado.counters["bloques"] = double(TextoCV::bloques(texto).size());
}
BENCHMARK(mostrarRespuestaLarga)->Unit(benchmark::kMillisecond);

// The same answer's blocks and their runs alone, without the view and its layout.
static void bloquesYTramos(benchmark::State &estado)
{
    const QString texto = respuestaLarga();
    for (auto _ : estado) {
        for (const TextoCV::Bloque &bloque : TextoCV::bloques(texto))
            benchmark::DoNotOptimize(TextoCV::atribuido(bloque.texto, QString()));
    }
}
BENCHMARK(bloquesYTramos)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
