// The collaboration core on a 3,000-line document (the yardstick script's paragraphs, repeated):
// one edit of one line (at one place, and at two handed back together), one content read, the
// merge of another writer's one-line update, and opening (from a state, and from the lines as a
// local script opens).
//
// Then the figures that set the core against an earlier one, each benchmark "<name>/nuevo" and,
// when DRAVELIN_NUCLEO_ANTERIOR names an earlier bundle (scripts/nucleo_anterior.sh builds one),
// "<name>/anterior" in the same run: one keystroke as the app hands it (the line list, the
// stretch and the text view's log of its edits), own and another writer's merged, on 2,000 and on
// 20,000 lines; the cost of a long history of lines split and joined again on a 200-line script
// (its state's size and opening it, a keystroke, one own edit, undoing a join, merging another
// writer's word, Enter, and a word typed into a line this writer joined); an Enter, a join, an
// undo and a keystroke in a 1 KB and in a 1 MB paragraph; another writer's keystroke while a
// large update waits for an earlier one, and with nothing waiting; and edits of many lines at
// once: 10,000 lines replaced in one edit, and 20,000 imported into a new script.
//
// And a writer who only reads while another types 2,000 or 30,000 words: the memory the merges
// add and the reader's first edit after them.
#include "colaboracion/NucleoColaboracion.h"
#include "servicio/RegistrosServicio.h"

