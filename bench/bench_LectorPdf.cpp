// Importing a PDF screenplay: the yardstick script typeset in Courier at 12 points on US Letter
// pages, as a writing program prints it, then read back into text runs (here, in C++) and
// classified into lines (the collaboration core).
#include "Guion120.h"
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorPdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

// Where each kind of line starts and how many characters fit on it, in points and Courier
// characters (7.2 points wide), as the usual screenplay page lays them out.
struct Sangria
{
    double x;
    int columnas;
};

Sangria sangria(const QString &tipo)
{
    if (tipo == u"character")
        return {252, 30};
    if (tipo == u"dialogue")
        return {180, 35};
    if (tipo == u"parenthetical")
        return {223, 25};
    if (tipo == u"transition")
        return {432, 15};
    return {108, 60};
}

QStringList partido(const QString &texto, int columnas)
{
    QStringList renglones;
    QString actual;
    for (const QString &palabra : texto.split(u' ', Qt::SkipEmptyParts)) {
        if (!actual.isEmpty() && actual.size() + 1 + palabra.size() > columnas) {
            renglones.append(actual);
            actual.clear();
        }
        actual += actual.isEmpty() ? palabra : u' ' + palabra;
    }
    if (!actual.isEmpty())
        renglones.append(actual);
    return renglones;
}

struct Pdf
{
    QByteArray bytes;
    int paginas = 0;
};

Pdf pdf120()
{
    constexpr double arriba = 60;
    constexpr double alto = 12;
    constexpr int lineasPorPagina = 59;
    Pdf resultado;
    QBuffer destino(&resultado.bytes);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setPageSize(QPageSize(QPageSize::Letter));
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    escritor.setResolution(72);
    QPainter pintor(&escritor);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(12);
    pintor.setFont(courier);
    int linea = 0;
    resultado.paginas = 1;
    const auto bajar = [&](int cuantas) {
        linea += cuantas;
        if (linea < lineasPorPagina)
            return;
        escritor.newPage();
        pintor.setFont(courier);
        ++resultado.paginas;
        linea = 0;
        pintor.drawText(QPointF(540, 36), QStringLiteral("%1.").arg(resultado.paginas));
    };
    for (const Renglon &renglon : guion120()) {
        const Sangria donde = sangria(renglon.tipo);
        const bool juntoAlAnterior
            = renglon.tipo == u"dialogue" || renglon.tipo == u"parenthetical";
        if (linea > 0 && !juntoAlAnterior)
            bajar(1);
        for (const QString &texto : partido(renglon.texto(), donde.columnas)) {
            pintor.drawText(QPointF(donde.x, arriba + linea * alto), texto);
            bajar(1);
        }
    }
    pintor.end();
    return resultado;
}

const Pdf &pdf()
{
    static const Pdf hecho = pdf120();
    return hecho;
}

// The text runs of every page, as JSON for the core: the part of the import that is C++.
void tramosPdf120(benchmark::State &estado)
{
    const Pdf &archivo = pdf();
    for (auto _ : estado)
        benchmark::DoNotOptimize(LectorPdf::paginas(archivo.bytes));
    estado.counters["paginas"] = archivo.paginas;
    estado.counters["kB"] = double(archivo.bytes.size()) / 1000;
}

// The whole import of the file: the runs, then the core's classification into lines.
void importarPdf120(benchmark::State &estado)
{
    const Pdf &archivo = pdf();
    NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
    qsizetype lineas = 0;
    for (auto _ : estado) {
        const std::optional<QByteArray> paginas = LectorPdf::paginas(archivo.bytes);
        if (!paginas) {
            estado.SkipWithError("el PDF generado no se pudo leer");
            return;
        }
        const NucleoColaboracion::ImportacionPdf importacion = nucleo.importarPdf(*paginas);
        lineas = importacion.elementos.count("\"tipo\"");
        benchmark::DoNotOptimize(importacion);
    }
    estado.counters["paginas"] = archivo.paginas;
    estado.counters["lineas"] = double(lineas);
}

} // namespace

BENCHMARK(tramosPdf120)->Unit(benchmark::kMillisecond);
BENCHMARK(importarPdf120)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The fonts of the page come from the platform's font database.
    QGuiApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
