// The record of steps of a script turned from the earlier layout (the tests' ten-line script of
// that layout), under floods: what each of two writers spends merging them one update at a time,
// and what a later opening of the script spends.
//
// - inundacionDeEntradas/<n>/<base>: n entries of the record that are no step (each an id that is
//   not its change's hash), one per update, based on 0 (base 0) or on the script's first step
//   (base 1).
// - cadenaDePasos/<n>: an earlier version's writer types n characters, one per update; both
//   writers merge each, and each writer's own update on top, so the record holds a chain of n + 1
//   valid steps.
//
// - fusionesDeNotas/<n>: n notes of the record ("~" keys, never a step), one per update: what
//   merging a small update into the turned script costs anyway, the floor of the rows above.
//
// Each runs once per figure: "escritorA" and "escritorB" are each writer's seconds of merging in
// all, "apertura" the seconds of opening the script's state afterwards.
#include "colaboracion/NucleoColaboracion.h"

#include "ActualizacionesForjadas.h"
#include "EscritorDeActualizacion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The embedded core, or the bundle that DRAVELIN_NUCLEO_BANCO names (another version of
// colaboracion.js, to set the figures of two versions side by side).
NucleoColaboracion &nucleo()
{
    static NucleoColaboracion *elegido = []() -> NucleoColaboracion * {
        const QString ruta = qEnvironmentVariable("DRAVELIN_NUCLEO_BANCO");
        if (ruta.isEmpty())
            return &NucleoColaboracion::compartidoOError();
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly))
            qFatal("No se pudo leer %s", qPrintable(ruta));
        return new NucleoColaboracion(archivo.readAll(), ruta);
    }();
    return *elegido;
}

const QJsonObject &guionAnterior()
{
    static const QJsonObject datos = [] {
        QFile archivo(
            QStringLiteral(DRAVELIN_DATOS_PRUEBA "/colaboracion/anterior/diez-lineas.json"));
        if (!archivo.open(QIODevice::ReadOnly))
            qFatal("No se pudo leer %s", qPrintable(archivo.fileName()));
        return QJsonDocument::fromJson(archivo.readAll()).object();
    }();
    return datos;
}

QString estadoAnterior()
{
    return guionAnterior().value("estado").toString();
}

QString actualizacionAnterior(const QString &nombre)
{
    return guionAnterior()
        .value("actualizaciones")
        .toObject()
        .value(nombre)
        .toObject()
        .value("actualizacion")
        .toString();
}

// Merges `actualizacion` into `documento` and takes what the merge made it write, counting the
// time in `segundos`.
QString fusionar(int documento, const QString &actualizacion, double &segundos)
{
    QElapsedTimer reloj;
    reloj.start();
    nucleo().aplicar(documento, actualizacion);
    const QString propias = nucleo().propiasPendientes(documento).value_or(QString());
    segundos += double(reloj.nsecsElapsed()) / 1e9;
    return propias;
}

double abrirYCerrar(const QString &estado)
{
    QElapsedTimer reloj;
    reloj.start();
    const int documento = nucleo().abrir(estado, QStringList());
    nucleo().propiasPendientes(documento);
    const double segundos = double(reloj.nsecsElapsed()) / 1e9;
    nucleo().cerrar(documento);
    return segundos;
}

void inundacionDeEntradas(benchmark::State &estado)
{
    const auto cuantas = int(estado.range(0));
    const bool enElPaso = estado.range(1) != 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        const int a = nucleo().abrir(estadoAnterior(), QStringList());
        const QString paso = nucleo().propiasPendientes(a).value_or(QString());
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        // The update that turned the script names its step's markers first (the highest client):
        // the step's id, plus the offset of a writer's markers.
        const double base = enElPaso ? double(primerStruct(paso)[0] - (quint64(1) << 32)) : 0;
        const double forjador = 987654;
        QStringList entradas;
        for (int i = 0; i < cuantas; ++i) {
            const double id = std::ldexp(1.0, 52) + 1 + i;
            entradas.append(
                entradaFalsa(forjador, id, base, deflar(textoAlComienzo(id, "FALSO")), quint64(i)));
        }
        estado.ResumeTiming();
        double segundosA = 0;
        double segundosB = 0;
        for (const QString &entrada : entradas) {
            fusionar(a, entrada, segundosA);
            fusionar(b, entrada, segundosB);
        }
        const double apertura = abrirYCerrar(nucleo().estado(b));
        estado.counters["escritorA"] = segundosA;
        estado.counters["escritorB"] = segundosB;
        estado.counters["apertura"] = apertura;
        if (nucleo().contenido(a).contains("FALSO"))
            estado.SkipWithError("Una entrada falsa cambió el guion");
        nucleo().cerrar(a);
        nucleo().cerrar(b);
    }
}

void fusionesDeNotas(benchmark::State &estado)
{
    const auto cuantas = int(estado.range(0));
    for (auto _ : estado) {
        estado.PauseTiming();
        const int a = nucleo().abrir(estadoAnterior(), QStringList());
        nucleo().propiasPendientes(a);
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        QStringList notas;
        for (int i = 0; i < cuantas; ++i) {
            notas.append(
                QString::fromLatin1(actualizacionDeUnStruct(
                                        987654, 8 | 32, "migraciones", "~" + QByteArray::number(i),
                                        [](Codificador &c) {
                                            c.numero(1);
                                            c.valorNumero(1);
                                        },
                                        quint64(i))
                                        .toBase64()));
        }
        estado.ResumeTiming();
        double segundosA = 0;
        double segundosB = 0;
        for (const QString &nota : notas) {
            fusionar(a, nota, segundosA);
            fusionar(b, nota, segundosB);
        }
        estado.counters["escritorA"] = segundosA;
        estado.counters["escritorB"] = segundosB;
        estado.counters["apertura"] = abrirYCerrar(nucleo().estado(b));
        nucleo().cerrar(a);
        nucleo().cerrar(b);
    }
}

void cadenaDePasos(benchmark::State &estado)
{
    const auto cuantos = int(estado.range(0));
    const LugarDeTecleo lugar = LugarDeTecleo::de(actualizacionAnterior("escribir-vieja"));
    const quint64 escritorAnterior = 3141592;
    for (auto _ : estado) {
        estado.PauseTiming();
        const int a = nucleo().abrir(estadoAnterior(), QStringList());
        nucleo().propiasPendientes(a);
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        nucleo().propiasPendientes(b);
        estado.ResumeTiming();
        double segundosA = 0;
        double segundosB = 0;
        for (int i = 0; i < cuantos; ++i) {
            const QString tecleo = lugar.tecleo(escritorAnterior, quint64(i), "x");
            const QString deA = fusionar(a, tecleo, segundosA);
            const QString deB = fusionar(b, tecleo, segundosB);
            if (!deA.isEmpty())
                fusionar(b, deA, segundosB);
            if (!deB.isEmpty())
                fusionar(a, deB, segundosA);
        }
        const double apertura = abrirYCerrar(nucleo().estado(a));
        estado.counters["escritorA"] = segundosA;
        estado.counters["escritorB"] = segundosB;
        estado.counters["apertura"] = apertura;
        const QByteArray escrito = QByteArray("l6a ").append(QByteArray(cuantos, 'x'));
        if (!nucleo().contenido(a).contains(escrito)
            || nucleo().contenido(b) != nucleo().contenido(a))
            estado.SkipWithError("Lo tecleado no llegó igual a los dos");
        nucleo().cerrar(a);
        nucleo().cerrar(b);
    }
}

} // namespace

BENCHMARK(inundacionDeEntradas)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(fusionesDeNotas)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(cadenaDePasos)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