#include "NucleoDeArchivo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// This process's resident memory now, in MB, after the engine gave back what it holds free.
double memoriaResidente()
{
    NucleoColaboracion::devolverMemoriaLibre();
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : estado.readAll().split('\n')) {
        if (linea.startsWith("VmRSS:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A writer who only reads, on a 200-line script, while another writer types `estado.range(0)`
// single words into it (made first, on a document closed before the reader merges them), each
// merged as the session merges it and, when `estado.range(1)` is 1, read back after it as the
// session reads it for its text view (0: a session with no editor open). The time is the
// reader's first edit after them, naming the version it was made on; "MB" the
// resident memory the merges added, "MB_estado" what a document opened afresh from the reader's
// state takes (the document's own state), "fusion_ms" a merge's mean cost.
void leerMuchasFusiones(benchmark::State &estado)
{
    const auto fusiones = static_cast<int>(estado.range(0));
    const bool avisa = estado.range(1) != 0;
    NucleoColaboracion &n = nucleo();
    const QJsonArray lineas = documentoDePrueba(200);
    const QString semilla = n.semilla(compacto(lineas), "[]");
    for (auto _ : estado) {
        QStringList palabras;
        {
            const int escritor = n.abrir(semilla, QStringList());
            QJsonArray suyas = lineas;
            for (int k = 0; k < fusiones; ++k) {
                const int i = 1 + k % 199;
                QJsonObject linea = suyas.at(i).toObject();
                linea.insert(
                    "texto",
                    QString(linea.value("texto").toString() + QStringLiteral(" p%1").arg(k)));
                suyas.replace(i, linea);
                if (const std::optional<QString> palabra = n.editar(escritor, compacto(suyas)))
                    palabras.append(*palabra);
            }
            n.cerrar(escritor);
        }
        const int lector = n.abrir(semilla, QStringList());
        n.contenido(lector);
        const double antes = memoriaResidente();
        qint64 nanosFusion = 0;
        QElapsedTimer reloj;
        for (const QString &palabra : std::as_const(palabras)) {
            reloj.start();
            benchmark::DoNotOptimize(n.aplicar(lector, remota(palabra)));
            if (avisa)
                benchmark::DoNotOptimize(n.contenido(lector));
            nanosFusion += reloj.nsecsElapsed();
        }
        const double despues = memoriaResidente();
        const QByteArray propias = conUnaLineaCambiada(
            QJsonDocument::fromJson(n.contenido(lector)).object().value("elementos").toArray(), 0,
            QStringLiteral(" nota"));
        reloj.start();
        benchmark::DoNotOptimize(n.editar(lector, propias, {}, {}, n.version(lector)));
        estado.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
        const double sinAbrir = memoriaResidente();
        const int afresco = n.abrir(n.estado(lector), QStringList());
        n.contenido(afresco);
        estado.counters["MB_estado"] = memoriaResidente() - sinAbrir;
        estado.counters["MB"] = despues - antes;
        estado.counters["fusion_ms"]
            = double(nanosFusion) / 1e6 / std::max<qsizetype>(1, palabras.size());
        n.cerrar(afresco);
        n.cerrar(lector);
    }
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

// ---- the two cores side by side

// The earlier core that DRAVELIN_NUCLEO_ANTERIOR names (a bundle that scripts/nucleo_anterior.sh
// builds from a revision), so that one run sets its figures beside the current one's; nullptr
// without the variable.
NucleoColaboracion *nucleoAnterior()
{
    static NucleoColaboracion *anterior = nucleoDeArchivo("DRAVELIN_NUCLEO_ANTERIOR");
    return anterior;
}

// The bytes of a state or an update, whose text is Base64.
qsizetype bytesDe(const QString &base64)
{
    return QByteArray::fromBase64(base64.toLatin1()).size();
}

// ---- a long history of lines split and joined again

// A line list as the session sends it, and the zones and the log of edits the view hands with
// it.
struct Paso
{
    QJsonArray lineas;
    ZonasEditadas zonas;
    QJsonArray ediciones;
};

// Enter inside line `indice` (between its words, the `palabra`-th space from its middle on): the
// tail goes to the new line `nueva`, and the view reports the upper line's tail as taken out at
// the caret. Nothing when the line has no space.
std::optional<Paso> conEnter(QJsonArray lineas, int indice, int palabra, const QString &nueva)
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
    const QString id = linea.value("id").toString();
    return Paso {lineas,
                 {{id, ZonaEditada {{corte, corte, texto.size() - corte}}}},
                 {QJsonArray {id, qint64(corte), 0, "\n", QJsonArray {nueva}}}};
}

// Backspace at the start of line `indice + 1`: its text goes to the end of line `indice`, and the
// view reports it as typed there.
Paso conUnion(QJsonArray lineas, int indice)
{
    QJsonObject arriba = lineas.at(indice).toObject();
    const QString texto = arriba.value("texto").toString();
    const QString agregado = lineas.at(indice + 1).toObject().value("texto").toString();
    arriba.insert("texto", QString(texto + agregado));
    lineas.replace(indice, arriba);
    lineas.removeAt(indice + 1);
    const QString id = arriba.value("id").toString();
    return Paso {lineas,
                 {{id, ZonaEditada {{texto.size(), texto.size() + agregado.size(), 0}}}},
                 {QJsonArray {id, qint64(texto.size()), 1, ""}}};
}

// `palabra` typed at the start of line `indice`.
Paso conPalabra(QJsonArray lineas, int indice, const QString &palabra)
{
    QJsonObject linea = lineas.at(indice).toObject();
    linea.insert("texto", QString(palabra + linea.value("texto").toString()));
    lineas.replace(indice, linea);
    const QString id = linea.value("id").toString();
    return Paso {
        lineas, {{id, ZonaEditada {{0, palabra.size(), 0}}}}, {QJsonArray {id, 0, 0, palabra}}};
}

// One keystroke at `desde` of line `indice`: the letter `letra` typed, or (`letra` empty) the
// character there deleted.
Paso conTecla(QJsonArray lineas, int indice, qsizetype desde, const QString &letra)
{
    QJsonObject linea = lineas.at(indice).toObject();
    const qsizetype quitados = letra.isEmpty() ? 1 : 0;
    linea.insert("texto", QString(linea.value("texto").toString()).replace(desde, quitados, letra));
    lineas.replace(indice, linea);
    const QString id = linea.value("id").toString();
    return Paso {lineas,
                 {{id, ZonaEditada {{desde, desde + letra.size(), quitados}}}},
                 {QJsonArray {id, qint64(desde), qint64(quitados), letra}}};
}

// A step's list and log already written as JSON, so that a timed edit times the core and not
// the writing of the list (as the session, which keeps its list written, hands it over).
struct PasoEscrito
{
    QByteArray lineas;
    ZonasEditadas zonas;
    QByteArray ediciones;
};

PasoEscrito escrito(const Paso &paso)
{
    return {compacto(paso.lineas), paso.zonas, compacto(paso.ediciones)};
}

std::optional<QString> editar(NucleoColaboracion &n, int documento, const PasoEscrito &paso)
{
    return n.editar(documento, paso.lineas, paso.zonas, paso.ediciones);
}

std::optional<QString> editar(NucleoColaboracion &n, int documento, const Paso &paso)
{
    return editar(n, documento, escrito(paso));
}

// The first line at or after `desde` that Enter can split between two words.
int lineaPartible(const QJsonArray &lineas, int desde)
{
    while (!conEnter(lineas, desde, 0, QStringLiteral("x")))
        ++desde;
    return desde;
}

// A 200-line script after `ediciones` edits of one writer, every other one Enter inside a line
// and the next one joining the new line back (Backspace at its start): its state, and its lines.
struct Historia
{
    QString estado;
    QJsonArray lineas;
};

// Built once per core and length: a long history on the earlier core takes minutes. A longer one
// goes on from the longest already built (the same edits in the same order), and the time each
// took is told on stderr, as it is no part of any figure.
const Historia &historia(NucleoColaboracion &n, int ediciones)
{
    static std::map<std::pair<NucleoColaboracion *, int>, Historia> hechas;
    if (const auto hecha = hechas.find({&n, ediciones}); hecha != hechas.end())
        return hecha->second;
    const QJsonArray inicio = documentoDePrueba(200);
    int desde = 0;
    QString estadoPrevio = n.semilla(compacto(inicio), "[]");
    for (const auto &[clave, previa] : hechas) {
        if (clave.first == &n && clave.second < ediciones && clave.second > desde) {
            desde = clave.second;
            estadoPrevio = previa.estado;
        }
    }
    QElapsedTimer reloj;
    reloj.start();
    const int d = n.abrir(estadoPrevio, QStringList());
    n.contenido(d);
    for (int k = desde / 2; 2 * k < ediciones; ++k) {
        const int indice = (k * 37) % inicio.size();
        const std::optional<Paso> partida
            = conEnter(inicio, indice, k, QStringLiteral("n%1").arg(k));
        if (!partida)
            continue;
        editar(n, d, *partida);
        editar(n, d, conUnion(partida->lineas, indice));
    }
    Historia hecha {n.estado(d), inicio};
    n.cerrar(d);
    std::fprintf(stderr, "Historia de %d ediciones (desde %d) en %.1f s\n", ediciones, desde,
                 double(reloj.elapsed()) / 1000);
    return hechas.emplace(std::pair {&n, ediciones}, std::move(hecha)).first->second;
}

// Opening the state after the history; its size in bytes goes beside the time.
void abrirTrasEnterYUnion(benchmark::State &estado, NucleoColaboracion &n)
{
    const Historia &h = historia(n, static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        const int d = n.abrir(h.estado, QStringList());
        benchmark::DoNotOptimize(n.contenido(d));
        n.cerrar(d);
    }
    estado.counters["bytes_estado"] = double(bytesDe(h.estado));
}

// One keystroke after the history, as the app hands it: a letter typed at the end of a line and
// taken back by Backspace, in turn, each timed as one hand-back; the state's size in bytes goes
// beside the time.
void tecleoTrasEnterYUnion(benchmark::State &estado, NucleoColaboracion &n)
{
    const Historia &h = historia(n, static_cast<int>(estado.range(0)));
    const int d = n.abrir(h.estado, QStringList());
    n.contenido(d);
    const qsizetype fin = h.lineas.at(110).toObject().value("texto").toString().size();
    const Paso tecla = conTecla(h.lineas, 110, fin, QStringLiteral("a"));
    const PasoEscrito pasos[2] {escrito(tecla), escrito(conTecla(tecla.lineas, 110, fin, {}))};
    int cual = 1;
    for (auto _ : estado) {
        cual = 1 - cual;
        benchmark::DoNotOptimize(editar(n, d, pasos[cual]));
    }
    estado.counters["bytes_estado"] = double(bytesDe(h.estado));
    n.cerrar(d);
}

// One own edit after the history: Enter inside a line and the join that takes it back, in turn,
// each timed as one edit.
void editarTrasEnterYUnion(benchmark::State &estado, NucleoColaboracion &n)
{
    const Historia &h = historia(n, static_cast<int>(estado.range(0)));
    const int d = n.abrir(h.estado, QStringList());
    n.contenido(d);
    const int linea = lineaPartible(h.lineas, 120);
    int vuelta = 0;
    Paso partida;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        if (vuelta % 2 == 1)
            partida = *conEnter(h.lineas, linea, vuelta, QStringLiteral("propia%1").arg(vuelta));
        const PasoEscrito paso
            = escrito(vuelta % 2 == 1 ? partida : conUnion(partida.lineas, linea));
        estado.ResumeTiming();
        benchmark::DoNotOptimize(editar(n, d, paso));
    }
    n.cerrar(d);
}

// Undoing a join after the history: the joined line comes back with its text. Before each undo
// (untimed) a line is split and joined again; after it the line is joined once more.
void deshacerUnionTrasEnterYUnion(benchmark::State &estado, NucleoColaboracion &n)
{
    const Historia &h = historia(n, static_cast<int>(estado.range(0)));
    const int d = n.abrir(h.estado, QStringList());
    n.contenido(d);
    const int linea = lineaPartible(h.lineas, 80);
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const Paso partida
            = *conEnter(h.lineas, linea, vuelta, QStringLiteral("deshecha%1").arg(vuelta));
        editar(n, d, partida);
        editar(n, d, conUnion(partida.lineas, linea));
        estado.ResumeTiming();
        benchmark::DoNotOptimize(n.deshacer(d));
        estado.PauseTiming();
        editar(n, d, conUnion(partida.lineas, linea));
        estado.ResumeTiming();
    }
    n.cerrar(d);
}

// Another writer types a word at the start of a line; the document merges it.
void fusionarPalabraTrasEnterYUnion(benchmark::State &estado, NucleoColaboracion &n)
{
    const Historia &h = historia(n, static_cast<int>(estado.range(0)));
    const int propio = n.abrir(h.estado, QStringList());
    const int otro = n.abrir(h.estado, QStringList());
    n.contenido(propio);
    int vuelta = 0;
    QJsonArray lineas = h.lineas;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const Paso paso = conPalabra(lineas, 70, QStringLiteral("palabra%1 ").arg(vuelta));
        lineas = paso.lineas;
        const QString palabra = *editar(n, otro, paso);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(n.aplicar(propio, remota(palabra)));
    }
    n.cerrar(propio);
    n.cerrar(otro);
}

