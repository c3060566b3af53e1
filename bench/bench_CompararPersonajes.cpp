// The presence comparison of five characters over the yardstick: the collaboration core's
// strips, scenes together and findings for the scene rows of the paginated text. The window
// computes it on opening the comparison, on every switch and on every refresh while it is
// shown. Goal: under 30 ms.
#include "AperturaEditor.h"
#include "aplicacion/Areas.h"
#include "colaboracion/NucleoColaboracion.h"
#include "personajes/VistaPersonajes.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void compararCincoEnGuion120(benchmark::State &estado)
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
    ventana.refrescar();
    EstadoPersonajes &e = ventana.estado();
    QStringList elegidos;
    for (const Personaje &p : e.lista.mid(0, 5))
        elegidos.append(p.nombre);
    QJsonArray filas;
    for (const QJsonObject &fila : e.filas)
        filas.append(fila);
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    const std::optional<int> documento = editor.sesion().documento();
    if (!nucleo || !documento || elegidos.size() < 5) {
        estado.SkipWithError("sin núcleo o sin cinco personajes");
        return;
    }
    QJsonObject datos;
    for (auto _ : estado) {
        datos = nucleo->compararPersonajes(*documento, filas, elegidos, QStringLiteral("dos"),
                                           std::nullopt, false);
        benchmark::DoNotOptimize(datos);
    }
    estado.counters["franjas"] = double(datos.value(u"carriles").toArray().size());
    estado.counters["escenas"] = double(filas.size());
}

} // namespace

BENCHMARK(compararCincoEnGuion120)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return ejecutarBancosDeApertura(argc, argv, QStringLiteral("bench_CompararPersonajes"));
}
