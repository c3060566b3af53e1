// The collaboration core on a 3,000-line document (the yardstick script's paragraphs, repeated):
// one edit of one line (at one place, and at two handed back together), one content read, the
// merge of another writer's one-line update, and opening (from a state, and from the lines as a
// local script opens).
#include "colaboracion/NucleoColaboracion.h"
#include "servicio/RegistrosServicio.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

constexpr int lineasDelDocumento = 3000;

NucleoColaboracion &nucleo()
{
    return NucleoColaboracion::compartidoOError();
}

QJsonArray documentoDePrueba()
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_BANCO "/guion120.fountain"));
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer guion120.fountain");
    QStringList parrafos;
    for (const QByteArray &linea : archivo.readAll().split('\n')) {
        if (!linea.trimmed().isEmpty())
            parrafos.append(QString::fromUtf8(linea.trimmed()));
    }
    static const QStringList tipos {"scene_heading", "action", "character", "dialogue"};
    QJsonArray lineas;
    for (int i = 0; i < lineasDelDocumento; ++i) {
        lineas.append(QJsonObject {{"id", QStringLiteral("l%1").arg(i, 5, 10, QLatin1Char('0'))},
                                   {"tipo", tipos.at(i % tipos.size())},
                                   {"texto", parrafos.at(i % parrafos.size())}});
    }
    return lineas;
}

QByteArray compacto(const QJsonArray &lista)
{
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

// The whole line list with one line's text changed, as the session sends it on each keystroke.
QByteArray conUnaLineaCambiada(QJsonArray lineas, int indice, const QString &agregado)
{
    QJsonObject linea = lineas.at(indice).toObject();
    linea.insert("texto", QString(linea.value("texto").toString() + agregado));
    lineas.replace(indice, linea);
    return compacto(lineas);
}

struct Documentos
{
    QJsonArray lineas = documentoDePrueba();
    QString estado = nucleo().semilla(compacto(lineas), "[]");
};

Documentos &documentos()
{
    static Documentos d;
    return d;
}

void editarUnaLinea(benchmark::State &estado)
{
    const int d = nucleo().abrir(documentos().estado, QStringList());
    const QByteArray a = conUnaLineaCambiada(documentos().lineas, 1500, QStringLiteral(" a"));
    const QByteArray b = conUnaLineaCambiada(documentos().lineas, 1500, QStringLiteral(" b"));
    nucleo().contenido(d);
    bool alterno = false;
    for (auto _ : estado) {
        alterno = !alterno;
        benchmark::DoNotOptimize(nucleo().editar(d, alterno ? a : b));
    }
    nucleo().cerrar(d);
}

// The same keystroke's hand-back when the line was changed at two places since the last one:
// a word typed inside the line and another at its end, given to the core as two typed stretches.
void editarUnaLineaEnDosSitios(benchmark::State &estado)
{
    const int d = nucleo().abrir(documentos().estado, QStringList());
    const QJsonObject linea = documentos().lineas.at(1500).toObject();
    const QString texto = linea.value("texto").toString();
    const qsizetype medio = texto.size() / 2;
    QByteArray versiones[2];
    ZonasEditadas zonas[2];
    for (int i = 0; i < 2; ++i) {
        const QString palabra = i == 0 ? QStringLiteral("uno ") : QStringLiteral("dos ");
        QJsonArray lineas = documentos().lineas;
        QJsonObject cambiada = linea;
        cambiada.insert(QStringLiteral("texto"),
                        QString(texto.left(medio) + palabra + texto.mid(medio) + u' ' + palabra));
        lineas.replace(1500, cambiada);
        versiones[i] = compacto(lineas);
        // From the other version, the two words replace the other two.
        const qsizetype fin = texto.size() + 1 + 2 * palabra.size();
        zonas[i] = {{"l01500",
                     ZonaEditada {{medio, medio + palabra.size(), palabra.size()},
                                  {fin - palabra.size(), fin, palabra.size()}}}};
    }
    nucleo().editar(d, versiones[1]);
    nucleo().contenido(d);
    int cual = 0;
    for (auto _ : estado) {
        cual = 1 - cual;
        benchmark::DoNotOptimize(nucleo().editar(d, versiones[cual], zonas[cual]));
    }
    nucleo().cerrar(d);
}

void contenidoTrasUnCambio(benchmark::State &estado)
{
    const int d = nucleo().abrir(documentos().estado, QStringList());
    const QByteArray a = conUnaLineaCambiada(documentos().lineas, 1500, QStringLiteral(" a"));
    const QByteArray b = conUnaLineaCambiada(documentos().lineas, 1500, QStringLiteral(" b"));
    bool alterno = false;
    for (auto _ : estado) {
        estado.PauseTiming();
        alterno = !alterno;
        nucleo().editar(d, alterno ? a : b);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(nucleo().contenido(d));
    }
    nucleo().cerrar(d);
}

void contenidoSinCambios(benchmark::State &estado)
{
    const int d = nucleo().abrir(documentos().estado, QStringList());
    for (auto _ : estado)
        benchmark::DoNotOptimize(nucleo().contenido(d));
    nucleo().cerrar(d);
}

void aplicarUnaLineaRemota(benchmark::State &estado)
{
    const int propio = nucleo().abrir(documentos().estado, QStringList());
    const int otro = nucleo().abrir(documentos().estado, QStringList());
    nucleo().contenido(propio);
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        const QByteArray lineas
            = conUnaLineaCambiada(documentos().lineas, 700, QStringLiteral(" %1").arg(++vuelta));
        const QString actualizacion = *nucleo().editar(otro, lineas);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(
            nucleo().aplicar(propio,
                             ActualizacionRemota {.id = 0,
                                                  .autorId = 2,
                                                  .rol = QStringLiteral("editor"),
                                                  .actualizacion = actualizacion}));
    }
    nucleo().cerrar(propio);
    nucleo().cerrar(otro);
}

void abrirElDocumento(benchmark::State &estado)
{
    for (auto _ : estado) {
        const int d = nucleo().abrir(documentos().estado, QStringList());
        benchmark::DoNotOptimize(nucleo().contenido(d));
        nucleo().cerrar(d);
    }
}

// A local script's opening: the lines seeded and opened, then read, by the two calls and by one.
void sembrarYAbrir(benchmark::State &estado)
{
    const QByteArray lineas = compacto(documentos().lineas);
    for (auto _ : estado) {
        const int d = nucleo().abrir(nucleo().semilla(lineas, "[]"), QStringList());
        benchmark::DoNotOptimize(nucleo().contenido(d));
        nucleo().cerrar(d);
    }
}

void abrirSemilla(benchmark::State &estado)
{
    const QByteArray lineas = compacto(documentos().lineas);
    for (auto _ : estado) {
        const int d = nucleo().abrirSemilla(lineas, "[]");
        benchmark::DoNotOptimize(nucleo().contenido(d));
        nucleo().cerrar(d);
    }
}

} // namespace

BENCHMARK(editarUnaLinea)->Unit(benchmark::kMillisecond);
BENCHMARK(editarUnaLineaEnDosSitios)->Unit(benchmark::kMillisecond);
BENCHMARK(contenidoTrasUnCambio)->Unit(benchmark::kMillisecond);
BENCHMARK(contenidoSinCambios)->Unit(benchmark::kMillisecond);
BENCHMARK(aplicarUnaLineaRemota)->Unit(benchmark::kMillisecond);
BENCHMARK(abrirElDocumento)->Unit(benchmark::kMillisecond);
BENCHMARK(sembrarYAbrir)->Unit(benchmark::kMillisecond);
BENCHMARK(abrirSemilla)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
