#include "produccion/ReportesDatos.h"
#include "reportes/ReporteDocumento.h"

#include "ProduccionPrueba.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// The twelve reports of the yardstick production (the feature-length script scheduled over 24
// days, 40 cast members) built and drawn to PDF, one by one and as the combined document of the
// reports list; the goal is under 3 s for all twelve together.

namespace {

const ReportesDatos &datos()
{
    static const ReportesDatos valor = [] {
        const ProduccionPrueba p = ProduccionPrueba::grande();
        QHash<QString, qint64> octavos;
        for (const FilaEscena &f : p.filas)
            octavos.insert(f.id, f.octavos);
        return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, octavos), p.filas,
                             p.catalogo, p.colores, p.titulo);
    }();
    return valor;
}

double picoMb()
{
    rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

void BM_LosDoceReportes(benchmark::State &estado)
{
    const ReportesDatos &d = datos();
    qint64 bytes = 0;
    for (auto _ : estado) {
        for (Reporte reporte : Reportes::todos()) {
            const QByteArray pdf
                = PdfReporte::crear(Reportes::documento(reporte, d, std::nullopt, true));
            bytes += pdf.size();
            benchmark::DoNotOptimize(pdf.constData());
        }
    }
    estado.counters["bytes por pasada"] = double(bytes) / double(estado.iterations());
    estado.counters["pico MB"] = picoMb();
}
BENCHMARK(BM_LosDoceReportes)->Unit(benchmark::kMillisecond);

void BM_Reporte(benchmark::State &estado)
{
    const Reporte reporte = Reportes::todos().at(estado.range(0));
    const ReportesDatos &d = datos();
    estado.SetLabel(Reportes::rawValue(reporte).toStdString());
    for (auto _ : estado) {
        const QByteArray pdf
            = PdfReporte::crear(Reportes::documento(reporte, d, std::nullopt, true));
        benchmark::DoNotOptimize(pdf.constData());
    }
    estado.counters["pico MB"] = picoMb();
}
BENCHMARK(BM_Reporte)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

void BM_TodosEnUnDocumento(benchmark::State &estado)
{
    const ReportesDatos &d = datos();
    for (auto _ : estado) {
        const QByteArray pdf = PdfReporte::crear(Reportes::documentoTodos(d));
        benchmark::DoNotOptimize(pdf.constData());
    }
    estado.counters["pico MB"] = picoMb();
}
BENCHMARK(BM_TodosEnUnDocumento)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The PDF writer lays text out with the platform's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
