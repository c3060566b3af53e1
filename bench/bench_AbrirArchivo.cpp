// File ▸ Abrir ▸ "Archivo .guion" on the yardstick script, with local saving on, until the main
// window's editor shows its pages: the menu command (the open panel answered at once), the main
// window switching to a native editor for the file where it lies, and everything the editor's own
// opening does (file read, core document, session, text view, first pagination and paint).
#include "AperturaEditor.h"
#include "aplicacion/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "menus/Comandos.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void abrirArchivoGuion120(benchmark::State &estado)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("El faro.guion"));
    const QByteArray bytes = guion120Local();
    QSettings().setValue(QStringLiteral("modoGuardado"), QStringLiteral("local"));
    QSettings().setValue(QStringLiteral("carpetaLocal"),
                         carpeta.filePath(QStringLiteral("locales")));
    Comandos::usarSelector([ruta](const QString &) { return std::optional(ruta); });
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

        // A ".guion" with local saving opens before the command returns: the editor is there.
        Comandos::abrirArchivo(QStringLiteral("guion"), abrirVentana);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        const bool abierto = editor && esperarHojas(*editor);
        hojas = abierto ? editor->control().hojas : 0;

        estado.PauseTiming();
        if (!abierto) {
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

BENCHMARK(abrirArchivoGuion120)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv)
{
    return ejecutarBancosDeApertura(argc, argv, QStringLiteral("bench_AbrirArchivo"));
}
