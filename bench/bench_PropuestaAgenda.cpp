#include "produccion/ProduccionGuion.h"
#include "produccion/PropuestaAgenda.h"

#include "CalendarioHostil.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The scheduling proposal's own work on calendars a collaborator can write: 200 scenes with no,
// 8,000 and 100,000 duplicates, with 50,000 banners, and 1,000 and 10,000 scenes. `movibles` and
// `aplicar` run on the window's thread (the options sheet, the previewed calendar), and so does
// the conflict test each calendar view runs per strip: for 1,000 strips the goal is under one
// frame, 16 ms. `armar` runs on a worker with an engine that places the strips in turn, so what
// is measured is the proposal's part, not the engine's search.
//
// Arguments: scenes, duplicates, banners.

namespace {

using CalendarioHostil::Medidas;

const CalendarioHostil::Calendario &calendario(const benchmark::State &estado)
{
    static QHash<QString, CalendarioHostil::Calendario> hechos;
    const Medidas m {int(estado.range(0)), int(estado.range(1)), int(estado.range(2))};
    const QString clave
        = QStringLiteral("%1/%2/%3").arg(m.escenas).arg(m.duplicados).arg(m.banners);
    auto hecho = hechos.find(clave);
    if (hecho == hechos.end())
        hecho = hechos.insert(clave, CalendarioHostil::crear(m));
    return *hecho;
}

PropuestaAgenda::Opciones todo()
{
    PropuestaAgenda::Opciones opciones;
    opciones.alcance = QStringLiteral("todo");
    opciones.unidad = QStringLiteral("u1");
    opciones.comidas = true;
    opciones.diasRodaje = true;
    return opciones;
}

PropuestaAgenda::Armado armado(const CalendarioHostil::Calendario &c)
{
    QHash<QString, FilaEscena> filas;
    for (const FilaEscena &fila : c.filas)
        filas.insert(fila.id, fila);
    return PropuestaAgenda::armar(c.cal, todo(), 1, {}, {}, filas, c.catalogo, {},
                                  {QStringLiteral("COMIDA"), QStringLiteral("Día :numero")}, {},
                                  CalendarioHostil::motorEnTurno());
}

void BM_Movibles(benchmark::State &estado)
{
    const CalendarioHostil::Calendario &c = calendario(estado);
    qsizetype cuantos = 0;
    for (auto _ : estado) {
        // A fresh copy each time: the calendar keeps its indexes between reads, and the window
        // builds a fresh calendar for every change.
        const CalendarioRodaje copia = c.cal;
        cuantos = PropuestaAgenda::movibles(copia, todo()).size();
        benchmark::DoNotOptimize(cuantos);
    }
    estado.counters["movibles"] = double(cuantos);
}

void BM_Armar(benchmark::State &estado)
{
    const CalendarioHostil::Calendario &c = calendario(estado);
    qsizetype asignados = 0;
    for (auto _ : estado) {
        const PropuestaAgenda::Armado resultado = armado(c);
        asignados = resultado.propuesta ? resultado.propuesta->asignaciones.size() : -1;
        benchmark::DoNotOptimize(asignados);
    }
    estado.counters["asignados"] = double(asignados);
}

void BM_Aplicar(benchmark::State &estado)
{
    const CalendarioHostil::Calendario &c = calendario(estado);
    const PropuestaAgenda::Armado resultado = armado(c);
    if (!resultado.propuesta) {
        estado.SkipWithError("sin propuesta");
        return;
    }
    for (auto _ : estado) {
        CalendarioRodaje copia = c.cal;
        resultado.propuesta->aplicar(copia);
        benchmark::DoNotOptimize(copia.renglones.constData());
    }
    estado.counters["asignaciones"] = double(resultado.propuesta->asignaciones.size());
}

// The conflict test every calendar view and the proposal run for each strip on a date: each
// strip's scene-group lines are looked up once per change of the script, not per strip.
void BM_ConflictosDeCadaStrip(benchmark::State &estado)
{
    const CalendarioHostil::Calendario &c = calendario(estado);
    const Disponibilidad disponibilidad = Disponibilidad::desdeJson(QJsonObject {});
    const QString fecha = CalendarioHostil::fecha(0);
    qsizetype vistos = 0;
    for (auto _ : estado) {
        // A fresh model each time: the window's model is rebuilt after every change.
        ProduccionGuion produccion;
        produccion.setRenglones(c.cal.renglones);
        produccion.setConfiguracion(c.cal.configuracion);
        vistos = 0;
        for (const CalendarioRodaje::Item &item : c.cal.todos()) {
            benchmark::DoNotOptimize(
                produccion.conflictos(item, fecha, disponibilidad, c.catalogo).vacio());
            ++vistos;
        }
    }
    estado.counters["strips"] = double(vistos);
}

void tamanos(benchmark::internal::Benchmark *banco)
{
    banco->ArgNames({"escenas", "duplicados", "banners"});
    banco->Args({200, 0, 0});
    banco->Args({200, 8000, 0});
    banco->Args({200, 100000, 0});
    banco->Args({200, 0, 50000});
    banco->Args({1000, 0, 0});
    banco->Args({10000, 0, 0});
    banco->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Movibles)->Apply(tamanos);
BENCHMARK(BM_Armar)->Apply(tamanos);
BENCHMARK(BM_Aplicar)->Apply(tamanos);
BENCHMARK(BM_ConflictosDeCadaStrip)->Apply(tamanos);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