// Another writer splits a line and, before it learns that this writer joined it back, types a
// word at the start of the line it split off; the document merges that word, which goes into the
// joined line. Everything else (the split, the join, bringing the other writer level) is untimed.
void fusionarPalabraEnLineaUnidaTrasEnterYUnion(benchmark::State &estado, NucleoColaboracion &n)
{
    const Historia &h = historia(n, static_cast<int>(estado.range(0)));
    const int propio = n.abrir(h.estado, QStringList());
    const int otro = n.abrir(h.estado, QStringList());
    n.contenido(propio);
    const int linea = lineaPartible(h.lineas, 60);
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const QString nueva = QStringLiteral("ajena%1").arg(vuelta);
        const Paso partida = *conEnter(h.lineas, linea, vuelta, nueva);
        n.aplicar(propio, remota(*editar(n, otro, partida)));
        const QString union_ = *editar(n, propio, conUnion(partida.lineas, linea));
        const QString palabra = *editar(
            n, otro,
            conPalabra(partida.lineas, linea + 1, QStringLiteral("palabra%1 ").arg(vuelta)));
        estado.ResumeTiming();
        benchmark::DoNotOptimize(n.aplicar(propio, remota(palabra)));
        estado.PauseTiming();
        n.aplicar(otro, remota(union_));
        if (const std::optional<QString> movida = n.propiasPendientes(propio))
            n.aplicar(otro, remota(*movida));
        if (const std::optional<QString> limpieza = n.propiasPendientes(otro))
            n.aplicar(propio, remota(*limpieza));
        estado.ResumeTiming();
    }
    n.cerrar(propio);
    n.cerrar(otro);
}

