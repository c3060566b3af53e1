// The collaboration core on a 3,000-line document (the yardstick script's paragraphs, repeated):
// one edit of one line (at one place, and at two handed back together), one content read, the
// merge of another writer's one-line update, and opening (from a state, and from the lines as a
// local script opens). Then the cost of a long history of lines split and joined again on a
// 200-line script (opening it, one own edit, undoing a join, merging another writer's Enter there
// and a word another writer typed into a line this writer joined), and edits of many lines at
// once: 10,000 lines replaced in one edit, and 20,000 imported into a new script.
#include "colaboracion/NucleoColaboracion.h"
#include "servicio/RegistrosServicio.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int lineasDelDocumento = 3000;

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

const QStringList &parrafosDePrueba()
{
    static const QStringList parrafos = [] {
        QFile archivo(QStringLiteral(DRAVELIN_DATOS_BANCO "/guion120.fountain"));
        if (!archivo.open(QIODevice::ReadOnly))
            qFatal("No se pudo leer guion120.fountain");
        QStringList leidos;
        for (const QByteArray &linea : archivo.readAll().split('\n')) {
            if (!linea.trimmed().isEmpty())
                leidos.append(QString::fromUtf8(linea.trimmed()));
        }
        return leidos;
    }();
    return parrafos;
}

// `cuantas` lines of the yardstick script's paragraphs, their ids "<prefijo>00000" on.
QJsonArray documentoDePrueba(int cuantas = lineasDelDocumento, const QString &prefijo = "l",
                             int primerParrafo = 0)
{
    static const QStringList tipos {"scene_heading", "action", "character", "dialogue"};
    const QStringList &parrafos = parrafosDePrueba();
    QJsonArray lineas;
    for (int i = 0; i < cuantas; ++i) {
        lineas.append(QJsonObject {
            {"id", QStringLiteral("%1%2").arg(prefijo).arg(i, 5, 10, QLatin1Char('0'))},
            {"tipo", tipos.at(i % tipos.size())},
            {"texto", parrafos.at((primerParrafo + i) % parrafos.size())}});
    }
    return lineas;
}

// An update of another writer, as the service hands it on.
ActualizacionRemota remota(const QString &actualizacion)
{
    return ActualizacionRemota {
        .id = 0, .autorId = 2, .rol = QStringLiteral("editor"), .actualizacion = actualizacion};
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
        benchmark::DoNotOptimize(nucleo().aplicar(propio, remota(actualizacion)));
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

// ---- a long history of lines split and joined again

// The line list after Enter inside line `indice` (between its words, the `palabra`-th space
// from its middle on): the tail goes to the new line `nueva`. Empty when the line has no space.
std::optional<QJsonArray> conEnter(QJsonArray lineas, int indice, int palabra, const QString &nueva)
{
    QJsonObject linea = lineas.at(indice).toObject();
    const QString texto = linea.value("texto").toString();
    const QList<qsizetype> espacios = [&texto] {
        QList<qsizetype> lugares;
        for (qsizetype i = 0; i < texto.size(); ++i) {
            if (texto.at(i) == u' ')
                lugares.append(i);
        }
        return lugares;
    }();
    if (espacios.isEmpty())
        return std::nullopt;
    const qsizetype corte = espacios.at((espacios.size() / 2 + palabra) % espacios.size()) + 1;
    QJsonObject cola = linea;
    cola.insert("id", nueva);
    cola.insert("texto", texto.mid(corte));
    linea.insert("texto", texto.left(corte));
    lineas.replace(indice, linea);
    lineas.insert(indice + 1, cola);
    return lineas;
}

// A 200-line script after `ediciones` edits of one writer, every other one Enter inside a line
// and the next one joining the new line back (Backspace at its start): its state, and its lines.
struct Historia
{
    QString estado;
    QJsonArray lineas;
};

const Historia &historia(int ediciones)
{
    static std::map<int, Historia> hechas;
    if (const auto hecha = hechas.find(ediciones); hecha != hechas.end())
        return hecha->second;
    const QJsonArray inicio = documentoDePrueba(200);
    const int d = nucleo().abrir(nucleo().semilla(compacto(inicio), "[]"), QStringList());
    for (int k = 0; 2 * k < ediciones; ++k) {
        const int indice = (k * 37) % inicio.size();
        const std::optional<QJsonArray> partida
            = conEnter(inicio, indice, k, QStringLiteral("n%1").arg(k));
        if (!partida)
            continue;
        nucleo().editar(d, compacto(*partida));
        nucleo().editar(d, compacto(inicio));
    }
    Historia hecha {nucleo().estado(d), inicio};
    nucleo().cerrar(d);
    return hechas.emplace(ediciones, std::move(hecha)).first->second;
}

void abrirTrasEnterYUnion(benchmark::State &estado)
{
    const Historia &h = historia(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        const int d = nucleo().abrir(h.estado, QStringList());
        benchmark::DoNotOptimize(nucleo().contenido(d));
        nucleo().cerrar(d);
    }
}

// One own edit after the history: Enter inside a line and the join that takes it back, in turn,
// each timed as one edit.
void editarTrasEnterYUnion(benchmark::State &estado)
{
    const Historia &h = historia(static_cast<int>(estado.range(0)));
    const int d = nucleo().abrir(h.estado, QStringList());
    nucleo().contenido(d);
    int linea = 120;
    while (!conEnter(h.lineas, linea, 0, QStringLiteral("x")))
        ++linea;
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const QByteArray lineas = vuelta % 2 == 1
            ? compacto(*conEnter(h.lineas, linea, vuelta, QStringLiteral("propia%1").arg(vuelta)))
            : compacto(h.lineas);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(nucleo().editar(d, lineas));
    }
    nucleo().cerrar(d);
}

