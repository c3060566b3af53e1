#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"

#include <QApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <time.h>

using namespace Qt::StringLiterals;

// The consultant's live stream as the window's thread receives it: each event applied to the
// streamed answers. A piece must cost the same whether it is the first of an answer or the
// twenty-thousandth, and so must the start of an answer whether it is the first or one of
// thousands that never finish. Each run reports the cost per event over the first and the last
// thousand events, and their ratio.

namespace {

constexpr int eventos = 20000;
constexpr int mil = 1000;

struct Consultor
{
    QTemporaryDir carpeta;
    std::unique_ptr<SesionGuion> sesion;
    Corvalis cv;

    Consultor()
    {
        sesion = std::make_unique<SesionGuion>(u"archivo:"_s + carpeta.filePath(u"g.fountain"_s));
        cv.sesion = sesion.get();
    }

    QJsonObject pieza(qint64 mensaje, qint64 seq, const QString &texto) const
    {
        return QJsonObject {{"guionId", sesion->codigo()},
                            {"mensajeId", mensaje},
                            {"tipo", "texto"},
                            {"seq", seq},
                            {"texto", texto}};
    }
};

// The thread's own processor time in microseconds: the machine's other work does not count.
double microsegundos()
{
    timespec ahora {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ahora);
    return double(ahora.tv_sec) * 1e6 + double(ahora.tv_nsec) / 1e3;
}

// Streams the events `evento(i)` for i in [0, eventos), timing the first and the last thousand.
template<typename Evento>
void medir(benchmark::State &estado, Consultor &consultor, Evento evento)
{
    // Made beforehand, so that only their application is timed.
    QList<QJsonObject> lista;
    lista.reserve(eventos);
    for (int i = 0; i < eventos; ++i)
        lista.append(evento(i));
    double primeros = 0;
    double ultimos = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        consultor.cv.vivo = Corvalis::Vivos {};
        estado.ResumeTiming();
        const double inicio = microsegundos();
        double finPrimeros = 0;
        double inicioUltimos = 0;
        for (int i = 0; i < eventos; ++i) {
            if (i == eventos - mil)
                inicioUltimos = microsegundos();
            consultor.cv.recibirEnVivo(lista.at(i));
            if (i == mil - 1)
                finPrimeros = microsegundos();
        }
        ultimos += (microsegundos() - inicioUltimos) / mil;
        primeros += (finPrimeros - inicio) / mil;
    }
    const double pasadas = double(estado.iterations());
    estado.counters["primeros_mil_us"] = primeros / pasadas;
    estado.counters["ultimos_mil_us"] = ultimos / pasadas;
    estado.counters["ultimos/primeros"] = ultimos / std::max(primeros, 1e-9);
}

} // namespace

// One answer of 20,000 pieces of 10 characters, which brings its text to 200,000 characters,
// the most a streamed answer holds.
static void piezasDeUnaRespuesta(benchmark::State &estado)
{
    Consultor consultor;
    const QString diez = u"Marta duda"_s;
    medir(estado, consultor, [&](int i) { return consultor.pieza(7, i + 1, diez); });
    estado.counters["caracteres"] = double(consultor.cv.vivo.value().value(7).texto.size());
}
BENCHMARK(piezasDeUnaRespuesta)->Unit(benchmark::kMillisecond);

// 20,000 answers started with one piece each and never finished.
static void respuestasSinTerminar(benchmark::State &estado)
{
    Consultor consultor;
    medir(estado, consultor, [&](int i) { return consultor.pieza(i + 1, 1, u"Marta"_s); });
    estado.counters["abiertas"] = double(consultor.cv.vivo.value().size());
}
BENCHMARK(respuestasSinTerminar)->Unit(benchmark::kMillisecond);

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