// Another writer presses Enter in a line; the document merges it. The line is joined again
// (untimed) before the next Enter.
void fusionarEnterTrasEnterYUnion(benchmark::State &estado, NucleoColaboracion &n)
{
    const Historia &h = historia(n, static_cast<int>(estado.range(0)));
    const int propio = n.abrir(h.estado, QStringList());
    const int otro = n.abrir(h.estado, QStringList());
    n.contenido(propio);
    const int linea = lineaPartible(h.lineas, 50);
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const Paso partida
            = *conEnter(h.lineas, linea, vuelta, QStringLiteral("remota%1").arg(vuelta));
        const QString enter = *editar(n, otro, partida);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(n.aplicar(propio, remota(enter)));
        estado.PauseTiming();
        n.aplicar(propio, remota(*editar(n, otro, conUnion(partida.lineas, linea))));
        estado.ResumeTiming();
    }
    n.cerrar(propio);
    n.cerrar(otro);
}

// ---- one keystroke in a long script

// A letter typed at the end of the middle line of a script of `estado.range(0)` lines and taken
// back by Backspace, in turn: each keystroke timed as the app hands it (the whole line list, the
// stretch and the log), by this writer (`ajeno` false) or by another whose update this one merges.
void tecleoEnGuion(benchmark::State &estado, NucleoColaboracion &n, bool ajeno)
{
    const int cuantas = static_cast<int>(estado.range(0));
    const QJsonArray lineas = documentoDePrueba(cuantas);
    const QString semilla = n.semilla(compacto(lineas), "[]");
    const int propio = n.abrir(semilla, QStringList());
    const int otro = n.abrir(semilla, QStringList());
    n.contenido(propio);
    n.contenido(otro);
    const int medio = cuantas / 2;
    const qsizetype fin = lineas.at(medio).toObject().value("texto").toString().size();
    const Paso tecla = conTecla(lineas, medio, fin, QStringLiteral("a"));
    const PasoEscrito pasos[2] {escrito(tecla), escrito(conTecla(tecla.lineas, medio, fin, {}))};
    int cual = 1;
    for (auto _ : estado) {
        cual = 1 - cual;
        if (!ajeno) {
            benchmark::DoNotOptimize(editar(n, propio, pasos[cual]));
            continue;
        }
        estado.PauseTiming();
        const QString actualizacion = *editar(n, otro, pasos[cual]);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(n.aplicar(propio, remota(actualizacion)));
    }
    n.cerrar(propio);
    n.cerrar(otro);
}

