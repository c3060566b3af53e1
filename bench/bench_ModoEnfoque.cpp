#include "Guion120.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// The text view with the yardstick script, dimming all but the caret's scene, the dimming hook
// installed as the editor installs it and counting its calls.
struct VistaAtenuada
{
    VistaGuion vista;
    int refrescos = 0;

    VistaAtenuada()
    {
        QObject::connect(&vista, &VistaGuion::atenuadoPedido, [this](bool todo) {
            ++refrescos;
            vista.refrescarAtenuado(todo);
        });
        vista.mostrar(guion120());
        vista.ponerAtenuarEnfoque(QStringLiteral("escena"));
        vista.disposicion()->asegurar();
    }

    // The start of the `n`-th scene heading from the top.
    int encabezado(int n) const
    {
        int vistos = 0;
        for (QTextBlock bloque = vista.documento()->begin(); bloque.isValid();
             bloque = bloque.next()) {
            if (EstiloGuion::textoDe(bloque.blockFormat(), EstiloGuion::renglonTipo)
                    == QLatin1String("scene_heading")
                && vistos++ == n)
                return bloque.position();
        }
        return 0;
    }

    void moverA(int posicion)
    {
        QTextCursor cursor(vista.documento());
        cursor.setPosition(posicion);
        vista.ponerCursor(cursor);
        vista.disposicion()->asegurar();
    }
};

} // namespace

// Moving the caret to another scene with "escena" dimming: the old and the new scene are laid
// out again. Goal: under 16 ms.
static void moverAOtraEscena(benchmark::State &estado)
{
    if (guion120().isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaAtenuada atenuada;
    const int una = atenuada.encabezado(10) + 1;
    const int otra = atenuada.encabezado(60) + 1;
    bool ida = true;
    for (auto _ : estado) {
        atenuada.moverA(ida ? otra : una);
        ida = !ida;
    }
    estado.counters["refrescos"] = double(atenuada.refrescos);
}
BENCHMARK(moverAOtraEscena)->Unit(benchmark::kMillisecond);

// Moving the caret within one paragraph asks for no refresh at all (the counter stays 0).
static void moverDentroDelParrafo(benchmark::State &estado)
{
    if (guion120().isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaAtenuada atenuada;
    const int inicio = atenuada.encabezado(30);
    atenuada.moverA(inicio);
    atenuada.refrescos = 0;
    bool ida = true;
    for (auto _ : estado) {
        atenuada.moverA(inicio + (ida ? 3 : 1));
        ida = !ida;
    }
    estado.counters["refrescos"] = double(atenuada.refrescos);
}
BENCHMARK(moverDentroDelParrafo)->Unit(benchmark::kMicrosecond);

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
