// The statistics of the yardstick in an editor window: the scene rows of the paginated text, the
// core's statistics for them, and the typed model the tabs read, which the tabs build again on
// every redraw. Goals: the whole under 50 ms; the model alone under 1 ms.
#include "AperturaEditor.h"
#include "aplicacion/Areas.h"
#include "estadisticas/Estadisticas.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Abierto
{
    QTemporaryDir carpeta;
    std::unique_ptr<EditorNativo> editor;

    bool abrir()
    {
        const QString ruta = carpeta.filePath(QStringLiteral("El faro.guion"));
        escribirGuion(ruta, guion120Local());
        editor = std::make_unique<EditorNativo>(QStringLiteral("archivo:") + ruta);
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(900, 1000);
        editor->show();
        return esperarHojas(*editor);
    }
};

void filasNucleoYModelo(benchmark::State &estado)
{
    Abierto abierto;
    if (!abierto.abrir()) {
        estado.SkipWithError("el guion no se abrió");
        return;
    }
    ControlEditor &control = abierto.editor->control();
    qsizetype escenas = 0;
    for (auto _ : estado) {
        const std::optional<QJsonObject> datos = control.calcularEstadisticas();
        if (!datos) {
            estado.SkipWithError("el núcleo no dio estadísticas");
            return;
        }
        const Estadisticas e(*datos);
        escenas = e.filas.size();
        benchmark::DoNotOptimize(e.totalPalabras);
    }
    estado.counters["escenas"] = double(escenas);
}

void soloModelo(benchmark::State &estado)
{
    Abierto abierto;
    if (!abierto.abrir()) {
        estado.SkipWithError("el guion no se abrió");
        return;
    }
    const std::optional<QJsonObject> datos = abierto.editor->control().calcularEstadisticas();
    if (!datos) {
        estado.SkipWithError("el núcleo no dio estadísticas");
        return;
    }
    for (auto _ : estado) {
        const Estadisticas e(*datos);
        benchmark::DoNotOptimize(e.filas.size());
    }
    estado.counters["personajes"] = double(Estadisticas(*datos).personajes.size());
}

} // namespace

BENCHMARK(filasNucleoYModelo)->Unit(benchmark::kMillisecond);
BENCHMARK(soloModelo)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return ejecutarBancosDeApertura(argc, argv, QStringLiteral("bench_Estadisticas"));
}
