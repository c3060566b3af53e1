#include "consultor/BuscarCV.h"
#include "consultor/ConversacionCV.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// About 3 kB of an answer about the script.
QString contenido(int i)
{
    QString texto;
    while (texto.size() < 3000)
        texto += QStringLiteral("La escena %1 avanza con un conflicto claro; la protagonista duda "
                                "antes de hablar y la acción se detiene en el patio. ")
                     .arg(i);
    return texto;
}

// 200 messages of about 3 kB and a diagnosis of 40 findings.
QJsonObject registro()
{
    QJsonArray mensajes;
    for (int i = 0; i < 200; ++i)
        mensajes.append(QJsonObject {{"id", i + 1},
                                     {"rol", i % 2 == 0 ? "usuario" : "corvalis"},
                                     {"estado", "listo"},
                                     {"contenido", contenido(i)}});
    QJsonArray hallazgos;
    for (int i = 0; i < 40; ++i)
        hallazgos.append(QJsonObject {
            {"titulo", QStringLiteral("Hallazgo %1 sobre la acción").arg(i)},
            {"explicacion", u"La tensión del segundo acto decae cuando la escena se alarga."_s},
            {"pregunta", u"¿Qué quiere la protagonista en esta escena?"_s}});
    const QJsonObject diagnostico {
        {"id", 41},
        {"resultado",
         QJsonObject {{"resumen", u"Un guion con una escena central fuerte."_s},
                      {"estructura", QJsonObject {{"evidencia", u"La escena del patio."_s}}},
                      {"hallazgos", hallazgos}}}};
    return {{"mensajes", mensajes}, {"diagnostico", diagnostico}};
}

void asentar()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void teclear(QWidget *campo, int tecla, const QString &texto)
{
    QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(campo, &pulsada);
    QKeyEvent soltada(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(campo, &soltada);
}

} // namespace

// One keystroke in the search field over a long conversation, in the panel's column: the search
// text changes, the bar reads the occurrences for its count and arrows, and the timeline reads them
// for where to scroll and redraws what the search highlights, its posted work included. Each
// iteration is one key, a letter or a Backspace taking it away again. Goal: under 16 ms.
static void unaTeclaEnLaBusqueda(benchmark::State &estado)
{
    QTemporaryDir carpeta;
    SesionGuion sesion(u"archivo:"_s + carpeta.filePath(u"g.fountain"_s));
    Corvalis cv;
    cv.cv = registro();
    AccionesEditor acciones;
    QWidget columna;
    columna.resize(400, 760);
    auto *pila = new QVBoxLayout(&columna);
    auto *barra = new BuscarCV(cv, &columna);
    auto *conversacion = new ConversacionCV(cv, sesion, acciones, &columna);
    conversacion->usarCoincidencias([&cv] { return cv.coincidencias(); });
    pila->addWidget(barra);
    pila->addWidget(conversacion, 1);
    columna.show();
    cv.buscando = true;
    asentar();
    QLineEdit *campo = barra->campo();
    campo->setText(u"la escen"_s);
    bool borrar = false;
    for (auto _ : estado) {
        if (borrar)
            teclear(campo, Qt::Key_Backspace, QString());
        else
            teclear(campo, Qt::Key_A, u"a"_s);
        borrar = !borrar;
        asentar();
        benchmark::DoNotOptimize(barra->cuenta()->text());
    }
    cv.busqueda = u"escena"_s;
    estado.counters["coincidencias"] = double(cv.coincidencias().size());
}
BENCHMARK(unaTeclaEnLaBusqueda)->Unit(benchmark::kMillisecond);

// The occurrences alone, computed afresh (a new search each time).
static void coincidenciasSinCache(benchmark::State &estado)
{
    Corvalis cv;
    cv.cv = registro();
    cv.buscando = true;
    bool otra = false;
    for (auto _ : estado) {
        cv.busqueda = otra ? u"escena"_s : u"acción"_s;
        otra = !otra;
        benchmark::DoNotOptimize(cv.coincidencias());
    }
}
BENCHMARK(coincidenciasSinCache)->Unit(benchmark::kMillisecond);

// The first search after a new record arrives: every block folded again, then searched.
static void conUnRegistroNuevo(benchmark::State &estado)
{
    Corvalis cv;
    const QJsonObject uno = registro();
    QJsonObject otro = uno;
    otro.insert("otra", true);
    cv.buscando = true;
    cv.busqueda = u"escena"_s;
    bool cual = false;
    for (auto _ : estado) {
        cv.cv = cual ? uno : otro;
        cual = !cual;
        benchmark::DoNotOptimize(cv.coincidencias());
    }
}
BENCHMARK(conUnRegistroNuevo)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
