// The sun diagram card redrawn as its hour slider moves: the day's curve and its scale, the 289
// five-minute samples of the chart with their golden and blue stretches, the sun, the shadow
// figure and the texts, all painted at twice the card's size as on a high-density screen. The
// card is never shown, so it asks for no weather. The goal is under 4 ms a redraw.
#include "locaciones/VistaDiagramaSolar.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QSlider>

#include <benchmark/benchmark.h>

static void redibujarDiagramaSolar(benchmark::State &estado)
{
    // A summer day in Madrid: the longest chart span of the year at that latitude.
    VistaDiagramaSolar tarjeta(40.4168, -3.7038, QStringLiteral("2024-06-21"), 9.0, true);
    tarjeta.resize(460, 560);
    tarjeta.layout()->activate();
    auto *deslizador = tarjeta.findChild<QSlider *>(QStringLiteral("horaDiagramaSolar"));
    if (!deslizador) {
        estado.SkipWithError("La tarjeta no tiene deslizador");
        return;
    }
    QImage imagen(tarjeta.size() * 2, QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(2);
    // The card paints its whole rectangle but the rounded corners, which stay as they were.
    imagen.fill(Qt::transparent);
    int cuarto = 0;
    for (auto _ : estado) {
        deslizador->setValue(cuarto);
        cuarto = (cuarto + 1) % 97;
        QPainter pintor(&imagen);
        tarjeta.render(&pintor);
        pintor.end();
        benchmark::DoNotOptimize(imagen.constBits());
    }
}
BENCHMARK(redibujarDiagramaSolar)->Unit(benchmark::kMillisecond);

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
