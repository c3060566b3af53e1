// File ▸ Abrir on the yardstick script, with local saving on, until the main window's editor shows
// its pages ready to type in: the menu command (the open panel answered at once) and everything
// that follows. A ".guion" opens where it lies (file read, core document, session, text view,
// first pagination and paint); a ".fountain" or ".fdx" is checked, a new local script is made
// for it, its editor opens and the file is imported into it, until the import has ended and the
// imported script is paginated. Run with `--benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true` to set the formats side by side.
#include "AperturaEditor.h"
#include "EscritorioPrueba.h"
#include "almacen/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "menus/Comandos.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The yardstick in `formato`: a ".guion" as the system writes a local script, a ".fountain" as
// it is, a ".fdx" as the collaboration core exports it.
QByteArray guion120En(const QString &formato)
{
    if (formato == u"fountain")
        return guion120Bytes();
    if (formato == u"guion")
        return guion120Local();
    NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
    const QByteArray elementos
        = QJsonDocument(LectorFountain::leer(guion120Bytes())).toJson(QJsonDocument::Compact);
    const int documento = nucleo.abrir(nucleo.semilla(elementos, "[]"), QStringList());
    const QString texto = nucleo.exportar(documento, formato, R"({"titulo":"El faro"})", true);
    nucleo.cerrar(documento);
    return texto.toUtf8();
}

// The main window's editor once it is ready: its script paginated (more than the one sheet of a
// new script) and no import under way. Runs the event loop until then, or 20 s.
EditorNativo *editorListo(VentanaPrincipal &ventana)
{
    const auto listo = [&ventana]() -> EditorNativo * {
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        if (!editor || !editor->editor() || editor->sesion().importando()
            || editor->control().hojas <= 1)
            return nullptr;
        return editor;
    };
    QDeadlineTimer plazo(20000);
    QEventLoop espera;
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, &espera, [&] {
        if (listo() || plazo.hasExpired())
            espera.quit();
    });
    sondeo.start(2);
    espera.exec();
    // The paint of the first screenful, which the pagination has just asked for.
    QCoreApplication::processEvents();
    return listo();
}

void abrirArchivo(benchmark::State &estado, const QString &formato)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(u"El faro."_s + formato);
    const QByteArray bytes = guion120En(formato);
    QSettings().setValue(QStringLiteral("modoGuardado"), QStringLiteral("local"));
    QSettings().setValue(QStringLiteral("carpetaLocal"),
                         carpeta.filePath(QStringLiteral("locales")));
    EscritorioPrueba escritorio;
    escritorio.responderSiempre([ruta](const Escritorio::Pedido &) { return std::optional(ruta); });
    VentanaPrincipal ventana;
    ventana.show();
    const Comandos::AbrirVentana abrirVentana = [&ventana](const QString &) {
        ventana.raise();
    };
    int hojas = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        // Leaving a script writes it back; each opening starts from the same bytes.
        escribirGuion(ruta, bytes);
        estado.ResumeTiming();

        Comandos::abrirArchivo(formato, abrirVentana);
        EditorNativo *editor = editorListo(ventana);
        hojas = editor ? editor->control().hojas : 0;

        estado.PauseTiming();
        if (!editor) {
            estado.SkipWithError("el guion no se abrió");
            return;
        }
        // The old editor goes (and writes its file) here, outside the measure.
        Navegacion::shared().setGuion(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    estado.counters["hojas"] = hojas;
    estado.counters["kB"] = double(bytes.size()) / 1000;
}

} // namespace

BENCHMARK_CAPTURE(abrirArchivo, guion120, u"guion"_s)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(abrirArchivo, fountain120, u"fountain"_s)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(abrirArchivo, fdx120, u"fdx"_s)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv)
{
    return ejecutarBancosDeApertura(argc, argv, QStringLiteral("bench_AbrirArchivo"));
}