// Undoing a join after the history: the joined line comes back with its text. Before each undo
// (untimed) a line is split and joined again; after it the line is joined once more.
void deshacerUnionTrasEnterYUnion(benchmark::State &estado)
{
    const Historia &h = historia(static_cast<int>(estado.range(0)));
    const int d = nucleo().abrir(h.estado, QStringList());
    nucleo().contenido(d);
    int linea = 80;
    while (!conEnter(h.lineas, linea, 0, QStringLiteral("x")))
        ++linea;
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        nucleo().editar(
            d,
            compacto(*conEnter(h.lineas, linea, vuelta, QStringLiteral("deshecha%1").arg(vuelta))));
        nucleo().editar(d, compacto(h.lineas));
        estado.ResumeTiming();
        benchmark::DoNotOptimize(nucleo().deshacer(d));
        estado.PauseTiming();
        nucleo().editar(d, compacto(h.lineas));
        estado.ResumeTiming();
    }
    nucleo().cerrar(d);
}

// Another writer splits a line and, before it learns that this writer joined it back, types a
// word at the start of the line it split off; the document merges that word, which goes into the
// joined line. Everything else (the split, the join, bringing the other writer level) is untimed.
void fusionarPalabraEnLineaUnidaTrasEnterYUnion(benchmark::State &estado)
{
    const Historia &h = historia(static_cast<int>(estado.range(0)));
    const int propio = nucleo().abrir(h.estado, QStringList());
    const int otro = nucleo().abrir(h.estado, QStringList());
    nucleo().contenido(propio);
    int linea = 60;
    while (!conEnter(h.lineas, linea, 0, QStringLiteral("x")))
        ++linea;
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const QString nueva = QStringLiteral("ajena%1").arg(vuelta);
        QJsonArray partida = *conEnter(h.lineas, linea, vuelta, nueva);
        nucleo().aplicar(propio, remota(*nucleo().editar(otro, compacto(partida))));
        const QString union_ = *nucleo().editar(propio, compacto(h.lineas));
        QJsonObject cola = partida.at(linea + 1).toObject();
        cola.insert("texto",
                    QStringLiteral("palabra%1 %2").arg(vuelta).arg(cola.value("texto").toString()));
        partida.replace(linea + 1, cola);
        const QString palabra = *nucleo().editar(otro, compacto(partida));
        estado.ResumeTiming();
        benchmark::DoNotOptimize(nucleo().aplicar(propio, remota(palabra)));
        estado.PauseTiming();
        nucleo().aplicar(otro, remota(union_));
        if (const std::optional<QString> movida = nucleo().propiasPendientes(propio))
            nucleo().aplicar(otro, remota(*movida));
        if (const std::optional<QString> limpieza = nucleo().propiasPendientes(otro))
            nucleo().aplicar(propio, remota(*limpieza));
        estado.ResumeTiming();
    }
    nucleo().cerrar(propio);
    nucleo().cerrar(otro);
}

