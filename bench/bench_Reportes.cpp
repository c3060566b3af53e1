#include "produccion/ReportesDatos.h"
#include "reportes/ReporteDocumento.h"

#include "ProduccionPrueba.h"

#include <QGuiApplication>
#include <QJsonArray>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>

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

// The same production with every element name replaced by `largo` of its key.
ReportesDatos conNombres(const std::function<QString(const QString &)> &largo)
{
    ProduccionPrueba p = ProduccionPrueba::grande();
    for (QJsonObject &registro : p.catalogo)
        registro.insert(QStringLiteral("nombre"), largo(registro.value(u"id").toString()));
    for (Renglon &linea : p.renglones) {
        QJsonArray elementos;
        for (const QJsonValue &valor : linea.resto.value(u"elementosDesglose").toArray()) {
            QJsonObject elemento = valor.toObject();
            elemento.insert(QStringLiteral("texto"),
                            largo(elemento.value(u"catalogoId").toString()));
            elementos.append(elemento);
        }
        if (!elementos.isEmpty())
            linea.resto.insert(QStringLiteral("elementosDesglose"), elementos);
    }
    QHash<QString, qint64> octavos;
    for (const FilaEscena &f : p.filas)
        octavos.insert(f.id, f.octavos);
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, octavos), p.filas,
                         p.catalogo, p.colores, p.titulo);
}

// Every element name 100,000 characters long and without a break, as a collaborator can paste
// it: each report must still come out in seconds, the names cut.
const ReportesDatos &datosNombresLargos()
{
    static const ReportesDatos valor = conNombres([](const QString &clave) -> QString {
        return clave + QString(100000 - clave.size(), u'x');
    });
    return valor;
}

// Every element name 100,000 characters of words: each report must come out in under 5 s, every
// cell laying out no more than it shows.
const ReportesDatos &datosNombresDePalabras()
{
    static const ReportesDatos valor = conNombres([](const QString &clave) -> QString {
        QString nombre = clave;
        while (nombre.size() < 100000)
            nombre += QStringLiteral(" palabra");
        return nombre.first(100000);
    });
    return valor;
}

void medirReporte(benchmark::State &estado, const ReportesDatos &d)
{
    const Reporte reporte = Reportes::todos().at(estado.range(0));
    estado.SetLabel(Reportes::rawValue(reporte).toStdString());
    qint64 bytes = 0;
    for (auto _ : estado) {
        const QByteArray pdf
            = PdfReporte::crear(Reportes::documento(reporte, d, std::nullopt, true));
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    estado.counters["bytes"] = double(bytes);
    estado.counters["pico MB"] = picoMb();
}

void BM_ReporteNombresLargos(benchmark::State &estado)
{
    medirReporte(estado, datosNombresLargos());
}
BENCHMARK(BM_ReporteNombresLargos)->DenseRange(0, 11)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReporteNombresDePalabras(benchmark::State &estado)
{
    medirReporte(estado, datosNombresDePalabras());
}
BENCHMARK(BM_ReporteNombresDePalabras)
    ->DenseRange(0, 11)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
