// Importing a PDF of the yardstick script: the text runs of every page (LectorPdf) and the
// collaboration core's classification of those runs into lines. The PDF is drawn once in the
// set-up, in the usual layout (Courier 12 at 6 lines to the inch, 54 lines a page, action at
// 1.5 in, dialogue at 2.5 in, parentheticals at 3.1 in, cues at 3.7 in, transitions against the
// right margin, scene numbers in both margins); the yardstick gives about 120 pages.
// Goal: runs and classification together under 120 ms.
#include "Guion120.h"

#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorPdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

// A Courier character is 0.6 of the font size wide: 12 × 0.6 = 7.2 points. Used to align
// transitions on the right.
constexpr double avance = 7.2;
constexpr int lineasPorPagina = 54;

struct Forma
{
    // Points from the left edge of the page, as the margins are zero and the resolution of 72
    // makes one unit a point: 108 is 1.5 in.
    double x;
    int ancho; // characters per line
};

Forma formaDe(const QString &tipo)
{
    if (tipo == QLatin1String("character"))
        return {266, 38};
    if (tipo == QLatin1String("parenthetical"))
        return {223, 25};
    if (tipo == QLatin1String("dialogue"))
        return {180, 35};
    return {108, 61};
}

// Fills each line greedily. With a width of 10, "Ana cruza la calle" gives "Ana cruza" and "la
// calle", because 9 + 1 + 2 passes 10. A word longer than the width stays whole on a line of its
// own, and blank text gives no lines.
QStringList partir(const QString &texto, int ancho)
{
    QStringList lineas;
    QString actual;
    for (const QString &palabra : texto.split(u' ', Qt::SkipEmptyParts)) {
        if (!actual.isEmpty() && actual.size() + 1 + palabra.size() > ancho) {
            lineas.append(actual);
            actual.clear();
        }
        actual += (actual.isEmpty() ? QString() : QStringLiteral(" ")) + palabra;
    }
    if (!actual.isEmpty())
        lineas.append(actual);
    return lineas;
}

const QByteArray &pdfGuion120()
{
    // Drawn on the first call and kept, so a benchmark that asks for it before its loop leaves the
    // drawing out of its time.
    static const QByteArray bytes = [] {
        QByteArray pdf;
        QBuffer destino(&pdf);
        destino.open(QIODevice::WriteOnly);
        QPdfWriter escritor(&destino);
        escritor.setPageSize(QPageSize(QPageSize::Letter));
        escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
        escritor.setResolution(72);
        QPainter pintor(&escritor);
        QFont fuente(QStringLiteral("Courier New"));
        fuente.setPixelSize(12);
        pintor.setFont(fuente);
        int linea = 0;
        int escena = 0;
        // `linea` is the next free row. The page turns only when another line arrives, so a full
        // last page is not followed by a blank one. Baselines run from 84 to 84 + 12 × 53 = 720.
        const auto escribir = [&](double x, const QString &texto) {
            if (linea >= lineasPorPagina) {
                escritor.newPage();
                linea = 0;
            }
            pintor.drawText(QPointF(x, 84 + 12 * linea), texto);
            ++linea;
        };
        QString anterior;
        for (const QJsonValue &valor : LectorFountain::leer(guion120Bytes())) {
            const QString tipo = valor[QStringLiteral("tipo")].toString();
            const QString texto = valor[QStringLiteral("texto")].toString();
            const bool enBloque
                = tipo == QLatin1String("dialogue") || tipo == QLatin1String("parenthetical");
            // The blank row is counted, not drawn. It can take `linea` from 54 to 55, so
            // `escribir` has to test with >=; the new page then starts at row 0 without the blank.
            if (!enBloque && !anterior.isEmpty() && linea > 0)
                ++linea;
            anterior = tipo;
            if (tipo == QLatin1String("scene_heading")) {
                const QString numero = QString::number(++escena);
                escribir(108, texto.toUpper());
                // `escribir` has already moved on, so `linea - 1` is the heading's own row, even
                // when it has just turned the page. Drawing directly keeps the numbers from using
                // up rows.
                pintor.drawText(QPointF(72, 84 + 12 * (linea - 1)), numero);
                pintor.drawText(QPointF(549, 84 + 12 * (linea - 1)), numero);
                continue;
            }
            if (tipo == QLatin1String("transition")) {
                // The text ends at 540 points (7.5 in): the 7 characters of "CUT TO:" start at 540
                // - 50.4 = 489.6.
                escribir(540 - avance * texto.size(), texto);
                continue;
            }
            const Forma forma = formaDe(tipo);
            for (const QString &trozo : partir(texto, forma.ancho))
                escribir(forma.x, trozo);
        }
        // Completes the PDF in the buffer, which has to happen before the bytes are returned.
        pintor.end();
        return pdf;
    }();
    return bytes;
}

const QByteArray &paginasGuion120()
{
    // A failed reading becomes empty bytes, which the page counter shows as 0.
    static const QByteArray json = LectorPdf::paginas(pdfGuion120()).value_or(QByteArray());
    return json;
}

void tramosDelPdf(benchmark::State &estado)
{
    const QByteArray &pdf = pdfGuion120();
    for (auto _ : estado)
        benchmark::DoNotOptimize(LectorPdf::paginas(pdf));
    estado.counters["paginas"] = double(QJsonDocument::fromJson(paginasGuion120()).array().size());
}
BENCHMARK(tramosDelPdf)->Unit(benchmark::kMillisecond);

void clasificacion(benchmark::State &estado)
{
    const QByteArray &paginas = paginasGuion120();
    qsizetype elementos = 0;
    for (auto _ : estado) {
        const NucleoColaboracion::ImportacionPdf importacion
            = NucleoColaboracion::compartidoOError().importarPdf(paginas);
        elementos = QJsonDocument::fromJson(importacion.elementos).array().size();
    }
    estado.counters["elementos"] = double(elementos);
}
BENCHMARK(clasificacion)->Unit(benchmark::kMillisecond);

// Runs both steps in each iteration, with only the PDF made beforehand: the figure to hold against
// the goal.
void importacionEntera(benchmark::State &estado)
{
    const QByteArray &pdf = pdfGuion120();
    for (auto _ : estado) {
        const std::optional<QByteArray> paginas = LectorPdf::paginas(pdf);
        benchmark::DoNotOptimize(NucleoColaboracion::compartidoOError().importarPdf(*paginas));
    }
}
BENCHMARK(importacionEntera)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts for the PDF need a GUI application; the offscreen platform serves.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
