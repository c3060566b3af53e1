// One refresh of the characters window over the yardstick in an editor window: the scene rows of
// the paginated text, the core's character report for them, the profile-field setup through the
// core's normaliser, and the list drawn again. The window refreshes this way whenever another
// writer's edit, a cast change or a setup change arrives. Goal: under 50 ms.
#include "AperturaEditor.h"
#include "aplicacion/Areas.h"
#include "personajes/VistaPersonajes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void refrescarGuion120(benchmark::State &estado)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("El faro.guion"));
    escribirGuion(ruta, guion120Local());
    EditorNativo editor(QStringLiteral("archivo:") + ruta);
    Areas::registrar(editor.control(), editor.sesion());
    editor.resize(900, 1000);
    editor.show();
    if (!esperarHojas(editor)) {
        estado.SkipWithError("el guion no se abrió");
        return;
    }
    VistaPersonajes ventana(editor.sesion(), editor.control(), &editor);
    for (auto _ : estado)
        ventana.refrescar();
    estado.counters["personajes"] = double(ventana.estado().lista.size());
    estado.counters["escenas"] = double(ventana.estado().filas.size());
}

} // namespace

BENCHMARK(refrescarGuion120)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return ejecutarBancosDeApertura(argc, argv, QStringLiteral("bench_RefrescoPersonajes"));
}
