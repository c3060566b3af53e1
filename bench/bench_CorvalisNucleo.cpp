// The consultant's work in the collaboration core on the yardstick script: the season notes that
// every reload of the consultant asks for when there is nothing to do, a diagnosis of 30 findings
// turned into notes, and a new scene put after the middle one. Goal: under 20 ms each.
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorFountain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

NucleoColaboracion &nucleo()
{
    return NucleoColaboracion::compartidoOError();
}

const QString prefijo = QStringLiteral("Temporada · :titulo");
const QString pregunta = QStringLiteral("Pregunta: :pregunta");

struct Guion
{
    QByteArray lineas;
    QStringList encabezados;
};

const Guion &guion()
{
    static const Guion g = [] {
        QFile archivo(QStringLiteral(DRAVELIN_DATOS_BANCO "/guion120.fountain"));
        if (!archivo.open(QIODevice::ReadOnly))
            qFatal("No se pudo leer guion120.fountain");
        const QJsonArray lineas = LectorFountain::leer(archivo.readAll());
        Guion leido;
        leido.lineas = QJsonDocument(lineas).toJson(QJsonDocument::Compact);
        for (const QJsonValue &valor : lineas) {
            const QJsonObject linea = valor.toObject();
            if (linea.value("tipo").toString() == QLatin1String("scene_heading"))
                leido.encabezados.append(linea.value("id").toString());
        }
        return leido;
    }();
    return g;
}

// `cuantos` findings, each on one scene spread over the script, named by its heading and by its
// number.
QJsonArray hallazgos(int cuantos)
{
    const QStringList &encabezados = guion().encabezados;
    QJsonArray lista;
    for (int i = 0; i < cuantos; ++i) {
        const int escena = i * int(encabezados.size()) / cuantos;
        lista.append(QJsonObject {
            {"id", QStringLiteral("h%1").arg(i)},
            {"titulo", QStringLiteral("Hallazgo %1").arg(i)},
            {"explicacion", QStringLiteral("La escena pierde tensión a mitad de camino.")},
            {"pregunta", i % 2 == 0 ? QStringLiteral("¿Qué quiere el personaje aquí?") : QString()},
            {"escenas",
             QJsonArray {QJsonObject {{"n", escena + 1}, {"id", encabezados.at(escena)}}}},
        });
    }
    return lista;
}

int abrir()
{
    return nucleo().abrirSemilla(guion().lineas, "[]");
}

// A season of ten findings whose notes are already in the script: each reload finds nothing to
// add and nothing to archive.
void temporadaSinNadaQueHacer(benchmark::State &estado)
{
    const int d = abrir();
    const QJsonArray suyos = hallazgos(10);
    const QJsonObject temporada {{"id", 2}, {"hallazgos", suyos}};
    QStringList claves;
    for (const QJsonValue &h : suyos)
        claves.append(h.toObject().value("id").toString());
    nucleo().notasTemporada(d, temporada, claves, true, prefijo, pregunta);
    for (auto _ : estado) {
        const QJsonObject r = nucleo().notasTemporada(d, temporada, {}, true, prefijo, pregunta);
        if (r.value("cambia").toBool()) {
            estado.SkipWithError("la temporada cambió el guion");
            break;
        }
    }
    nucleo().cerrar(d);
}

// Each round writes the notes and then, untimed, undoes them and reads the script back, as the
// session does after every change: the reading after the undo is not the call's cost.
void diagnosticoDeTreinta(benchmark::State &estado)
{
    const int d = abrir();
    const QJsonObject diagnostico {{"id", 7},
                                   {"resultado", QJsonObject {{"hallazgos", hallazgos(30)}}}};
    for (auto _ : estado) {
        const QJsonObject r = nucleo().notasDiagnostico(d, diagnostico, pregunta);
        estado.PauseTiming();
        const bool escribio = !r.value("actualizacion").toString().isEmpty();
        nucleo().deshacer(d);
        nucleo().contenido(d);
        estado.ResumeTiming();
        if (!escribio) {
            estado.SkipWithError("el diagnóstico no dejó notas");
            break;
        }
    }
    nucleo().cerrar(d);
}

// As above: the scene is undone and the script read back, untimed, after each round.
void escenaNueva(benchmark::State &estado)
{
    const int d = abrir();
    const QJsonObject accion {
        {"tipo", "escena_nueva"},
        {"despues", QJsonObject {{"n", int(guion().encabezados.size() / 2)}}},
        {"encabezado", "INT. PASILLO - NOCHE"},
        {"elementos",
         QJsonArray {QJsonObject {{"tipo", "action"}, {"texto", "Marta cruza sin mirar atrás."}},
                     QJsonObject {{"tipo", "character"}, {"texto", "MARTA"}},
                     QJsonObject {{"tipo", "dialogue"}, {"texto", "No me sigas."}}}},
    };
    for (auto _ : estado) {
        const QJsonObject r = nucleo().accionCorvalis(d, accion, {});
        estado.PauseTiming();
        nucleo().deshacer(d);
        nucleo().contenido(d);
        estado.ResumeTiming();
        if (!r.value("ok").toBool()) {
            estado.SkipWithError("la escena no se agregó");
            break;
        }
    }
    nucleo().cerrar(d);
}

} // namespace

BENCHMARK(temporadaSinNadaQueHacer)->Unit(benchmark::kMillisecond);
BENCHMARK(diagnosticoDeTreinta)->Unit(benchmark::kMillisecond);
BENCHMARK(escenaNueva)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
