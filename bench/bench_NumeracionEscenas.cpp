#include "modelo/NumeracionEscenas.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

Renglon encabezado(qsizetype indice, const std::optional<QString> &numero)
{
    QJsonObject resto;
    if (numero)
        resto.insert(u"numero_escena"_s, *numero);
    return Renglon(u"e%1"_s.arg(indice, 8, 10, QLatin1Char('0')), u"scene_heading"_s,
                   {Tramo {u"INT. CASA - DÍA"_s, {}}}, {}, resto);
}

// The letters after `letras`, as the numbering counts them: A … Z, AA … AZ, BA …
QString despues(QString letras)
{
    for (qsizetype i = letras.size() - 1; i >= 0; --i) {
        if (letras[i] != u'Z') {
            letras[i] = QChar(letras[i].unicode() + 1);
            return letras;
        }
        letras[i] = u'A';
    }
    return u'A' + letras;
}

} // namespace

// A paste of n scenes between scene 12 and a run of n scenes lettered after it (12A, 12B, …),
// each heading with an action line under it: the pasted ones take the run's letters and the run
// moves on past them.
static void pegadasAntesDeLetras(benchmark::State &estado)
{
    const auto n = qsizetype(estado.range(0));
    QList<Renglon> antes;
    QList<Renglon> pegadas;
    qsizetype indice = 0;
    const auto accion = [&indice] {
        return Renglon(u"a%1"_s.arg(++indice, 8, 10, QLatin1Char('0')), u"action"_s,
                       {Tramo {u"Pasa algo."_s, {}}});
    };
    antes << encabezado(++indice, u"12"_s) << accion();
    for (qsizetype i = 0; i < n; ++i)
        pegadas << encabezado(++indice, std::nullopt) << accion();
    QString letras = u"A"_s;
    for (qsizetype i = 0; i < n; ++i) {
        antes << encabezado(++indice, u"12"_s + letras) << accion();
        letras = despues(letras);
    }
    antes << encabezado(++indice, u"13"_s) << accion();
    const QHash<QString, QString> yaEran = NumeracionEscenas::mostrados(antes);
    QList<Renglon> despuesDePegar = antes.mid(0, 2) + pegadas + antes.mid(2);

    for (auto _ : estado) {
        estado.PauseTiming();
        QList<Renglon> renglones = despuesDePegar;
        renglones.detach();
        estado.ResumeTiming();
        NumeracionEscenas::asignar(renglones, u"intermedias"_s, yaEran);
        benchmark::DoNotOptimize(renglones);
    }
    estado.counters["encabezados"] = double(2 * n + 2);
}
BENCHMARK(pegadasAntesDeLetras)
    ->Arg(2000)
    ->Arg(8000)
    ->ArgName("pegadas")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
