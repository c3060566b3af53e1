// Opening a local ".guion" of the yardstick script in an editor window until the pages show it:
// the file read, the core document seeded and opened, the session's lines, the text view built
// and laid out, the first pagination and the paint that follows it. The path is the real one: an
// `EditorNativo` for the file's "archivo:" code, shown on the offscreen platform.
#include "Guion120.h"
#include "colaboracion/NucleoColaboracion.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "sesion/SesionGuion.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// The yardstick as the system itself writes a local script: the lines the Fountain reader gives,
// seeded into a core document and exported in the ".guion" format.
QByteArray guion120Local()
{
    NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
    const QByteArray elementos
        = QJsonDocument(LectorFountain::leer(guion120Bytes())).toJson(QJsonDocument::Compact);
    const int documento = nucleo.abrir(nucleo.semilla(elementos, "[]"), QStringList());
    const QString texto = nucleo.exportar(
        documento, QStringLiteral("guion"),
        R"({"titulo":"El faro","autor":"Generado","config":{"mostrar_numero_escena":true}})", true);
    nucleo.cerrar(documento);
    return texto.toUtf8();
}

void escribir(const QString &ruta, const QByteArray &bytes)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(bytes) < 0)
        qFatal("No se pudo escribir el guion de prueba");
}

void abrirGuion120Local(benchmark::State &estado)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("El faro.guion"));
    const QByteArray bytes = guion120Local();
    int hojas = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        // Closing a window writes its script back; each opening starts from the same bytes.
        escribir(ruta, bytes);
        estado.ResumeTiming();

        auto editor = std::make_unique<EditorNativo>(QStringLiteral("archivo:") + ruta);
        QEventLoop espera;
        QObject::connect(&editor->control(), &ControlEditor::hojasCambiadas, &espera,
                         &QEventLoop::quit);
        QObject::connect(&editor->sesion(), &SesionGuion::estadoCambiado, &espera, [&] {
            if (editor->sesion().estado().caso == SesionGuion::Estado::Caso::error)
                espera.quit();
        });
        QTimer::singleShot(20000, &espera, &QEventLoop::quit);
        editor->resize(900, 1000);
        editor->show();
        espera.exec();
        // The paint of the first screenful, which the pagination has just asked for.
        QCoreApplication::processEvents();
        hojas = editor->control().hojas;

        estado.PauseTiming();
        if (!editor->editor()) {
            estado.SkipWithError("el guion no se abrió");
            return;
        }
        editor.reset();
        estado.ResumeTiming();
    }
    estado.counters["hojas"] = hojas;
    estado.counters["kB"] = double(bytes.size()) / 1000;
}

} // namespace

BENCHMARK(abrirGuion120Local)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own settings and scripts stay untouched.
    QTemporaryDir ajustes;
    qputenv("XDG_DATA_HOME", ajustes.filePath(QStringLiteral("datos")).toUtf8());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
    QApplication aplicacion(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TavorlineBanco"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_AperturaLocal"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
