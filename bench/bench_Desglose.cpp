#include "Guion120.h"
#include "produccion/Desglose.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QJsonArray>
#include <QTextBlock>

#include <benchmark/benchmark.h>

namespace {

// The yardstick broken down: each scene lists its speakers as cast and five props.
struct Desglosado
{
    QList<Renglon> renglones;
    QList<QJsonObject> catalogo;
};

const Desglosado &desglosado()
{
    static const Desglosado guion = [] {
        Desglosado d;
        d.renglones = guion120();
        qsizetype encabezado = -1;
        const auto agregar = [&d, &encabezado](const QString &categoria, const QString &nombre) {
            if (encabezado >= 0)
                Desglose::agregarPorNombre(categoria, nombre, encabezado, d.renglones, d.catalogo);
        };
        for (qsizetype i = 0; i < d.renglones.size(); ++i) {
            const Renglon &renglon = d.renglones.at(i);
            if (renglon.tipo == u"scene_heading") {
                encabezado = i;
                for (const char *prop : {"reloj", "llave", "mesa", "foto", "coche"})
                    agregar(QStringLiteral("Props"), QString::fromLatin1(prop));
            } else if (renglon.tipo == u"character") {
                const QString texto = renglon.texto();
                agregar(QStringLiteral("Reparto"), texto.left(texto.indexOf(u'(')).trimmed());
            }
        }
        return d;
    }();
    return guion;
}

bool sinGuion(benchmark::State &estado)
{
    if (!guion120().isEmpty())
        return false;
    estado.SkipWithError("No se puede leer guion120.fountain");
    return true;
}

} // namespace

// Every mark of the yardstick, as the editor computes them on each refresh of its text. Goal:
// under 2 ms.
static void marcasGuion120(benchmark::State &estado)
{
    if (sinGuion(estado))
        return;
    const QList<Renglon> &renglones = desglosado().renglones;
    qsizetype lineas = 0;
    for (auto _ : estado) {
        const Desglose::Marcas marcas = Desglose::marcas(renglones, Desglose::colores());
        lineas = marcas.size();
        benchmark::DoNotOptimize(marcas);
    }
    estado.counters["lineas"] = double(lineas);
}
BENCHMARK(marcasGuion120)->Unit(benchmark::kMicrosecond);

// The set list of the yardstick's headings.
static void setsGuion120(benchmark::State &estado)
{
    if (sinGuion(estado))
        return;
    const QList<Renglon> &renglones = desglosado().renglones;
    qsizetype sets = 0;
    for (auto _ : estado) {
        const QList<Desglose::Set> lista = Desglose::sets(renglones);
        sets = lista.size();
        benchmark::DoNotOptimize(lista);
    }
    estado.counters["sets"] = double(sets);
}
BENCHMARK(setsGuion120)->Unit(benchmark::kMicrosecond);

// The element rows of 110 scenes, as a report over the whole script asks for them.
static void porCategoria110(benchmark::State &estado)
{
    if (sinGuion(estado))
        return;
    const Desglosado &d = desglosado();
    QList<const Renglon *> encabezados;
    for (const Renglon &r : d.renglones) {
        if (r.tipo == u"scene_heading" && encabezados.size() < 110)
            encabezados.append(&r);
    }
    for (auto _ : estado) {
        for (const Renglon *encabezado : std::as_const(encabezados))
            benchmark::DoNotOptimize(Desglose::porCategoria(*encabezado, d.catalogo));
    }
    estado.counters["escenas"] = double(encabezados.size());
}
BENCHMARK(porCategoria110)->Unit(benchmark::kMicrosecond);

// One keystroke in the middle of the script with every mark of the yardstick on the view: the
// edit and the layout of what it moved. The marks are worked out again only when the session's
// lines catch up (`marcasGuion120`). Goal: under 3 ms.
static void escribirConMarcas(benchmark::State &estado)
{
    if (sinGuion(estado))
        return;
    const QList<Renglon> &renglones = desglosado().renglones;
    VistaGuion vista;
    vista.mostrar(renglones);
    vista.ponerMarcasDesglose(Desglose::marcas(renglones, Desglose::colores()));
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
    estado.counters["marcas"] = double(vista.marcasDesglose().size());
}
BENCHMARK(escribirConMarcas)->Unit(benchmark::kMicrosecond);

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
