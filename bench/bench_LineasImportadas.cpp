#include "modelo/LineasImportadas.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A script of `lineas` lines in scenes of ten, as long scripts are: headings of a few places
// that come back, cues of two people, short answers said many times, a line of its own here and
// there, and a note on some of Ana's cues.
QList<Renglon> guionDeRepetidas(qsizetype lineas)
{
    const QStringList lugares {u"INT. COCINA - DÍA"_s, u"EXT. CALLE - NOCHE"_s,
                               u"INT. FARO - NOCHE"_s};
    QList<Renglon> guion;
    for (qsizetype escena = 0; guion.size() < lineas; ++escena) {
        const QList<std::pair<QString, QString>> deLaEscena {
            {lugares.at(escena % lugares.size()), u"scene_heading"_s},
            {u"Ana cruza la sala %1."_s.arg(escena), u"action"_s},
            {u"ANA"_s, u"character"_s},
            {u"Sí."_s, u"dialogue"_s},
            {u"BETO"_s, u"character"_s},
            {u"¿Vienes mañana a las %1?"_s.arg(escena), u"dialogue"_s},
            {u"ANA"_s, u"character"_s},
            {u"No."_s, u"dialogue"_s},
            {u"Se miran."_s, u"action"_s},
            {u"Sale."_s, u"action"_s}};
        for (const auto &[texto, tipo] : deLaEscena) {
            if (guion.size() == lineas)
                break;
            QJsonObject resto;
            if (texto == u"ANA" && guion.size() % 3 == 0)
                resto.insert(u"notas"_s, QJsonArray {QJsonObject {{u"texto"_s, u"¿Ya?"_s}}});
            guion.append(Renglon(u"e%1"_s.arg(guion.size(), 8, 10, QLatin1Char('0')), tipo,
                                 {Tramo {texto, {}}}, {}, resto));
        }
    }
    return guion;
}

// The same script as a file brings it back: the same texts under ids of its own, the action of
// every `cada`-th scene written anew (none but one near each end when `cada` is 0).
QList<Renglon> delArchivo(const QList<Renglon> &guion, qsizetype cada)
{
    QList<Renglon> archivo;
    for (qsizetype i = 0; i < guion.size(); ++i) {
        QString texto = guion.at(i).texto();
        const bool cambiada = cada > 0 ? i % (10 * cada) == 1 : i == 1 || i == guion.size() - 9;
        if (cambiada)
            texto += u" Despacio."_s;
        archivo.append(Renglon(u"f%1"_s.arg(i, 8, 10, QLatin1Char('0')), guion.at(i).tipo,
                               {Tramo {texto, {}}}));
    }
    return archivo;
}

void medir(benchmark::State &estado, qsizetype cada)
{
    const QList<Renglon> guion = guionDeRepetidas(estado.range(0));
    const QList<Renglon> archivo = delArchivo(guion, cada);
    qsizetype conservadas = 0;
    for (auto _ : estado) {
        const QList<Renglon> lineas = LineasImportadas::sobre(guion, archivo, guion);
        conservadas = 0;
        for (const Renglon &linea : lineas)
            conservadas += linea.id.startsWith(u'e');
        benchmark::DoNotOptimize(lineas);
    }
    estado.counters["renglones"] = double(guion.size());
    estado.counters["conservados"] = double(conservadas);
}

} // namespace

// An import into the open script of its own text with one line changed near each end: a gap
// between the equal ends as long as the script, full of repeated cues and answers.
static void unaLineaCambiadaEnCadaPunta(benchmark::State &estado)
{
    medir(estado, 0);
}
BENCHMARK(unaLineaCambiadaEnCadaPunta)
    ->Arg(1500)
    ->Arg(4400)
    ->Arg(20000)
    ->ArgName("renglones")
    ->Unit(benchmark::kMillisecond);

// The same with a line changed in every tenth scene: many gaps along the whole script.
static void unaLineaCambiadaCadaDiezEscenas(benchmark::State &estado)
{
    medir(estado, 10);
}
BENCHMARK(unaLineaCambiadaCadaDiezEscenas)
    ->Arg(20000)
    ->ArgName("renglones")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
