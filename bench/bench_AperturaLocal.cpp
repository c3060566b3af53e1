// Opening a local ".guion" of the yardstick script in an editor window until the pages show it:
// the file read, the core document seeded and opened, the session's lines, the text view built
// and laid out, the first pagination and the paint that follows it. The path is the real one: an
// `EditorNativo` for the file's "archivo:" code, shown on the offscreen platform.
#include "AperturaEditor.h"
#include "aplicacion/Areas.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void abrirGuion120Local(benchmark::State &estado)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("El faro.guion"));
    const QByteArray bytes = guion120Local();
    int hojas = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        // Closing a window writes its script back; each opening starts from the same bytes.
        escribirGuion(ruta, bytes);
        estado.ResumeTiming();

        auto editor = std::make_unique<EditorNativo>(QStringLiteral("archivo:") + ruta);
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(900, 1000);
        editor->show();
        const bool abierto = esperarHojas(*editor);
        hojas = editor->control().hojas;

        estado.PauseTiming();
        if (!abierto) {
            estado.SkipWithError("el guion no se abrió");
            return;
        }
        editor.reset();
        estado.ResumeTiming();
    }
    estado.counters["hojas"] = hojas;
    estado.counters["kB"] = double(bytes.size()) / 1000;
}

} // namespace

BENCHMARK(abrirGuion120Local)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv)
{
    return ejecutarBancosDeApertura(argc, argv, QStringLiteral("bench_AperturaLocal"));
}
