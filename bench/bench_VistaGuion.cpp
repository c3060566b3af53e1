#include "Guion120.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/SugerenciasGuion.h"
#include "texto/VistaGuion.h"

#include "colaboracion/NucleoColaboracion.h"

#include <QApplication>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// Times showing `renglones` in a new text view and laying all of it out, as opening a script
// does. The view only changes the paragraphs that differ from what it shows, so showing the same
// lines again in one view would time a show where nothing changes: each round has a view of its
// own, made (with `preparar`) and let go outside the timing. The last round's layout height goes
// into the counters.
void mostrarEnVistaNueva(benchmark::State &estado, const QList<Renglon> &renglones,
                         const std::function<void(VistaGuion &)> &preparar = {})
{
    double alto = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        auto vista = std::make_unique<VistaGuion>();
        if (preparar)
            preparar(*vista);
        estado.ResumeTiming();
        vista->mostrar(renglones);
        vista->disposicion()->asegurar();
        estado.PauseTiming();
        alto = vista->disposicion()->alto();
        vista.reset();
        estado.ResumeTiming();
    }
    estado.counters["renglones"] = double(renglones.size());
    estado.counters["alto_pt"] = alto;
}

} // namespace

// Showing the whole script in a text view and laying all of it out, as opening a script does.
// Goal: under 100 ms.
static void mostrarGuion120(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    mostrarEnVistaNueva(estado, renglones);
}
BENCHMARK(mostrarGuion120)->Unit(benchmark::kMillisecond);

// The same with a proposal on every tenth line (a few words added to it), each shown with its
// difference marked by the collaboration core. Goal: under 100 ms.
static void mostrarGuion120ConPropuestas(benchmark::State &estado)
{
    QList<Renglon> renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    if (!NucleoColaboracion::compartido()) {
        estado.SkipWithError("No se pudo cargar el núcleo");
        return;
    }
    int propuestas = 0;
    for (qsizetype i = 0; i < renglones.size(); i += 10) {
        Renglon &renglon = renglones[i];
        const QString texto = renglon.texto();
        const QString propuesto = texto.left(texto.size() / 2) + QStringLiteral(" y algo más")
            + texto.mid(texto.size() / 2);
        renglon.resto.insert(QStringLiteral("propuesta"),
                             QJsonObject {{QStringLiteral("id"), Renglon::nuevoId()},
                                          {QStringLiteral("tipo"), QStringLiteral("cambio")},
                                          {QStringLiteral("texto"), propuesto}});
        ++propuestas;
    }
    mostrarEnVistaNueva(estado, renglones, &SugerenciasGuion::instalar);
    estado.counters["propuestas"] = propuestas;
}
BENCHMARK(mostrarGuion120ConPropuestas)->Unit(benchmark::kMillisecond);

// One keystroke in the middle of the script: the edit, and the layout of what it moved.
static void escribirEnMedio(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaGuion vista;
    vista.mostrar(renglones);
    vista.disposicion()->asegurar();
    QTextCursor cursor(vista.documento()->findBlockByNumber(vista.documento()->blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    vista.ponerCursor(cursor);
    for (auto _ : estado) {
        vista.insertarTexto(QStringLiteral("x"));
        vista.disposicion()->asegurar();
        vista.borrar(QTextCursor::PreviousCharacter);
        vista.disposicion()->asegurar();
    }
}
BENCHMARK(escribirEnMedio)->Unit(benchmark::kMicrosecond);

// One keystroke in a character cue near the end of the script, and its deletion, each with the
// autocompletion it evaluates (the names remembered from the whole text). Goal: under 3 ms.
static void escribirEnPersonaje(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion120();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion120.fountain");
        return;
    }
    VistaGuion vista;
    vista.mostrar(renglones);
    vista.disposicion()->asegurar();
    QTextBlock cue = vista.documento()->lastBlock();
    while (cue.isValid()
           && cue.blockFormat().property(EstiloGuion::renglonTipo).toString()
               != QLatin1String("character"))
        cue = cue.previous();
    if (!cue.isValid()) {
        estado.SkipWithError("El guion no tiene personajes");
        return;
    }
    QTextCursor cursor(cue);
    cursor.movePosition(QTextCursor::EndOfBlock);
    vista.ponerCursor(cursor);
    for (auto _ : estado) {
        vista.escribir(vista.cursor(), QStringLiteral("A"));
        vista.disposicion()->asegurar();
        vista.borrar(QTextCursor::PreviousCharacter);
        vista.disposicion()->asegurar();
    }
}
BENCHMARK(escribirEnPersonaje)->Unit(benchmark::kMicrosecond);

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
