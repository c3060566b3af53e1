// Reading Final Draft files: the yardstick script as a ".fdx", and hostile files whose size
// doubles from one run to the next, so the reported times show how the cost grows with the input.
#include "Guion120.h"
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/ErrorFormato.h"
#include "lectores/LectorFdx.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

// The yardstick script written by the system's own Final Draft export (the collaboration core's
// "fdx" format), from the lines the Fountain reader gives. The repository holds no real ".fdx"
// of that length, and this keeps every figure speaking of the same script.
const QByteArray &fdx120()
{
    static const QByteArray bytes = [] {
        NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
        const QByteArray elementos
            = QJsonDocument(LectorFountain::leer(guion120Bytes())).toJson(QJsonDocument::Compact);
        const int documento = nucleo.abrir(nucleo.semilla(elementos, "[]"), QStringList());
        const QString texto = nucleo.exportar(
            documento, QStringLiteral("fdx"),
            R"({"titulo":"El faro","autor":"Generado","portada_html":"<p>EL FARO</p>"})", true);
        nucleo.cerrar(documento);
        return texto.toUtf8();
    }();
    return bytes;
}

void leerFdx120(benchmark::State &estado)
{
    const QByteArray &bytes = fdx120();
    qsizetype elementos = 0;
    for (auto _ : estado) {
        const LectorFdx::Resultado leido = LectorFdx::leer(bytes);
        elementos = leido.elementos.size();
        benchmark::DoNotOptimize(leido);
    }
    estado.counters["elementos"] = double(elementos);
    estado.counters["kB"] = double(bytes.size()) / 1000;
    estado.SetBytesProcessed(estado.iterations() * bytes.size());
}

// Runs a hostile file through the reader; a refusal is as good an outcome as a reading.
void leerHostil(benchmark::State &estado, const QByteArray &bytes)
{
    for (auto _ : estado) {
        try {
            benchmark::DoNotOptimize(LectorFdx::leer(bytes));
        } catch (const ErrorFormato &) { }
    }
    estado.SetComplexityN(bytes.size());
    estado.SetBytesProcessed(estado.iterations() * bytes.size());
}

// Elements opened one inside the other and never closed: the whole file is read before the
// parser can tell it is broken.
void sinCerrar(benchmark::State &estado)
{
    const QByteArray cuerpo = QByteArray("<Paragraph>").repeated(estado.range(0) / 11);
    leerHostil(estado, "<FinalDraft><Content>" + cuerpo);
}

// One paragraph of blank runs with one word in the middle: trimming the runs as one text walks
// from both ends.
void parrafoDeRunsEnBlanco(benchmark::State &estado)
{
    const QByteArray blanco("<Text>   </Text>");
    const QByteArray mitad = blanco.repeated(estado.range(0) / blanco.size() / 2);
    leerHostil(estado,
               "<FinalDraft><Content><Paragraph Type=\"Action\">" + mitad
                   + "<Text Style=\"Bold\">x</Text>" + mitad
                   + "</Paragraph></Content></FinalDraft>");
}

// Empty paragraphs that each start a page: the page break is handed on from one to the next.
void saltosVacios(benchmark::State &estado)
{
    const QByteArray vacio("<Paragraph StartsNewPage=\"Yes\"><Text> </Text></Paragraph>");
    leerHostil(estado,
               "<FinalDraft><Content>" + vacio.repeated(estado.range(0) / vacio.size())
                   + "<Paragraph><Text>fin</Text></Paragraph></Content></FinalDraft>");
}

// Sizes from 625 kB to 5 MB, each twice the one before, with the fit of time against size.
void duplicando(benchmark::internal::Benchmark *banco)
{
    for (std::int64_t bytes = 5'000'000 / 8; bytes <= 5'000'000; bytes *= 2)
        banco->Arg(bytes);
    banco->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace

BENCHMARK(leerFdx120)->Unit(benchmark::kMillisecond);
BENCHMARK(sinCerrar)->Apply(duplicando);
BENCHMARK(parrafoDeRunsEnBlanco)->Apply(duplicando);
BENCHMARK(saltosVacios)->Apply(duplicando);

BENCHMARK_MAIN();
