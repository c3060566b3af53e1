#include "FilasEscenas.h"
#include "calendario/PorAsignar.h"
#include "calendario/VistaCalendario.h"
#include "editor/ControlEditor.h"
#include "lectores/LectorGuion.h"
#include "produccion/ProduccionGuion.h"
#include "sesion/SesionGuion.h"

#include <QApplication>
#include <QCoroTask>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The tests' generated production (230 scenes with their breakdown, Sundays off), read once; the
// 1,000-scene production repeats its scenes, with fresh line ids, until there are 1,000.
struct Produccion
{
    QList<Renglon> renglones;
    QJsonObject configuracion;
    QList<FilaEscena> filas;
};

Produccion leida()
{
    QFile archivo(
        QStringLiteral(DRAVELIN_DATOS_BANCO "/../../tests/datos/produccion/produccion230.guion"));
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("no se pudo leer la producción de 230 escenas");
    const QJsonObject guion = LectorGuion::leer(archivo.readAll());
    Produccion p;
    p.configuracion = guion.value(u"configuracion").toObject();
    const auto sinHtml = [](const QString &) -> std::optional<QList<Tramo>> {
        return std::nullopt;
    };
    for (const QJsonValue &elemento : guion.value(u"contenido").toArray()) {
        Renglon r(elemento.toObject(), sinHtml);
        if (r.id.isEmpty())
            r.id = Renglon::nuevoId();
        p.renglones.append(r);
    }
    return p;
}

// Scenes of one to twelve eighths, in turn.
QList<FilaEscena> filasDe(const QList<Renglon> &renglones)
{
    return filasEscenas(renglones, [](qsizetype n) { return qint64(1 + n % 12); });
}

const Produccion &produccion(int escenas)
{
    static const Produccion base = leida();
    // A map: references to its values stay valid as others are added.
    static std::map<int, Produccion> hechas;
    if (const auto hecha = hechas.find(escenas); hecha != hechas.end())
        return hecha->second;
    Produccion p;
    p.configuracion = base.configuracion;
    int contadas = 0;
    for (int vuelta = 0; contadas < escenas; ++vuelta) {
        for (const Renglon &r : base.renglones) {
            if (r.tipo == u"scene_heading" && contadas++ >= escenas)
                break;
            Renglon copia = r;
            if (vuelta > 0)
                copia.id = Renglon::nuevoId();
            p.renglones.append(copia);
        }
    }
    p.filas = filasDe(p.renglones);
    return hechas[escenas] = p;
}

// A fresh model over a production: every read the windows make on opening (calendar, eighths,
// numbers, the unscheduled column and one day number).
void BM_ModeloConstruido(benchmark::State &estado)
{
    const Produccion &p = produccion(int(estado.range(0)));
    for (auto _ : estado) {
        ProduccionGuion modelo;
        modelo.setRenglones(p.renglones);
        modelo.setConfiguracion(p.configuracion);
        modelo.setFilas(p.filas);
        benchmark::DoNotOptimize(modelo.calendario().items(std::nullopt).size());
        benchmark::DoNotOptimize(modelo.numeros().size());
        benchmark::DoNotOptimize(modelo.numeroDeDia(u"2026-12-28"_s));
    }
    estado.counters["escenas"] = double(p.filas.size());
}
BENCHMARK(BM_ModeloConstruido)->Arg(230)->Arg(1000)->Unit(benchmark::kMillisecond);

// One line of action typed into: the session hands the model its new lines, which drops the
// calendar, and the next read builds it again.
void BM_EdicionDeUnaLinea(benchmark::State &estado)
{
    const Produccion &p = produccion(int(estado.range(0)));
    ProduccionGuion modelo;
    modelo.setRenglones(p.renglones);
    modelo.setConfiguracion(p.configuracion);
    modelo.setFilas(p.filas);
    benchmark::DoNotOptimize(modelo.calendario().todos().size());
    qsizetype accion = 0;
    while (p.renglones.at(accion).tipo != u"action")
        ++accion;
    QList<Renglon> editadas = p.renglones;
    int vuelta = 0;
    for (auto _ : estado) {
        editadas[accion].tramos = {Tramo {u"Ana entra despacio %1."_s.arg(++vuelta), {}}};
        modelo.setRenglones(editadas);
        benchmark::DoNotOptimize(modelo.calendario().items(std::nullopt).size());
    }
}
BENCHMARK(BM_EdicionDeUnaLinea)->Arg(230)->Arg(1000)->Unit(benchmark::kMillisecond);

// The calendar window opened on the 230-scene production as a local script, nothing scheduled:
// built, shown with its month and its unscheduled column of 230 cards, laid out and drawn.
void BM_AbrirCalendario(benchmark::State &estado)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(u"produccion230.guion"_s);
    if (!QFile::copy(QStringLiteral(DRAVELIN_DATOS_BANCO
                                    "/../../tests/datos/produccion/produccion230.guion"),
                     ruta)) {
        estado.SkipWithError("no se pudo copiar la producción");
        return;
    }
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    SesionGuion sesion(u"archivo:"_s + ruta);
    bool abierta = true;
    auto abrir = [&]() -> QCoro::Task<> {
        try {
            co_await sesion.abrir();
        } catch (...) {
            abierta = false;
        }
    };
    QCoro::waitFor(abrir());
    if (!abierta || sesion.renglones().isEmpty()) {
        estado.SkipWithError("el guion no se abrió");
        return;
    }
    ControlEditor control;
    control.sesion = &sesion;
    control.filasEscenas = filasDe(sesion.renglones());
    qsizetype fichas = 0;
    for (auto _ : estado) {
        VistaCalendario vista(sesion, control);
        vista.resize(1280, 900);
        vista.show();
        QCoreApplication::processEvents();
        QImage imagen(vista.size(), QImage::Format_ARGB32_Premultiplied);
        vista.render(&imagen);
        benchmark::DoNotOptimize(imagen);
        fichas = vista.findChild<PorAsignar *>()
            ? vista.findChild<PorAsignar *>()->findChildren<QWidget *>(u"ficha"_s).size()
            : 0;
    }
    estado.counters["fichas"] = double(fichas);
}
BENCHMARK(BM_AbrirCalendario)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir ajustes;
    qputenv("XDG_DATA_HOME", ajustes.filePath(QStringLiteral("datos")).toUtf8());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
    QApplication aplicacion(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TavorlineBanco"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
