// The stripboards' first paint over an editor window: the board built from the editor's scene
// rows (strips made, folded into groups or laid out day by day, the rows in view made), shown,
// laid out and painted until its first strip row has been drawn. The script is the stripboard
// benchmarks' production (the yardstick over 40 shooting days, 30 cast members, two units, ten
// groups), opened from a local file. The goal is under 150 ms for either board.
#include "AperturaEditor.h"
#include "ProduccionStripboard.h"

#include "aplicacion/Areas.h"
#include "tiras/TiraStrip.h"
#include "tiras/VistaStripboard.h"
#include "tiras/VistaStripboardCalendario.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The production as the system writes a local script: its lines with their attributes, its
// breakdown catalogue and its configuration.
QByteArray produccionLocal()
{
    const ProduccionPrueba &p = produccionStripboard();
    QJsonArray elementos;
    for (const Renglon &r : p.renglones) {
        QJsonObject e = r.resto;
        e.insert("id", r.id);
        e.insert("tipo", r.tipo);
        e.insert("texto", r.texto());
        elementos.append(e);
    }
    QJsonArray catalogo;
    for (const QJsonObject &item : p.catalogo)
        catalogo.append(item);
    NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
    const int documento
        = nucleo.abrir(nucleo.semilla(QJsonDocument(elementos).toJson(QJsonDocument::Compact),
                                      QJsonDocument(catalogo).toJson(QJsonDocument::Compact)),
                       QStringList());
    const QJsonObject datos {
        {"titulo", p.titulo}, {"autor", "Generado"}, {"config", p.configuracion}};
    const QString texto
        = nucleo.exportar(documento, QStringLiteral("guion"),
                          QJsonDocument(datos).toJson(QJsonDocument::Compact), true);
    nucleo.cerrar(documento);
    return texto.toUtf8();
}

// Notes when the first strip row is painted.
class PrimerPintado : public QObject
{
public:
    bool pintada = false;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint && qobject_cast<TiraStrip *>(objeto))
            pintada = true;
        return false;
    }
};

// Opens the board `Vista` over the production until its first strip row is painted, once per
// iteration; `strips` counts the board's strips or rows.
template<typename Vista>
void primerPintado(benchmark::State &estado, const std::function<qint64(Vista &)> &contar)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Produccion.guion"));
    escribirGuion(ruta, produccionLocal());
    EditorNativo editor(QStringLiteral("archivo:") + ruta);
    Areas::registrar(editor.control(), editor.sesion());
    editor.resize(1400, 1000);
    editor.show();
    if (!esperarHojas(editor)) {
        estado.SkipWithError("el guion no se abrió");
        return;
    }
    if (editor.control().filasActuales().isEmpty()) {
        estado.SkipWithError("el guion no tiene escenas");
        return;
    }
    PrimerPintado vigia;
    qApp->installEventFilter(&vigia);
    qint64 strips = 0;
    for (auto _ : estado) {
        vigia.pintada = false;
        auto vista = std::make_unique<Vista>(editor.sesion(), editor.control(), &editor);
        vista->show();
        const QDeadlineTimer limite(20000);
        while (!vigia.pintada && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        estado.PauseTiming();
        if (!vigia.pintada) {
            estado.SkipWithError("el stripboard no se pintó");
            break;
        }
        strips = contar(*vista);
        vista.reset();
        estado.ResumeTiming();
    }
    qApp->removeEventFilter(&vigia);
    estado.counters["strips"] = double(strips);
}

void BM_PrimerPintadoDelStripboard(benchmark::State &estado)
{
    primerPintado<VistaStripboard>(estado,
                                   [](VistaStripboard &vista) { return vista.strips().size(); });
}
BENCHMARK(BM_PrimerPintadoDelStripboard)->Unit(benchmark::kMillisecond)->MinTime(1);

// The scheduled board: every shooting day's strips, banners and end-of-day row.
void BM_PrimerPintadoDelStripboardCalendario(benchmark::State &estado)
{
    primerPintado<VistaStripboardCalendario>(
        estado, [](VistaStripboardCalendario &vista) { return vista.idsFilas().size(); });
}
BENCHMARK(BM_PrimerPintadoDelStripboardCalendario)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBancosDeApertura(argc, argv, QStringLiteral("bench_StripboardPintado"));
}
