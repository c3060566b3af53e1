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
// - entradasSobreUnaCadena/<pasos>/<n>/<legibles>: after a chain of that many steps (made as in
//   cadenaDePasos, not timed), n entries that are no step, one per update, each based on a step
//   of the chain drawn at random: a three-byte change that does not inflate (legibles 0), or a
//   readable one that writes one character that is not its hash (legibles 1), which only the
//   replica of the step it names can tell.
// - aperturaAnterior/<lineas>: opening a script of that many lines written in the earlier layout
//   (the bundle DRAVELIN_NUCLEO_ANTERIOR names, an earlier core that scripts/nucleo_anterior.sh
//   builds, writes it), the turn included; skipped without one.
//
// Each runs once per figure: "escritorA" and "escritorB" are each writer's seconds of merging in
// all, "apertura" the seconds of opening the script's state afterwards.
#include "colaboracion/NucleoColaboracion.h"

#include "ActualizacionesForjadas.h"
#include "EscritorDeActualizacion.h"
#include "NucleoDeArchivo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The embedded core, or the bundle that DRAVELIN_NUCLEO_BANCO names (another version of
// colaboracion.js, to set the figures of two versions side by side).
NucleoColaboracion &nucleo()
{
    static NucleoColaboracion *elegido = [] {
        NucleoColaboracion *otro = nucleoDeArchivo("DRAVELIN_NUCLEO_BANCO");
        return otro != nullptr ? otro : &NucleoColaboracion::compartidoOError();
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

// A chain of `cuantos` steps typed by an earlier version's writer and merged by the writers `a`
// and `b` of the turned script, each merging the other's update on top, each writer's seconds of
// merging added to `segundosA` and `segundosB`: the ids of its steps.
QList<double> hacerCadena(int a, int b, int cuantos, double &segundosA, double &segundosB)
{
    const LugarDeTecleo lugar = LugarDeTecleo::de(actualizacionAnterior("escribir-vieja"));
    const quint64 escritorAnterior = 3141592;
    QList<double> pasos;
    for (int i = 0; i < cuantos; ++i) {
        const QString tecleo = lugar.tecleo(escritorAnterior, quint64(i), "x");
        const QString deA = fusionar(a, tecleo, segundosA);
        const QString deB = fusionar(b, tecleo, segundosB);
        if (!deA.isEmpty()) {
            fusionar(b, deA, segundosB);
            // The step's own structs come first: its id is the update's highest client.
            pasos.append(double(primerStruct(deA)[0]));
        }
        if (!deB.isEmpty())
            fusionar(a, deB, segundosA);
    }
    return pasos;
}

void cadenaDePasos(benchmark::State &estado)
{
    const auto cuantos = int(estado.range(0));
    for (auto _ : estado) {
        estado.PauseTiming();
        const int a = nucleo().abrir(estadoAnterior(), QStringList());
        nucleo().propiasPendientes(a);
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        nucleo().propiasPendientes(b);
        estado.ResumeTiming();
        double segundosA = 0;
        double segundosB = 0;
        hacerCadena(a, b, cuantos, segundosA, segundosB);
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

void entradasSobreUnaCadena(benchmark::State &estado)
{
    const auto largo = int(estado.range(0));
    const auto cuantas = int(estado.range(1));
    const bool legibles = estado.range(2) != 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        const int a = nucleo().abrir(estadoAnterior(), QStringList());
        nucleo().propiasPendientes(a);
        const int b = nucleo().abrir(nucleo().estado(a), QStringList());
        nucleo().propiasPendientes(b);
        double sinContar = 0;
        const QList<double> pasos = hacerCadena(a, b, largo, sinContar, sinContar);
        if (pasos.size() != largo) {
            estado.SkipWithError("La cadena no tiene un paso por tecla");
            break;
        }
        QRandomGenerator azar(20261226);
        QStringList entradas;
        for (int i = 0; i < cuantas; ++i) {
            const double id = std::ldexp(1.0, 52) + 7 + i;
            const double base = pasos.at(int(azar.bounded(int(pasos.size()))));
            const QByteArray cambio
                = legibles ? deflar(textoAlComienzo(id, "F")) : QByteArray("\x01\x02\x03", 3);
            entradas.append(entradaFalsa(987654, id, base, cambio, quint64(i)));
        }
        const QByteArray antes = nucleo().contenido(a);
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
        if (nucleo().contenido(a) != antes || nucleo().contenido(b) != antes)
            estado.SkipWithError("Una entrada falsa cambió el guion");
        nucleo().cerrar(a);
        nucleo().cerrar(b);
    }
}

// The earlier core that DRAVELIN_NUCLEO_ANTERIOR names, or none.
NucleoColaboracion *nucleoAnterior()
{
    static NucleoColaboracion *anterior = nucleoDeArchivo("DRAVELIN_NUCLEO_ANTERIOR");
    return anterior;
}

void aperturaAnterior(benchmark::State &estado)
{
    NucleoColaboracion *anterior = nucleoAnterior();
    if (anterior == nullptr) {
        estado.SkipWithError("DRAVELIN_NUCLEO_ANTERIOR no nombra ningún núcleo anterior "
                             "(scripts/nucleo_anterior.sh 0f36e02d lo construye)");
        return;
    }
    const auto lineas = int(estado.range(0));
    QJsonArray elementos;
    for (int i = 0; i < lineas; ++i) {
        elementos.append(QJsonObject {
            {"id", QStringLiteral("l%1").arg(i)},
            {"tipo", i % 5 == 0 ? "scene_heading" : "action"},
            {"texto",
             QStringLiteral("Línea %1 del guion, con unas cuantas palabras más para leer.")
                 .arg(i)}});
    }
    const QString guardado
        = anterior->semilla(QJsonDocument(elementos).toJson(QJsonDocument::Compact), "[]");
    for (auto _ : estado) {
        const int documento = nucleo().abrir(guardado, QStringList());
        benchmark::DoNotOptimize(nucleo().propiasPendientes(documento));
        estado.PauseTiming();
        if (QJsonDocument::fromJson(nucleo().contenido(documento))
                .object()
                .value("elementos")
                .toArray()
                .size()
            != lineas)
            estado.SkipWithError("El guion abierto no tiene todas sus líneas");
        nucleo().cerrar(documento);
        estado.ResumeTiming();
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
BENCHMARK(entradasSobreUnaCadena)
    ->Args({200, 400, 0})
    ->Args({200, 100, 1})
    ->Args({1000, 2000, 0})
    ->Args({1000, 200, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(aperturaAnterior)->Arg(2000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