// A letter typed by another writer at the end of the line that follows `estado.range(0)` lines
// this writer deleted whole in one edit, and taken back by Backspace, in turn: each merge timed.
// The deleted lines' markers are looked after while the document is open, and what is typed past
// them, after the line's own text, must not cost a look at each.
void tecleoAjenoTrasLineasBorradas(benchmark::State &estado, NucleoColaboracion &n)
{
    const int borradas = static_cast<int>(estado.range(0));
    const QJsonArray lineas = documentoDePrueba(borradas + 20);
    const QString semilla = n.semilla(compacto(lineas), "[]");
    const int propio = n.abrir(semilla, QStringList());
    const int otro = n.abrir(semilla, QStringList());
    QJsonArray quedan = lineas;
    for (int i = 0; i < borradas; ++i)
        quedan.removeAt(10);
    n.aplicar(otro, remota(*n.editar(propio, compacto(quedan))));
    n.contenido(propio);
    n.contenido(otro);
    const qsizetype fin = quedan.at(10).toObject().value("texto").toString().size();
    const Paso tecla = conTecla(quedan, 10, fin, QStringLiteral("a"));
    const PasoEscrito pasos[2] {escrito(tecla), escrito(conTecla(tecla.lineas, 10, fin, {}))};
    int cual = 1;
    for (auto _ : estado) {
        cual = 1 - cual;
        estado.PauseTiming();
        const QString actualizacion = *editar(n, otro, pasos[cual]);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(n.aplicar(propio, remota(actualizacion)));
    }
    n.cerrar(propio);
    n.cerrar(otro);
}

