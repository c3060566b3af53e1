#include "Guion120.h"
#include "editor/ControlEditor.h"
#include "impresion/PdfGuion.h"
#include "sesion/SesionGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// The whole script PDF of the yardstick from the editor's sheets: the printing pass (layout of
// every paragraph and a repagination), the title page and every sheet drawn into a PDF writer,
// and the author added. Goal: under 200 ms.
static void pdfGuion120(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaGuion vista;
    vista.resize(1200, 900);
    auto *lienzo = new Lienzo(vista);
    vista.mostrar(renglones);
    ControlEditor control;
    control.vista = &vista;
    SesionGuion sesion(QStringLiteral("archivo:/banco/guion120.guion"));
    qsizetype bytes = 0;
    for (auto _ : estado) {
        const std::optional<QByteArray> pdf = PdfGuion::crear(sesion, control);
        if (!pdf) {
            estado.SkipWithError("No se pudo hacer el PDF");
            return;
        }
        bytes = pdf->size();
    }
    rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    estado.counters["hojas"] = double(lienzo->hojas());
    estado.counters["bytes"] = double(bytes);
    // Peak resident memory of the whole process (kB), script and editor included.
    estado.counters["pico_kB"] = double(uso.ru_maxrss);
}
BENCHMARK(pdfGuion120)->Unit(benchmark::kMillisecond);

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
