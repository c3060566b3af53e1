// What the saves of a long script cost the main thread, through the real session and the real
// collaboration core: the offline copy of a cloud script (written once a second while changes
// come), the automatic save and the user's save (Ctrl+S) of a cloud script on the stand-in
// service, and the same two of a local script's file. Each row times only what runs on the main
// thread before it is free again: a write handed to the writer's thread, the service's request in
// flight and its answer are waited for outside the timing. Each row runs on a script of the line
// count its name ends with, a scene heading every eight lines, one line changed before each save.
// Goal: no save holds the main thread over 16 ms at 20,000 lines.

#include "EntornoSesion.h"
#include "GuionLargoBanco.h"
#include "Tareas.h"

#include "almacen/GuardadoLocal.h"
#include "colaboracion/NucleoColaboracion.h"

#if __has_include("almacen/EscrituraEnOrden.h")
#include "almacen/CopiaLocal.h"
#include "almacen/EscrituraEnOrden.h"
#define DRAVELIN_ESCRITURA_EN_ORDEN 1
#endif

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

// Reaches the session's timer-driven copy write, which nothing public starts at once.
class BancoGuardado
{
public:
    static void escribirCopia(SesionGuion &sesion) { sesion.escribirCopia(); }
};

namespace {

std::unique_ptr<EntornoSesion> elEntorno;

EntornoSesion &entorno()
{
    return entornoDeBanco(elEntorno, "bench_GuardadoVentana");
}

QJsonArray guion(int lineas)
{
    return guionDeLineas(lineas);
}

template<class Condicion>
bool esperar(Condicion listo)
{
    return esperarEventos(listo, 120000);
}

// A session of a script of `lineas` lines: a cloud one of the stand-in service, or a local file
// written from it.
struct Guion
{
    std::unique_ptr<SesionGuion> sesion;
    int lineas = 0;
    bool cambio = false;

    Guion(int n, bool local)
        : lineas(n)
    {
        EntornoSesion &e = entorno();
        const QString codigo
            = e.servicio
                  .gancho("POST", "guiones",
                          QJsonObject {
                              {"dueno", e.ana.id}, {"titulo", "Banco"}, {"contenido", guion(n)}})
                  .toObject()
                  .value("codigo")
                  .toString();
        sesion = EntornoSesion::abrir(codigo);
        if (!local)
            return;
        const QString archivo = GuardadoLocal::nuevo(QString(), QStringLiteral("Banco %1").arg(n));
        const QByteArray texto = sesion->exportar(QStringLiteral("guion"), true);
        sesion->cerrar();
        QFile salida(archivo.mid(QStringLiteral("archivo:").size()));
        if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate) || salida.write(texto) < 0)
            qFatal("No se pudo escribir el guion local");
        salida.close();
        sesion = std::make_unique<SesionGuion>(archivo);
        Tareas::esperar(sesion->abrir());
        if (sesion->renglones().size() < n)
            qFatal("El guion local no se abrió entero");
    }
    ~Guion() { sesion->cerrar(); }

    // One line in the middle changed, handed to the core and sent, outside the timing.
    void cambiar()
    {
        cambio = !cambio;
        const QList<Renglon> renglones = sesion->renglones();
        const qsizetype indice = lineas / 2 + 1;
        const QString texto = renglones.at(indice).texto();
        sesion->editar(
            EntornoSesion::conTexto(renglones, indice, cambio ? texto + u'x' : texto.chopped(1)));
        if (!esperar([&] { return EntornoSesion::quieta(*sesion); }))
            qFatal("La sesión no terminó de enviar");
    }

    // Until the writes handed to the writer's thread and the requests in flight have ended.
    void despues()
    {
#ifdef DRAVELIN_ESCRITURA_EN_ORDEN
        if (sesion->esLocal())
            EscrituraEnOrden::esperar(sesion->rutaLocal());
        else
            EscrituraEnOrden::esperar(CopiaLocal::carpeta() + u'/'
                                      + CopiaLocal::nombreArchivo(sesion->codigo()));
#endif
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

std::map<std::pair<int, bool>, std::unique_ptr<Guion>> abiertos;

Guion &guionDe(int lineas, bool local)
{
    std::unique_ptr<Guion> &g = abiertos[{lineas, local}];
    if (!g)
        g = std::make_unique<Guion>(lineas, local);
    return *g;
}

// Runs `guardar` once per iteration after a change; only the call itself is timed, the task it
// starts is then waited for outside the timing.
template<class Guardar>
void medir(benchmark::State &estado, bool local, Guardar guardar)
{
    Guion &g = guionDe(int(estado.range(0)), local);
    for (auto _ : estado) {
        estado.PauseTiming();
        g.cambiar();
        estado.ResumeTiming();
        std::optional<QCoro::Task<>> tarea = guardar(*g.sesion);
        estado.PauseTiming();
        if (tarea)
            Tareas::esperar(std::move(*tarea));
        g.despues();
        estado.ResumeTiming();
    }
}

} // namespace

// The offline copy's write as its timer runs it.
static void copiaSinConexion(benchmark::State &estado)
{
    medir(estado, false, [](SesionGuion &sesion) -> std::optional<QCoro::Task<>> {
        BancoGuardado::escribirCopia(sesion);
        return std::nullopt;
    });
}
BENCHMARK(copiaSinConexion)->Arg(2000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The automatic save of a cloud script as its timer runs it: the snapshot's request to the
// service.
static void guardadoAutomatico(benchmark::State &estado)
{
    medir(estado, false, [](SesionGuion &sesion) { return sesion.guardar(false); });
}
BENCHMARK(guardadoAutomatico)->Arg(2000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Ctrl+S in a cloud script: the queued updates sent, then the snapshot saved.
static void guardadoPedido(benchmark::State &estado)
{
    medir(estado, false, [](SesionGuion &sesion) { return sesion.volcar(); });
}
BENCHMARK(guardadoPedido)->Arg(2000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The automatic save of a local script as its timer runs it: the file written.
static void guardadoAutomaticoLocal(benchmark::State &estado)
{
    medir(estado, true, [](SesionGuion &sesion) { return sesion.guardar(false); });
}
BENCHMARK(guardadoAutomaticoLocal)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// Ctrl+S in a local script.
static void guardadoPedidoLocal(benchmark::State &estado)
{
    medir(estado, true, [](SesionGuion &sesion) { return sesion.volcar(); });
}
BENCHMARK(guardadoPedidoLocal)->Arg(2000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    abiertos.clear();
    elEntorno.reset();
    return 0;
}