// ---- one long paragraph

// A heading, a paragraph of `caracteres` characters (the yardstick's words over and over) and an
// action line after it.
QJsonArray conParrafoDe(qsizetype caracteres)
{
    QString texto;
    texto.reserve(caracteres + 200);
    for (int i = 0; texto.size() < caracteres; ++i)
        texto += parrafosDePrueba().at(i % parrafosDePrueba().size()) + u' ';
    texto.truncate(caracteres);
    return QJsonArray {
        QJsonObject {{"id", "e"}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - NOCHE"}},
        QJsonObject {{"id", "p"}, {"tipo", "action"}, {"texto", texto}},
        QJsonObject {{"id", "a"}, {"tipo", "action"}, {"texto", "Fin."}}};
}

enum class PasoEnParrafo { Enter, Union, Deshacer, Tecla };

// Enter between two words in the paragraph's middle, the join that takes it back, the undo of
// that Enter, or a letter typed there: only that step is timed, the others bring the paragraph
// back whole.
void pasoEnParrafo(benchmark::State &estado, NucleoColaboracion &n, PasoEnParrafo cual)
{
    const QJsonArray entero = conParrafoDe(estado.range(0));
    const int d = n.abrir(n.semilla(compacto(entero), "[]"), QStringList());
    n.contenido(d);
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const Paso enter = *conEnter(entero, 1, vuelta, QStringLiteral("p%1").arg(vuelta));
        const PasoEscrito partida = escrito(enter);
        const PasoEscrito union_ = escrito(conUnion(enter.lineas, 1));
        const qsizetype medio = enter.lineas.at(1).toObject().value("texto").toString().size();
        const Paso tecla = conTecla(entero, 1, medio, QStringLiteral("a"));
        const PasoEscrito letra = escrito(tecla);
        const PasoEscrito borrada = escrito(conTecla(tecla.lineas, 1, medio, {}));
        if (cual == PasoEnParrafo::Union || cual == PasoEnParrafo::Deshacer)
            editar(n, d, partida);
        estado.ResumeTiming();
        switch (cual) {
        case PasoEnParrafo::Enter:
            benchmark::DoNotOptimize(editar(n, d, partida));
            break;
        case PasoEnParrafo::Union:
            benchmark::DoNotOptimize(editar(n, d, union_));
            break;
        case PasoEnParrafo::Deshacer:
            benchmark::DoNotOptimize(n.deshacer(d));
            break;
        case PasoEnParrafo::Tecla:
            benchmark::DoNotOptimize(editar(n, d, letra));
            break;
        }
        estado.PauseTiming();
        if (cual == PasoEnParrafo::Enter)
            editar(n, d, union_);
        if (cual == PasoEnParrafo::Tecla)
            editar(n, d, borrada);
        // After an undo the document no longer holds the list it was last given.
        n.contenido(d);
        estado.ResumeTiming();
    }
    n.cerrar(d);
}

// ---- another writer's keystroke while a large update waits

// A 200-line script, and a large update of a writer who typed a word in it and then pasted
// 20,000 lines after it (about 2.7 MB): without the word's update before it, the paste cannot be
// merged and waits. Built once per core.
struct PegadoEnEspera
{
    QString semilla;
    QJsonArray lineas;
    QString pegado;
};

