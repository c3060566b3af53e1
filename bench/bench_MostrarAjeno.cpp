#include "lectores/LectorFountain.h"
#include "modelo/Renglon.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QFile>
#include <QJsonValue>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// The tests' long script (230 scenes), read once, each element's plain text standing in for its
// runs.
const QList<Renglon> &guion230()
{
    static const QList<Renglon> renglones = [] {
        QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/paginas/guion230.fountain"));
        QList<Renglon> lista;
        if (!archivo.open(QIODevice::ReadOnly))
            return lista;
        const auto sinHtml = [](const QString &) {
            return std::optional<QList<Tramo>>();
        };
        for (const QJsonValue &elemento : LectorFountain::leer(archivo.readAll()))
            lista.append(Renglon(elemento.toObject(), sinHtml));
        return lista;
    }();
    return renglones;
}

} // namespace

// Another writer's word arrives in the middle of a 230-scene script while the caret stands near
// its end: the text view shows the new lines and lays out what moved, as the editor's update pass
// does for every remote change. Each iteration shows one word added or taken away again. Goal:
// under 16 ms, one frame.
static void mostrarPalabraAjena(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion230();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion230.fountain");
        return;
    }
    QList<Renglon> conPalabra = renglones;
    const qsizetype medio = conPalabra.size() / 2;
    Renglon &cambiado = conPalabra[medio];
    cambiado.tramos.append(Tramo {QStringLiteral(" ajena"), {}});

    VistaGuion vista;
    vista.mostrar(renglones);
    vista.disposicion()->asegurar();
    QTextCursor cursor(vista.documento()->findBlockByNumber(vista.documento()->blockCount() - 3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    vista.ponerCursor(cursor);
    bool conElla = false;
    for (auto _ : estado) {
        conElla = !conElla;
        vista.mostrar(conElla ? conPalabra : renglones);
        vista.disposicion()->asegurar();
    }
    estado.counters["renglones"] = double(renglones.size());
}
BENCHMARK(mostrarPalabraAjena)->Unit(benchmark::kMillisecond);

// The same word, arriving in the paragraph where the caret stands (in its middle): the caret is
// followed through that paragraph's characters.
static void mostrarPalabraAjenaJuntoAlCaret(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion230();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion230.fountain");
        return;
    }
    QList<Renglon> conPalabra = renglones;
    const qsizetype medio = conPalabra.size() / 2;
    conPalabra[medio].tramos.append(Tramo {QStringLiteral(" ajena"), {}});

    VistaGuion vista;
    vista.mostrar(renglones);
    vista.disposicion()->asegurar();
    const QTextBlock bloque = vista.documento()->findBlockByNumber(int(medio));
    QTextCursor cursor(bloque);
    cursor.setPosition(bloque.position() + bloque.length() / 2);
    vista.ponerCursor(cursor);
    bool conElla = false;
    for (auto _ : estado) {
        conElla = !conElla;
        vista.mostrar(conElla ? conPalabra : renglones);
        vista.disposicion()->asegurar();
    }
    estado.counters["renglones"] = double(renglones.size());
}
BENCHMARK(mostrarPalabraAjenaJuntoAlCaret)->Unit(benchmark::kMillisecond);

// The whole script shown in a new text view and laid out, as opening it does: every paragraph
// comes in. For comparison with the word above.
static void mostrarGuionEntero(benchmark::State &estado)
{
    const QList<Renglon> &renglones = guion230();
    if (renglones.isEmpty()) {
        estado.SkipWithError("No se puede leer guion230.fountain");
        return;
    }
    for (auto _ : estado) {
        VistaGuion vista;
        vista.mostrar(renglones);
        vista.disposicion()->asegurar();
    }
    estado.counters["renglones"] = double(renglones.size());
}
BENCHMARK(mostrarGuionEntero)->Unit(benchmark::kMillisecond);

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
