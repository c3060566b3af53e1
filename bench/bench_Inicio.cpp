#include "inicio/Cuadricula.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A library of `cuantos` scripts: cloud ones with dates and roles, local ones, a few untitled.
QList<GuionResumen> biblioteca(int cuantos)
{
    QList<GuionResumen> guiones;
    guiones.reserve(cuantos);
    for (int i = 0; i < cuantos; ++i) {
        GuionResumen guion;
        guion.id = i % 3 == 0 ? QStringLiteral("archivo:/guiones/%1.guion").arg(i)
                              : QStringLiteral("g%1").arg(i);
        guion.titulo = i % 50 == 0 ? QString() : QStringLiteral("Guion número %1").arg(i);
        guion.rol = i % 7 == 0 ? QStringLiteral("lector") : QStringLiteral("propietario");
        guion.actualizado = QStringLiteral("2026-03-04T05:06:07Z");
        guiones.append(guion);
    }
    return guiones;
}

} // namespace

// Setting a grid of 2,000 scripts and painting it the first time, as the home window does when
// it shows a section. Only the cards in view are built ("tarjetas" counts them). Goal: under
// 50 ms.
static void cuadriculaDeDosMil(benchmark::State &estado)
{
    const QList<GuionResumen> guiones = biblioteca(2000);
    QImage lienzo(QSize(1180, 820), QImage::Format_ARGB32_Premultiplied);
    int construidas = 0;
    for (auto _ : estado) {
        Cuadricula cuadricula;
        cuadricula.resize(lienzo.size());
        cuadricula.setGuiones(guiones, {}, true);
        cuadricula.render(&lienzo);
        construidas = cuadricula.tarjetasConstruidas();
    }
    estado.counters["tarjetas"] = double(construidas);
}
BENCHMARK(cuadriculaDeDosMil)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The library and sync engine read the user's settings and data: keep them apart.
    QTemporaryDir casa;
    qputenv("XDG_DATA_HOME", casa.filePath(QStringLiteral("datos")).toUtf8());
    qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral("config")).toUtf8());
    QApplication aplicacion(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TavorlineBanco"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_Inicio"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
