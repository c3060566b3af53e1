/*
 * Builds one large table report in memory and times turning it into PDF bytes with Google
 * Benchmark. The document is made once, before the timed loop, so only PdfReporte::crear is
 * measured. Byte size, page count and peak memory are gathered after the loop and attached as
 * counters. main sets up an offscreen Qt application first, and the benchmark runs inside it.
 */
#include "impresion/PdfReporte.h"
#include "impresion/PdfReportePaginas.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// A stripboard-sized report: 3,000 one-line rows of 8 columns in 6-point text on landscape
// pages.
PdfReporte::Documento tablaGrande()
{
    PdfReporte::Documento documento;
    documento.tituloGuion = QStringLiteral("Guion de 120 páginas");
    documento.tituloReporte = QStringLiteral("Plan de rodaje");
    documento.horizontal = true;
    PdfReporte::Tabla tabla;
    tabla.tamano = 6;
    const QStringList titulos
        = {"Escena", "Set", "D/N", "Páginas", "Reparto", "Extras", "Locación", "Notas"};
    for (const QString &titulo : titulos)
        tabla.columnas.append(
            PdfReporte::Columna {titulo, titulo == u"Notas" ? 3.0 : 1.0, Qt::AlignLeft});
    for (int fila = 0; fila < 3000; ++fila) {
        PdfReporte::Fila nueva;
        nueva.celdas = {QString::number(fila + 1),
                        QStringLiteral("INT. CASA DE ANA"),
                        fila % 2 ? QStringLiteral("NOCHE") : QStringLiteral("DÍA"),
                        QStringLiteral("1 3/8"),
                        QStringLiteral("1, 4, 7"),
                        QString::number(fila % 12),
                        QStringLiteral("Calle Mayor 12"),
                        QStringLiteral("Lluvia y grúa")};
        // Rows 0, 10, 20 and so on get a background, 300 of the 3,000, so filled rows are part of
        // the load.
        if (fila % 10 == 0)
            nueva.fondo = QColor(255, 240, 200);
        tabla.filas.append(nueva);
    }
    documento.bloques = {tabla};
    return documento;
}

long picoDeMemoriaKb()
{
    // ru_maxrss is a high-water mark, in kilobytes on Linux, so it never drops during the process
    // and dividing by 1024 gives megabytes.
    rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

} // namespace

// Paginating and drawing the whole report; the process's peak resident memory is reported with
// it (it includes the application's libraries, about the same for every run).
static void informeDeTablaGrande(benchmark::State &estado)
{
    const PdfReporte::Documento documento = tablaGrande();
    qsizetype bytes = 0;
    for (auto _ : estado)
        bytes = PdfReporte::crear(documento).size();
    estado.counters["bytes"] = double(bytes);
    estado.counters["paginas"] = double(PdfReporte::Paginas::paginar(documento, 720, 520).size());
    estado.counters["pico_memoria_MB"] = double(picoDeMemoriaKb()) / 1024;
}
BENCHMARK(informeDeTablaGrande)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this must be set
    // before it; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
