/*
 * Times the day-out-of-days report stage by stage: rows for one group, rows for all groups, CSV
 * text, printable document and on-screen grid. The benchmarks share one lazily built production,
 * and each makes its own calendar from it before its loop, so neither cost is timed. `main`
 * creates the application object before running them, because the grid benchmark builds a widget.
 */
#include "impresion/PdfReporte.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/DayOutOfDays.h"
#include "reportes/DayOutOfDaysExportar.h"
#include "tiras/TablaDayOutOfDays.h"

#include "ProduccionDood.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

// The day-out-of-days chart of the yardstick shoot: 40 shooting days and 30 cast members. Goals:
// the cast's rows under 5 ms, all twenty groups under 40 ms, the cast's grid laid out and painted
// under 30 ms.

namespace {

const ProduccionDood &produccion()
{
    // Built on the first call and kept for the whole run, so repeated calls of a benchmark
    // function measure the same data.
    static const ProduccionDood p = ProduccionDood::larga(40, 30);
    return p;
}

CalendarioRodaje calendario()
{
    return CalendarioRodaje(produccion().renglones, produccion().configuracion, {});
}

void BM_Reparto(benchmark::State &estado)
{
    const CalendarioRodaje cal = calendario();
    for (auto _ : estado)
        benchmark::DoNotOptimize(DayOutOfDays::filas("Reparto", cal, produccion().catalogo, {}));
}
BENCHMARK(BM_Reparto)->Unit(benchmark::kMillisecond);

void BM_TodosLosGrupos(benchmark::State &estado)
{
    const CalendarioRodaje cal = calendario();
    // One iteration covers the full list of categories, so the reported time is their sum, not a
    // per-group figure.
    for (auto _ : estado)
        for (const DayOutOfDays::Categoria &categoria : DayOutOfDays::categorias())
            benchmark::DoNotOptimize(DayOutOfDays::filas(QString::fromUtf8(categoria.etiqueta), cal,
                                                         produccion().catalogo, {}));
}
BENCHMARK(BM_TodosLosGrupos)->Unit(benchmark::kMillisecond);

void BM_CsvDelReparto(benchmark::State &estado)
{
    const CalendarioRodaje cal = calendario();
    // Rows and columns are prepared ahead of the loop, leaving only the CSV text in the timing.
    const auto filas = DayOutOfDays::filas("Reparto", cal, produccion().catalogo, {});
    const auto columnas = DayOutOfDays::columnas(cal);
    for (auto _ : estado)
        benchmark::DoNotOptimize(DayOutOfDays::csv(filas, columnas));
}
BENCHMARK(BM_CsvDelReparto)->Unit(benchmark::kMillisecond);

void BM_DocumentoDelReparto(benchmark::State &estado)
{
    const CalendarioRodaje cal = calendario();
    for (auto _ : estado)
        benchmark::DoNotOptimize(
            DayOutOfDays::documento("Reparto", "Reparto", "Guion", cal, produccion().catalogo, {}));
}
BENCHMARK(BM_DocumentoDelReparto)->Unit(benchmark::kMillisecond);

void BM_RejillaDelReparto(benchmark::State &estado)
{
    const CalendarioRodaje cal = calendario();
    TablaDayOutOfDays tabla;
    tabla.resize(1000, 900);
    for (auto _ : estado) {
        // Recomputed inside the loop, so the reported time includes the rows as well as layout and
        // painting.
        const auto filas = DayOutOfDays::filas("Reparto", cal, produccion().catalogo, {});
        tabla.mostrar(filas, DayOutOfDays::columnas(cal));
        // Sized from the days block once the table has its data. The three blocks are drawn at the
        // same origin, one over another; the image is only a paint target.
        QImage imagen(tabla.bloqueDias()->size(), QImage::Format_ARGB32_Premultiplied);
        tabla.bloqueNombres()->render(&imagen);
        tabla.bloqueDias()->render(&imagen);
        tabla.bloqueTotales()->render(&imagen);
        benchmark::DoNotOptimize(imagen.constBits());
    }
}
BENCHMARK(BM_RejillaDelReparto)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the `QApplication` constructor, which picks the platform plugin; it replaces
    // any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
