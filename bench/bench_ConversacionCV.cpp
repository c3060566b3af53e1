#include "consultor/ConversacionCV.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"

#include <QApplication>
#include <QJsonArray>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An answer of about 3 kB: paragraphs with scene references, a short list and some emphasis.
QString respuesta(int n)
{
    QString texto;
    for (int parrafo = 0; parrafo < 9; ++parrafo) {
        texto += u"La escena avanza con un **conflicto** claro y la protagonista duda antes de "
                 u"hablar, como en [[esc. %1]], mientras el *ritmo* se sostiene. "_s.arg(
                     (n + parrafo) % 110 + 1);
        texto += u"Conviene revisar qué quiere cada personaje y qué le cuesta conseguirlo; "
                 u"la tensión crece cuando [[escena %1]] devuelve el problema a casa.\n\n"_s.arg(
                     (n * 3 + parrafo) % 110 + 1);
        if (parrafo % 2 == 0)
            texto += u"- Un punto que conviene revisar.\n1. Un paso de la reescritura.\n\n"_s;
    }
    return texto;
}

// 200 messages: 100 questions and their answers, the last one `ultima` ("listo" or "pendiente").
QJsonObject registro(const QString &ultima = u"listo"_s)
{
    QJsonArray mensajes;
    for (int i = 0; i < 100; ++i) {
        const QString fecha = u"2026-03-01T10:%1:00Z"_s.arg(i % 60, 2, 10, QChar(u'0'));
        mensajes.append(QJsonObject {{"id", 2 * i + 1},
                                     {"rol", "usuario"},
                                     {"estado", "listo"},
                                     {"contenido", u"¿Qué le falta a la escena %1?"_s.arg(i + 1)},
                                     {"fecha", fecha}});
        const bool esUltima = i == 99;
        mensajes.append(
            QJsonObject {{"id", 2 * i + 2},
                         {"rol", "corvalis"},
                         {"estado", esUltima ? ultima : u"listo"_s},
                         {"contenido", esUltima && ultima != u"listo" ? QString() : respuesta(i)},
                         {"fecha", fecha}});
    }
    return QJsonObject {{"consentido", true}, {"mensajes", mensajes}};
}

// The panel's column: the timeline 400 wide in a window 700 tall.
struct Ventana
{
    QTemporaryDir carpeta;
    std::unique_ptr<SesionGuion> sesion;
    Corvalis cv;
    AccionesEditor acciones;
    QWidget marco;

    Ventana()
    {
        sesion = std::make_unique<SesionGuion>(u"archivo:"_s + carpeta.filePath(u"g.fountain"_s));
        marco.resize(400, 700);
    }
};

void asentar()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Making the timeline of a loaded 200-message record and showing it at its end. Goal: under
// 300 ms.
static void primeraVista(benchmark::State &estado)
{
    Ventana ventana;
    ventana.cv.cv = registro();
    for (auto _ : estado) {
        auto *vista
            = new ConversacionCV(ventana.cv, *ventana.sesion, ventana.acciones, &ventana.marco);
        vista->resize(ventana.marco.size());
        ventana.marco.show();
        vista->show();
        asentar();
        benchmark::DoNotOptimize(vista->verticalScrollBar()->value());
        estado.PauseTiming();
        delete vista;
        asentar();
        estado.ResumeTiming();
    }
    estado.counters["bytesPorRespuesta"] = double(respuesta(1).toUtf8().size());
}
BENCHMARK(primeraVista)->Unit(benchmark::kMillisecond);

// One streamed piece of the answer being written at the end of that record: its row and the
// scroll to the end. Goal: under 4 ms.
static void piezaEnVivo(benchmark::State &estado)
{
    Ventana ventana;
    ventana.cv.cv = registro(u"pendiente"_s);
    auto *vista = new ConversacionCV(ventana.cv, *ventana.sesion, ventana.acciones, &ventana.marco);
    vista->resize(ventana.marco.size());
    ventana.marco.show();
    asentar();
    // The answer comes in pieces of about 24 characters, as the service sends them; at its end
    // it starts over.
    const QString entera = respuesta(100);
    QString texto;
    qint64 seq = 0;
    qsizetype desde = 0;
    for (auto _ : estado) {
        if (desde >= entera.size()) {
            estado.PauseTiming();
            texto.clear();
            desde = 0;
            ventana.cv.vivo = Corvalis::Vivos {};
            estado.ResumeTiming();
        }
        texto += entera.mid(desde, 24);
        desde += 24;
        ventana.cv.vivo = Corvalis::Vivos {{200, Corvalis::Vivo {texto, ++seq}}};
        benchmark::DoNotOptimize(vista->verticalScrollBar()->value());
    }
    estado.counters["caracteres"] = double(entera.size());
}
BENCHMARK(piezaEnVivo)->Unit(benchmark::kMicrosecond);

// The reload that turns the last answer "listo": one rebuild of the 200-message timeline, the
// finished answer's row made afresh. Goal: under 30 ms.
static void recargaConLista(benchmark::State &estado)
{
    Ventana ventana;
    const QJsonObject pendiente = registro(u"pendiente"_s);
    const QJsonObject lista = registro();
    ventana.cv.cv = pendiente;
    auto *vista = new ConversacionCV(ventana.cv, *ventana.sesion, ventana.acciones, &ventana.marco);
    vista->resize(ventana.marco.size());
    ventana.marco.show();
    asentar();
    for (auto _ : estado) {
        ventana.cv.cv = lista;
        asentar();
        benchmark::DoNotOptimize(vista->verticalScrollBar()->value());
        estado.PauseTiming();
        ventana.cv.cv = pendiente;
        asentar();
        estado.ResumeTiming();
    }
}
BENCHMARK(recargaConLista)->Unit(benchmark::kMillisecond);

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