// Another writer presses Enter in a line; the document merges it. The line is joined again
// (untimed) before the next Enter.
void fusionarEnterTrasEnterYUnion(benchmark::State &estado)
{
    const Historia &h = historia(static_cast<int>(estado.range(0)));
    const int propio = nucleo().abrir(h.estado, QStringList());
    const int otro = nucleo().abrir(h.estado, QStringList());
    nucleo().contenido(propio);
    int linea = 50;
    while (!conEnter(h.lineas, linea, 0, QStringLiteral("x")))
        ++linea;
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const QJsonArray partida
            = *conEnter(h.lineas, linea, vuelta, QStringLiteral("remota%1").arg(vuelta));
        const QString enter = *nucleo().editar(otro, compacto(partida));
        estado.ResumeTiming();
        benchmark::DoNotOptimize(nucleo().aplicar(propio, remota(enter)));
        estado.PauseTiming();
        nucleo().aplicar(propio, remota(*nucleo().editar(otro, compacto(h.lineas))));
        estado.ResumeTiming();
    }
    nucleo().cerrar(propio);
    nucleo().cerrar(otro);
}

// ---- many lines in one edit

// A 10,200-line script whose 10,000 middle lines are replaced by others in one edit (a paste over
// most of the script), the two sets of lines in turn.
void reemplazarDiezMilLineas(benchmark::State &estado)
{
    const QJsonArray primeras = documentoDePrueba(10200);
    const QJsonArray otras = documentoDePrueba(10000, QStringLiteral("r"), 7);
    QJsonArray segundas;
    for (int i = 0; i < primeras.size(); ++i)
        segundas.append(i < 100 || i >= 10100 ? primeras.at(i) : otras.at(i - 100));
    const QByteArray versiones[2] {compacto(primeras), compacto(segundas)};
    const int d = nucleo().abrir(nucleo().semilla(versiones[0], "[]"), QStringList());
    nucleo().contenido(d);
    int cual = 0;
    for (auto _ : estado) {
        cual = 1 - cual;
        benchmark::DoNotOptimize(nucleo().editar(d, versiones[cual]));
    }
    nucleo().cerrar(d);
}

// 20,000 lines imported into a new script (whose one empty heading they replace).
void importarVeinteMilLineas(benchmark::State &estado)
{
    const QByteArray lineas = compacto(documentoDePrueba(20000, QStringLiteral("i")));
    for (auto _ : estado) {
        estado.PauseTiming();
        const int d = nucleo().abrirSemilla("[]", "[]");
        nucleo().contenido(d);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(nucleo().reemplazar(d, lineas, std::nullopt));
        estado.PauseTiming();
        nucleo().cerrar(d);
        estado.ResumeTiming();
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
BENCHMARK(abrirTrasEnterYUnion)->Arg(100)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(editarTrasEnterYUnion)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(deshacerUnionTrasEnterYUnion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(fusionarPalabraEnLineaUnidaTrasEnterYUnion)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fusionarEnterTrasEnterYUnion)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(reemplazarDiezMilLineas)->Unit(benchmark::kMillisecond);
BENCHMARK(importarVeinteMilLineas)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