const PegadoEnEspera &pegadoEnEspera(NucleoColaboracion &n)
{
    static std::map<NucleoColaboracion *, PegadoEnEspera> hechos;
    if (const auto hecho = hechos.find(&n); hecho != hechos.end())
        return hecho->second;
    const QJsonArray inicio = documentoDePrueba(200);
    const QString semilla = n.semilla(compacto(inicio), "[]");
    const int escritor = n.abrir(semilla, QStringList());
    const Paso palabra = conPalabra(inicio, 30, QStringLiteral("antes "));
    editar(n, escritor, palabra);
    QJsonArray pegadas = palabra.lineas;
    for (const QJsonValue &linea : documentoDePrueba(20000, QStringLiteral("g"), 3))
        pegadas.append(linea);
    const QString pegado = *n.editar(escritor, compacto(pegadas));
    n.cerrar(escritor);
    return hechos.emplace(&n, PegadoEnEspera {semilla, inicio, pegado}).first->second;
}

// Another writer's keystroke merged into the script, with nothing waiting or (`espera`) while
// the large paste of a third writer waits for that writer's earlier word, which has not arrived.
void tecleoRemoto(benchmark::State &estado, NucleoColaboracion &n, bool espera)
{
    const PegadoEnEspera &p = pegadoEnEspera(n);
    const int propio = n.abrir(p.semilla, QStringList());
    const int tecleador = n.abrir(p.semilla, QStringList());
    n.contenido(propio);
    if (espera) {
        n.aplicar(propio, remota(p.pegado));
        estado.counters["bytes_en_espera"] = double(bytesDe(p.pegado));
    }
    QJsonArray lineas = p.lineas;
    int vuelta = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        ++vuelta;
        const Paso paso = conPalabra(lineas, 100, QString(QChar(u'a' + vuelta % 26)));
        lineas = paso.lineas;
        const QString tecla = *editar(n, tecleador, paso);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(n.aplicar(propio, remota(tecla)));
    }
    n.cerrar(propio);
    n.cerrar(tecleador);
}

// ---- many lines in one edit

// A 10,200-line script whose 10,000 middle lines are replaced by others in one edit (a paste over
// most of the script), the two sets of lines in turn.
void reemplazarDiezMilLineas(benchmark::State &estado, NucleoColaboracion &n)
{
    const QJsonArray primeras = documentoDePrueba(10200);
    const QJsonArray otras = documentoDePrueba(10000, QStringLiteral("r"), 7);
    QJsonArray segundas;
    for (int i = 0; i < primeras.size(); ++i)
        segundas.append(i < 100 || i >= 10100 ? primeras.at(i) : otras.at(i - 100));
    const QByteArray versiones[2] {compacto(primeras), compacto(segundas)};
    const int d = n.abrir(n.semilla(versiones[0], "[]"), QStringList());
    n.contenido(d);
    int cual = 0;
    for (auto _ : estado) {
        cual = 1 - cual;
        benchmark::DoNotOptimize(n.editar(d, versiones[cual]));
    }
    n.cerrar(d);
}

// 20,000 lines imported into a new script (whose one empty heading they replace).
void importarVeinteMilLineas(benchmark::State &estado, NucleoColaboracion &n)
{
    const QByteArray lineas = compacto(documentoDePrueba(20000, QStringLiteral("i")));
    for (auto _ : estado) {
        estado.PauseTiming();
        const int d = n.abrirSemilla("[]", "[]");
        n.contenido(d);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(n.reemplazar(d, lineas, std::nullopt));
        estado.PauseTiming();
        n.cerrar(d);
        estado.ResumeTiming();
    }
}

