#include "Guion120.h"
#include "almacen/Locaciones.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <benchmark/benchmark.h>

namespace {

constexpr int entradas = 2000;
constexpr int primerDuplicado = 1000;

QString idCatalogo(int numero)
{
    return QStringLiteral("loc-%1").arg(numero);
}

// The yardstick with every heading tied to a location of a catalogue of 2,000: every fourth
// heading to "loc-0", each of the others to an entry of the second thousand, which a merge into
// "loc-0" sweeps up. Each heading has a shooting date (three scenes a day) and a length.
struct Enlazado
{
    QList<Renglon> renglones;
    QList<QJsonObject> catalogo;
    QHash<QString, qint64> octavos;
    int encabezados = 0;
};

const Enlazado &enlazado()
{
    static const Enlazado guion = [] {
        Enlazado d;
        d.renglones = guion120();
        for (int numero = 0; numero < entradas; ++numero) {
            d.catalogo.append(QJsonObject {{"id", idCatalogo(numero)},
                                           {"categoria", "Locaciones"},
                                           {"nombre", QStringLiteral("Locación %1").arg(numero)}});
        }
        for (Renglon &renglon : d.renglones) {
            if (renglon.tipo != u"scene_heading")
                continue;
            const int k = d.encabezados++;
            const int entrada = k % 4 == 0 ? 0 : primerDuplicado + k % primerDuplicado;
            renglon.resto.insert(QStringLiteral("locacionCatalogoId"), idCatalogo(entrada));
            renglon.resto.insert(
                QStringLiteral("fechaRodaje"),
                QStringLiteral("2025-03-%1").arg(k / 3 % 28 + 1, 2, 10, QLatin1Char('0')));
            d.octavos.insert(renglon.id, k % 16 + 1);
        }
        return d;
    }();
    return guion;
}

bool sinGuion(benchmark::State &estado)
{
    if (!guion120().isEmpty())
        return false;
    estado.SkipWithError("No se puede leer guion120.fountain");
    return true;
}

} // namespace

// One merge of the second thousand of the catalogue into "loc-0", on copies of the lines and the
// catalogue as the session hands them over (the copies are part of the figure). Goal: under 2 ms.
static void fusionarMilDuplicados(benchmark::State &estado)
{
    if (sinGuion(estado))
        return;
    const Enlazado &d = enlazado();
    QJsonArray duplicados;
    for (int numero = primerDuplicado; numero < entradas; ++numero)
        duplicados.append(idCatalogo(numero));
    const QList<QJsonObject> operaciones {QJsonObject {
        {"accion", "fusionar"}, {"catalogoId", idCatalogo(0)}, {"duplicados", duplicados}}};
    qsizetype quedan = 0;
    for (auto _ : estado) {
        QList<Renglon> renglones = d.renglones;
        QList<QJsonObject> catalogo = d.catalogo;
        benchmark::DoNotOptimize(Locaciones::aplicar(operaciones, renglones, catalogo));
        quedan = catalogo.size();
    }
    estado.counters["lineas"] = double(d.renglones.size());
    estado.counters["encabezados"] = double(d.encabezados);
    estado.counters["catalogo"] = double(quedan);
}
BENCHMARK(fusionarMilDuplicados)->Unit(benchmark::kMicrosecond);

// The scenes column's summary of "loc-0" over the whole yardstick. Goal: under 2 ms.
static void resumenDeUnaLocacion(benchmark::State &estado)
{
    if (sinGuion(estado))
        return;
    const Enlazado &d = enlazado();
    const std::optional<QString> locacion = idCatalogo(0);
    Locaciones::Resumen resumen;
    for (auto _ : estado) {
        resumen = Locaciones::resumen(locacion, d.renglones, d.octavos);
        benchmark::DoNotOptimize(resumen);
    }
    estado.counters["escenas"] = double(resumen.escenas.size());
    estado.counters["jornadas"] = double(resumen.jornadas);
}
BENCHMARK(resumenDeUnaLocacion)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
