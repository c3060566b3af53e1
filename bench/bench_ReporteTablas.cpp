/*
 * Times the building of report tables and their conversion to CSV, without drawing a PDF. One
 * benchmark goes through the whole list of reports and writes CSV for those that have a table; the
 * other times a single report's table, chosen by index. Both read the same shared production data.
 */
#include "produccion/ReportesDatos.h"
#include "reportes/CsvReporte.h"
#include "reportes/ReporteTablas.h"

#include "ProduccionPrueba.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Every report's table and its CSV for the yardstick production (the feature-length script
// scheduled over 24 days); the goal is under 100 ms for all of them together.

namespace {

const ReportesDatos &datos()
{
    // The first call builds the data, and both benchmarks make it before their loops, so that cost
    // stays out of the timings.
    static const ReportesDatos valor = [] {
        const ProduccionPrueba p = ProduccionPrueba::grande();
        return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, {}), p.filas,
                             p.catalogo, p.colores, p.titulo);
    }();
    return valor;
}

void BM_TodasLasTablasYSusCsv(benchmark::State &estado)
{
    const ReportesDatos &d = datos();
    qint64 bytes = 0;
    for (auto _ : estado) {
        for (Reporte reporte : Reportes::todos()) {
            if (const std::optional<PdfReporte::Tabla> tabla = Reportes::tabla(reporte, d)) {
                const QByteArray csv = CsvReporte::bytes(*tabla);
                bytes += csv.size();
                benchmark::DoNotOptimize(csv.constData());
            }
        }
    }
    // The sum runs over all passes: 3 passes of 40,000 bytes give 120,000 and report 40,000.
    estado.counters["bytes por pasada"] = double(bytes) / double(estado.iterations());
}
BENCHMARK(BM_TodasLasTablasYSusCsv)->Unit(benchmark::kMillisecond);

void BM_Tabla(benchmark::State &estado)
{
    const Reporte reporte = Reportes::todos().at(estado.range(0));
    const ReportesDatos &d = datos();
    estado.SetLabel(Reportes::rawValue(reporte).toStdString());
    for (auto _ : estado)
        benchmark::DoNotOptimize(Reportes::tabla(reporte, d));
}
// Both ends are included, so indexes 0 to 11 make twelve runs; a thirteenth report would need a
// higher bound.
BENCHMARK(BM_Tabla)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