// The benchmarks that set the two cores side by side, each registered as "<name>/nuevo" and, with
// an earlier core, "<name>/anterior" too.
void registrarComparados()
{
    std::vector<std::pair<const char *, NucleoColaboracion *>> versiones {{"nuevo", &nucleo()}};
    if (NucleoColaboracion *anterior = nucleoAnterior())
        versiones.emplace_back("anterior", anterior);
    else
        std::fprintf(stderr,
                     "Solo el núcleo nuevo: DRAVELIN_NUCLEO_ANTERIOR no nombra ningún "
                     "núcleo anterior (scripts/nucleo_anterior.sh lo construye).\n");

    for (const auto &[version, n] : versiones) {
        const auto nombre = [version](const char *banco) {
            return std::string(banco) + '/' + version;
        };
        NucleoColaboracion &nucleo = *n;
        benchmark::RegisterBenchmark(nombre("abrirTrasEnterYUnion").c_str(), abrirTrasEnterYUnion,
                                     std::ref(nucleo))
            ->Arg(100)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(30000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("tecleoTrasEnterYUnion").c_str(), tecleoTrasEnterYUnion,
                                     std::ref(nucleo))
            ->Arg(1000)
            ->Arg(30000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("tecleoPropio").c_str(), tecleoEnGuion,
                                     std::ref(nucleo), false)
            ->Arg(2000)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("tecleoAjeno").c_str(), tecleoEnGuion, std::ref(nucleo),
                                     true)
            ->Arg(2000)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("tecleoAjenoTrasLineasBorradas").c_str(),
                                     tecleoAjenoTrasLineasBorradas, std::ref(nucleo))
            ->Arg(2000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("editarTrasEnterYUnion").c_str(), editarTrasEnterYUnion,
                                     std::ref(nucleo))
            ->Arg(1000)
            ->Arg(30000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("deshacerUnionTrasEnterYUnion").c_str(),
                                     deshacerUnionTrasEnterYUnion, std::ref(nucleo))
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(30000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("fusionarPalabraTrasEnterYUnion").c_str(),
                                     fusionarPalabraTrasEnterYUnion, std::ref(nucleo))
            ->Arg(1000)
            ->Arg(30000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("fusionarPalabraEnLineaUnidaTrasEnterYUnion").c_str(),
                                     fusionarPalabraEnLineaUnidaTrasEnterYUnion, std::ref(nucleo))
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(30000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("fusionarEnterTrasEnterYUnion").c_str(),
                                     fusionarEnterTrasEnterYUnion, std::ref(nucleo))
            ->Arg(100)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(30000)
            ->Unit(benchmark::kMillisecond);
        // 1 KB and 1 MB paragraphs; the earlier core takes tens of seconds a step in the large
        // one, which one round measures well enough.
        for (const auto &[paso, cual] :
             {std::pair {"enterEnParrafo", PasoEnParrafo::Enter},
              std::pair {"unirEnParrafo", PasoEnParrafo::Union},
              std::pair {"deshacerEnterEnParrafo", PasoEnParrafo::Deshacer},
              std::pair {"teclaEnParrafo", PasoEnParrafo::Tecla}}) {
            benchmark::RegisterBenchmark(nombre(paso).c_str(), pasoEnParrafo, std::ref(nucleo),
                                         cual)
                ->Arg(1 << 10)
                ->Unit(benchmark::kMillisecond);
            auto *grande = benchmark::RegisterBenchmark(nombre(paso).c_str(), pasoEnParrafo,
                                                        std::ref(nucleo), cual)
                               ->Arg(1 << 20)
                               ->Unit(benchmark::kMillisecond);
            if (version == std::string_view("anterior"))
                grande->Iterations(1);
        }
        benchmark::RegisterBenchmark(nombre("tecleoRemotoSinEspera").c_str(), tecleoRemoto,
                                     std::ref(nucleo), false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("tecleoRemotoConActualizacionEnEspera").c_str(),
                                     tecleoRemoto, std::ref(nucleo), true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("reemplazarDiezMilLineas").c_str(),
                                     reemplazarDiezMilLineas, std::ref(nucleo))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nombre("importarVeinteMilLineas").c_str(),
                                     importarVeinteMilLineas, std::ref(nucleo))
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

BENCHMARK(editarUnaLinea)->Unit(benchmark::kMillisecond);
BENCHMARK(editarUnaLineaEnDosSitios)->Unit(benchmark::kMillisecond);
BENCHMARK(contenidoTrasUnCambio)->Unit(benchmark::kMillisecond);
BENCHMARK(contenidoSinCambios)->Unit(benchmark::kMillisecond);
BENCHMARK(aplicarUnaLineaRemota)->Unit(benchmark::kMillisecond);
BENCHMARK(leerMuchasFusiones)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(abrirElDocumento)->Unit(benchmark::kMillisecond);
BENCHMARK(sembrarYAbrir)->Unit(benchmark::kMillisecond);
BENCHMARK(abrirSemilla)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registrarComparados();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
