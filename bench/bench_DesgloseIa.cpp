#include "Guion120.h"
#include "produccion/Desglose.h"
#include "sesion/DesgloseIa.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

namespace {

// The yardstick with a few props in each scene and 500 suggestions of the assistant spread over
// its lines: each takes a word of its line, as the assistant quotes the script.
struct ConSugerencias
{
    QList<Renglon> renglones;
    QList<QJsonObject> catalogo;
    QList<QJsonObject> sugerencias;
};

const ConSugerencias &conSugerencias()
{
    static const ConSugerencias guion = [] {
        ConSugerencias d;
        d.renglones = guion120();
        for (qsizetype i = 0; i < d.renglones.size(); ++i) {
            if (d.renglones.at(i).tipo != u"scene_heading")
                continue;
            for (const char *prop : {"reloj", "llave", "mesa", "foto", "coche"})
                Desglose::agregarPorNombre(QStringLiteral("Props"), QString::fromLatin1(prop), i,
                                           d.renglones, d.catalogo);
        }
        // Lines with a word of four letters or more, inside a scene.
        const QHash<QString, qsizetype> escenas = DesgloseIa::escenas(d.renglones);
        static const QRegularExpression palabra(QStringLiteral("\\w{4,}"),
                                                QRegularExpression::UseUnicodePropertiesOption);
        QList<std::pair<QString, QString>> candidatas;
        for (const Renglon &renglon : std::as_const(d.renglones)) {
            if (!escenas.contains(renglon.id))
                continue;
            const QRegularExpressionMatch hallada = palabra.match(renglon.texto());
            if (hallada.hasMatch())
                candidatas.append({renglon.id, hallada.captured()});
        }
        constexpr int cuantas = 500;
        for (int n = 0; n < cuantas && !candidatas.isEmpty(); ++n) {
            const auto &[id, texto] = candidatas.at(qsizetype(n) * candidatas.size() / cuantas);
            d.sugerencias.append(
                QJsonObject {{QStringLiteral("id"), QStringLiteral("s%1").arg(n)},
                             {QStringLiteral("elementoId"), id},
                             {QStringLiteral("texto"), texto.toUpper()},
                             {QStringLiteral("categoria"),
                              n % 2 ? QStringLiteral("Props") : QStringLiteral("Set Dressing")}});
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

// The still-valid filter as the pending count asks for it on every change of the text. Goal:
// under 3 ms.
static void vigentesGuion120(benchmark::State &estado)
{
    if (sinGuion(estado))
        return;
    const ConSugerencias &d = conSugerencias();
    qsizetype validas = 0;
    for (auto _ : estado) {
        const QList<QJsonObject> lista = DesgloseIa::vigentes(d.sugerencias, d.renglones);
        validas = lista.size();
        benchmark::DoNotOptimize(lista);
    }
    estado.counters["vigentes"] = double(validas);
}
BENCHMARK(vigentesGuion120)->Unit(benchmark::kMicrosecond);

// The suggestions' underlines as the editor asks for them on every refresh. Goal: under 3 ms.
static void marcasGuion120(benchmark::State &estado)
{
    if (sinGuion(estado))
        return;
    const ConSugerencias &d = conSugerencias();
    qsizetype marcadas = 0;
    for (auto _ : estado) {
        const Desglose::Marcas marcas
            = DesgloseIa::marcas(d.sugerencias, d.renglones, Desglose::colores());
        marcadas = 0;
        for (const QList<Desglose::Marca> &lista : marcas)
            marcadas += lista.size();
        benchmark::DoNotOptimize(marcas);
    }
    estado.counters["marcas"] = double(marcadas);
}
BENCHMARK(marcasGuion120)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
