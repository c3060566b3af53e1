#include "Guion120.h"
#include "notas/MarcasRevision.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QJsonObject>

#include <benchmark/benchmark.h>

// The revision marks after a repagination of the yardstick script with 300 changed lines: the
// comparison with the base and the placement of the marks on the laid-out text, as the editor
// does after every pagination while a revision set is on. Goal: under 10 ms.
static void marcasDe300Cambios(benchmark::State &estado)
{
    const QList<Renglon> &originales = guion120();
    if (originales.size() < 300) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    QList<QJsonObject> base;
    for (const Renglon &renglon : originales)
        base.append({{"id", renglon.id}, {"tipo", renglon.tipo}, {"texto", renglon.texto()}});
    QList<Renglon> actuales = originales;
    const qsizetype paso = actuales.size() / 300;
    for (qsizetype i = 0, cambiadas = 0; cambiadas < 300; i += paso, ++cambiadas)
        actuales[i].tramos = {Tramo {actuales[i].texto() + QStringLiteral(" y algo más"), {}}};

    VistaGuion vista;
    vista.mostrar(actuales);
    vista.repaginar();
    vista.disposicion()->asegurar();
    qsizetype marcas = 0;
    for (auto _ : estado) {
        const QList<RevisionGuion::Marca> lista
            = RevisionGuion::marcasDe(vista, RevisionGuion::tramos(base, actuales));
        marcas = lista.size();
        benchmark::DoNotOptimize(lista);
    }
    estado.counters["renglones"] = double(actuales.size());
    estado.counters["marcas"] = double(marcas);
}
BENCHMARK(marcasDe300Cambios)->Unit(benchmark::kMillisecond);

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
