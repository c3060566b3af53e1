// The memory a long script costs: the 230-scene script of the test data opened from a local
// ".guion" in an editor window until its pages show, then every production window opened over it,
// shown and painted, and closed again. It prints the process's peak and current resident
// memory after each step; scripts/medir_memoria.sh runs it under `/usr/bin/time -v`.
//
// The ".guion" is written by a run of this program of its own (`--escribir RUTA`), so the walk's
// figures hold only what the application itself does with the file.
//
// Not a Google Benchmark program: one walk, whose figures are the memory high-water marks.
#include "AperturaEditor.h"

#include "aplicacion/Areas.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

// "VmHWM" (peak) and "VmRSS" (now) of this process, in MB, and of the memory now resident the
// anonymous part ("Anonymous" in smaps_rollup: heaps, the engine's heap, relocated library
// data): the rest is pages of files, library code and read-only data that the page cache holds
// anyway.
struct Memoria
{
    double pico = 0;
    double ahora = 0;
    double anonima = 0;
};

// The value in MB of the "Clave:  123 kB" line.
double megas(const QByteArray &linea)
{
    return linea.mid(linea.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024;
}

Memoria memoria()
{
    Memoria m;
    QFile estado(QStringLiteral("/proc/self/status"));
    if (estado.open(QIODevice::ReadOnly)) {
        for (const QByteArray &linea : estado.readAll().split('\n')) {
            if (linea.startsWith("VmHWM:"))
                m.pico = megas(linea);
            else if (linea.startsWith("VmRSS:"))
                m.ahora = megas(linea);
        }
    }
    QFile resumen(QStringLiteral("/proc/self/smaps_rollup"));
    if (resumen.open(QIODevice::ReadOnly)) {
        for (const QByteArray &linea : resumen.readAll().split('\n')) {
            if (linea.startsWith("Anonymous:"))
                m.anonima = megas(linea);
        }
    }
    return m;
}

void informar(const char *paso)
{
    const Memoria m = memoria();
    // With MEMORIA_SMAPS naming a folder, each step's /proc/self/smaps is copied there, to see
    // which mappings own the memory.
    const QString carpeta = qEnvironmentVariable("MEMORIA_SMAPS");
    if (!carpeta.isEmpty()) {
        QFile mapas(QStringLiteral("/proc/self/smaps"));
        QFile copia(carpeta + u'/' + QString::fromUtf8(paso).replace(u' ', u'_') + u".smaps");
        if (mapas.open(QIODevice::ReadOnly) && copia.open(QIODevice::WriteOnly))
            copia.write(mapas.readAll());
    }
    std::printf("%-34s pico %7.1f MB   ahora %7.1f MB   anónima %7.1f MB\n", paso, m.pico, m.ahora,
                m.anonima);
    std::fflush(stdout);
}

// Runs the event loop until `hecho` holds or 20 s pass; whether it holds.
bool esperar(const std::function<bool()> &hecho)
{
    QDeadlineTimer plazo(20000);
    while (!hecho()) {
        if (plazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

struct Ventana
{
    const char *nombre;
    std::function<void(ControlEditor &, bool)> poner;
};

// The production and analysis windows of an editor window, each opened and closed through its
// action in the window's registry (the breakdown sheet through its request for one scene).
QList<Ventana> ventanas(const QString &primeraEscena)
{
    const auto hoja = [](const char *nombre) {
        return Ventana {nombre, [nombre](ControlEditor &c, bool abierta) {
                            const QString accion = QLatin1String(nombre);
                            if (abierta)
                                c.acciones().abrir(accion);
                            else
                                c.acciones().cerrar(accion);
                        }};
    };
    return {
        hoja("stripboard"),
        hoja("calendario"),
        hoja("stripboardCalendario"),
        hoja("dayOutOfDays"),
        hoja("reportes"),
        hoja("elementos"),
        Ventana {"hojaBreakdown",
                 [primeraEscena](ControlEditor &c, bool abierta) {
                     c.hojaBreakdown = abierta
                         ? std::optional(HojaPedida {QUuid::createUuid(), primeraEscena})
                         : std::nullopt;
                 }},
        hoja("escenasAgrupadas"),
        hoja("sides"),
        hoja("estadisticas"),
        hoja("personajes"),
    };
}

int escribir(const QString &ruta)
{
    QFile fuente(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/paginas/guion230.fountain"));
    if (!fuente.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "No se pudo leer guion230.fountain\n");
        return 1;
    }
    escribirGuion(ruta, guionLocal(fuente.readAll()));
    return 0;
}

int recorrer(const QString &carpeta)
{
    informar("al empezar");
    const QString ruta = carpeta + QStringLiteral("/Largo.guion");
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--escribir"), ruta})
        != 0) {
        std::fprintf(stderr, "No se pudo escribir el guion\n");
        return 1;
    }

    auto editor = std::make_unique<EditorNativo>(QStringLiteral("archivo:") + ruta);
    Areas::registrar(editor->control(), editor->sesion());
    editor->resize(1180, 820);
    editor->show();
    if (!esperarHojas(*editor)) {
        std::fprintf(stderr, "El guion no se abrió\n");
        return 1;
    }
    ControlEditor &control = editor->control();
    std::printf("hojas: %lld\n", static_cast<long long>(control.hojas));
    informar("editor abierto");

    const QList<FilaEscena> filas = control.filasActuales();
    const QString primeraEscena = filas.isEmpty() ? QString() : filas.first().id;
    for (const Ventana &ventana : ventanas(primeraEscena)) {
        const QString nombre = QLatin1String(ventana.nombre);
        ventana.poner(control, true);
        QPointer<QDialog> dialogo;
        const bool abierta = esperar([&] {
            dialogo = editor->hojas().mostrada(nombre);
            return dialogo && dialogo->isVisible();
        });
        if (!abierta) {
            std::fprintf(stderr, "No se abrió %s\n", ventana.nombre);
            return 1;
        }
        // Whatever the window lays out or loads on showing happens, and then it paints.
        QCoreApplication::processEvents();
        dialogo->repaint();
        informar(qPrintable(QStringLiteral("%1 abierta").arg(nombre)));
        ventana.poner(control, false);
        if (!esperar([&] { return dialogo.isNull(); })) {
            std::fprintf(stderr, "No se cerró %s\n", ventana.nombre);
            return 1;
        }
    }
    informar("ventanas cerradas");
    editor.reset();
    esperar([] { return true; });
    informar("editor cerrado");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir ajustes;
    aislarPrograma(ajustes);
    QApplication aplicacion(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TavorlineBanco"));
    QCoreApplication::setApplicationName(QStringLiteral("memoria_GuionLargo"));
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() == 3 && argumentos.at(1) == u"--escribir")
        return escribir(argumentos.at(2));
    return recorrer(ajustes.path());
}
