#include "Guion120.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// The caret at the end of a line in the middle of the script.
void enMedio(VistaGuion &vista)
{
    QTextCursor cursor(vista.documento()->findBlockByNumber(vista.documento()->blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    vista.ponerCursor(cursor);
}

} // namespace

// Paginating the freshly shown script: every paragraph gets its adjustment. Reported for
// reference.
static void paginarGuion120(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaGuion vista;
    int hojas = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        vista.mostrar(renglones);
        vista.disposicion()->asegurar();
        estado.ResumeTiming();
        hojas = vista.repaginar();
    }
    estado.counters["hojas"] = hojas;
    // The same text without sheet breaks, in sheets' worth of text area, for comparison.
    vista.mostrar(renglones);
    estado.counters["hojas_corridas"] = vista.disposicion()->alto() / 648;
}
BENCHMARK(paginarGuion120)->Unit(benchmark::kMillisecond);

// Repaginating after one keystroke in the middle of the paginated script. The keys alternate
// between Enter and Backspace, so each one adds or removes a paragraph and moves every sheet
// break below it, the costly case. Goal: under 30 ms.
static void repaginarTrasUnaTecla(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaGuion vista;
    vista.mostrar(renglones);
    int hojas = vista.repaginar();
    enMedio(vista);
    bool partido = false;
    for (auto _ : estado) {
        estado.PauseTiming();
        if (partido)
            vista.borrar(QTextCursor::PreviousCharacter);
        else
            vista.insertarParrafo();
        partido = !partido;
        estado.ResumeTiming();
        hojas = vista.repaginar();
    }
    estado.counters["hojas"] = hojas;
}
BENCHMARK(repaginarTrasUnaTecla)->Unit(benchmark::kMillisecond);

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
