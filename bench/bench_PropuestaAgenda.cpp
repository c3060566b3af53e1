#include "agenda/AgendaRodajeEstado.h"
#include "lectores/LectorGuion.h"
#include "produccion/ProduccionGuion.h"
#include "produccion/PropuestaAgenda.h"

#include "CalendarioHostil.h"
#include "FilasEscenas.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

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

PropuestaAgenda::Entrada entrada(const CalendarioHostil::Calendario &c)
{
    QHash<QString, FilaEscena> filas;
    for (const FilaEscena &fila : c.filas)
        filas.insert(fila.id, fila);
    return {.cal = c.cal,
            .opciones = todo(),
            .filas = filas,
            .catalogo = c.catalogo,
            .textos = {QStringLiteral("COMIDA"), QStringLiteral("Día :numero")},
            .motor = CalendarioHostil::motorEnTurno()};
}

PropuestaAgenda::Armado armado(const CalendarioHostil::Calendario &c)
{
    return PropuestaAgenda::armar(entrada(c));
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
    // One input for every run, as one calendar's value keeps the indexes its first run builds.
    const PropuestaAgenda::Entrada datos = entrada(c);
    qsizetype asignados = 0;
    for (auto _ : estado) {
        const PropuestaAgenda::Armado resultado = PropuestaAgenda::armar(datos);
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

// The production that scripts/generar_produccion.py writes, of `escenas` scenes (every strip
// waiting to be scheduled, a dozen cast members, fourteen locations), read as the application
// reads a local script.
struct Generada
{
    std::optional<CalendarioRodaje> cal;
    QHash<QString, FilaEscena> filas;
    QList<QJsonObject> catalogo;
};

const Generada &generada(int escenas)
{
    static std::map<int, Generada> hechas;
    if (const auto hecha = hechas.find(escenas); hecha != hechas.end())
        return hecha->second;
    Generada &g = hechas[escenas];
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("produccion.guion"));
    QProcess guion;
    guion.start(QStringLiteral("python3"),
                {QStringLiteral(DRAVELIN_DATOS_BANCO "/../../scripts/generar_produccion.py"),
                 QString::number(escenas), ruta});
    QFile archivo(ruta);
    if (!guion.waitForFinished(120000) || guion.exitCode() != 0
        || !archivo.open(QIODevice::ReadOnly))
        return g;
    const QJsonObject leido = LectorGuion::leer(archivo.readAll());
    const auto sinHtml = [](const QString &) -> std::optional<QList<Tramo>> {
        return std::nullopt;
    };
    QList<Renglon> renglones;
    for (const QJsonValue &elemento : leido.value(u"contenido").toArray()) {
        Renglon r(elemento.toObject(), sinHtml);
        if (r.id.isEmpty())
            r.id = Renglon::nuevoId();
        renglones.append(r);
    }
    // Scenes of one to twelve eighths, in turn.
    QHash<QString, qint64> octavos;
    for (const FilaEscena &fila :
         filasEscenas(renglones, [](qsizetype n) { return qint64(1 + n % 12); })) {
        g.filas.insert(fila.id, fila);
        octavos.insert(fila.id, fila.octavos);
    }
    for (const QJsonValue &item : leido.value(u"catalogo").toArray())
        g.catalogo.append(item.toObject());
    g.cal.emplace(renglones, leido.value(u"configuracion").toObject(), octavos);
    return g;
}

// A proposal for the whole generated production with the real engine, as the options sheet asks
// for it: the 4000 ms budget and no iteration count. Every strip left without a day is counted
// by its reason, and those said not to fit are checked against the schedule the engine returned:
// "noCabeConSitio" counts the ones some day still has room for, which must be none. (The days
// the proposal offers end at its horizon, so part of the largest production has no room.)
void BM_ArmarProduccionGenerada(benchmark::State &estado)
{
    const Generada &g = generada(int(estado.range(0)));
    if (!g.cal) {
        estado.SkipWithError("no se pudo generar la producción");
        return;
    }
    // What the engine was given and what it answered, checked while the build that made its
    // availability test is still running.
    qsizetype strips = 0;
    qsizetype dias = 0;
    AgendaRodaje::Resultado resultado;
    std::map<AgendaRodaje::MotivoSinLugar, int> porMotivo;
    int conSitio = 0;
    const PropuestaAgenda::Motor motor = PropuestaAgenda::motor();
    const PropuestaAgenda::Motor observado
        = [&](const QList<AgendaRodaje::Strip> &s, const QList<AgendaRodaje::Dia> &d,
              const AgendaRodaje::Disponible &disponible, AgendaRodaje::Prioridad prioridad,
              qint64 semilla) {
              resultado = motor(s, d, disponible, prioridad, semilla);
              estado.PauseTiming();
              strips = s.size();
              dias = d.size();
              AgendaRodaje::detalle::Datos datos(s, d, prioridad);
              datos.preguntar(disponible);
              std::vector<int> diaDe(size_t(s.size()), -1);
              for (int i = 0; i < s.size(); ++i) {
                  const auto asignacion = resultado.asignaciones.constFind(s[i].id);
                  if (asignacion != resultado.asignaciones.cend() && asignacion->fecha)
                      diaDe[size_t(i)] = datos.indiceDia.value(*asignacion->fecha, -1);
              }
              const AgendaRodaje::detalle::Plan plan
                  = AgendaRodaje::detalle::planCanonico(datos, diaDe);
              porMotivo.clear();
              conSitio = 0;
              for (const AgendaRodaje::SinLugar &sin : resultado.sinLugar) {
                  ++porMotivo[sin.motivo];
                  if (sin.motivo != AgendaRodaje::MotivoSinLugar::noCabe)
                      continue;
                  const int e = int(datos.ids.indexOf(sin.id));
                  for (int dia = 0; dia < datos.numDias; ++dia) {
                      if (plan.cabe(e, dia)) {
                          ++conSitio;
                          break;
                      }
                  }
              }
              estado.ResumeTiming();
              return resultado;
          };
    const PropuestaAgenda::Entrada entrada {
        .cal = *g.cal,
        .filas = g.filas,
        .catalogo = g.catalogo,
        .textos = {QStringLiteral("COMIDA"), QStringLiteral("Día :numero")},
        .disponible = [](const CalendarioRodaje::Item &, const QString &) { return true; },
        .motor = observado,
    };
    for (auto _ : estado) {
        const PropuestaAgenda::Armado armado = PropuestaAgenda::armar(entrada);
        if (!armado.propuesta) {
            estado.SkipWithError(qPrintable(armado.fallo.value_or(QString())));
            return;
        }
    }
    estado.counters["strips"] = double(strips);
    estado.counters["dias"] = double(dias);
    estado.counters["iteraciones"] = resultado.iteraciones;
    estado.counters["noCabe"] = porMotivo[AgendaRodaje::MotivoSinLugar::noCabe];
    estado.counters["sinTiempo"] = porMotivo[AgendaRodaje::MotivoSinLugar::sinTiempo];
    estado.counters["noCabeConSitio"] = conSitio;
}
BENCHMARK(BM_ArmarProduccionGenerada)
    ->ArgName("escenas")
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
