#include "Guion120.h"
#include "colaboracion/NucleoColaboracion.h"
#include "editor/ControlEditor.h"
#include "impresion/PdfGuion.h"
#include "sesion/SesionGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// The tests' long script (230 scenes), read once.
const QList<Renglon> &guion230()
{
    static const QList<Renglon> renglones = [] {
        QList<Renglon> lista;
        QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/paginas/guion230.fountain"));
        if (!archivo.open(QIODevice::ReadOnly))
            return lista;
        const auto sinHtml = [](const QString &) {
            return std::optional<QList<Tramo>>();
        };
        for (const QJsonValue &elemento : LectorFountain::leer(archivo.readAll()))
            lista.append(Renglon(elemento.toObject(), sinHtml));
        return lista;
    }();
    return renglones;
}

// The whole script PDF from the editor's sheets: the printing pass (the paragraphs that print
// differently laid out again, and a repagination), the title page and every sheet drawn into a
// PDF writer, the author added, and the editor put back for the screen. The editor's layout is
// already there, as it is when a user exports an open script.
void pdfGuion(benchmark::State &estado, const QList<Renglon> &renglones)
{
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer el guion");
        return;
    }
    VistaGuion vista;
    vista.resize(1200, 900);
    auto *lienzo = new Lienzo(vista);
    vista.mostrar(renglones);
    ControlEditor control;
    control.vista = &vista;
    SesionGuion sesion(QStringLiteral("archivo:/banco/guion.guion"));
    // An open script's session has the collaboration core loaded; here it is loaded before the
    // first PDF as well, or the title page's texts would load it inside the PDF's figures.
    NucleoColaboracion::compartido();
    // The process's peak before its first PDF: libraries, core, script and editor.
    static const long picoAntes = [] {
        rusage uso {};
        getrusage(RUSAGE_SELF, &uso);
        return uso.ru_maxrss;
    }();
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
    // Peak resident memory of the whole process (kB), script and editor included; run one
    // benchmark per process (--benchmark_filter) to read it for that script alone.
    estado.counters["pico_kB"] = double(uso.ru_maxrss);
    // `pico_kB` less this is what the PDFs added at their height: the writer's own memory.
    estado.counters["pico_antes_kB"] = double(picoAntes);
}

} // namespace

// The yardstick (about 120 pages). Goal: under 200 ms.
static void pdfGuion120(benchmark::State &estado)
{
    pdfGuion(estado, guion120());
}
BENCHMARK(pdfGuion120)->Unit(benchmark::kMillisecond);

// The long script of the tests (about 190 pages).
static void pdfGuion230(benchmark::State &estado)
{
    pdfGuion(estado, guion230());
}
BENCHMARK(pdfGuion230)->Unit(benchmark::kMillisecond);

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
