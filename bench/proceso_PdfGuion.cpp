// A person's whole errand with the script PDF, in one process: the program starts, opens a
// ".fountain" given to it as the desktop hands one over (a new local script, its editor, the
// import), exports the script PDF as File ▸ Exportar does, writes it and ends. It prints when
// each step ended, counted from the start of `main`, and how long the PDF itself took; with
// `--repetir` it makes the PDF a second time, so the first PDF of a session can be set beside a
// repeated one. scripts/comparar_pares.sh runs it under `/usr/bin/time` beside afterwriting's
// command line on the same file, for the time and peak memory of the whole process.
//
// Not a Google Benchmark program: one process is one figure.
//
// proceso_PdfGuion GUION SALIDA.pdf [--repetir]
// proceso_PdfGuion --escribir RUTA.guion      writes the yardstick as a local ".guion", so that
//                                             opening it can be set beside opening its Fountain
#include "AperturaEditor.h"
#include "aplicacion/VentanaPrincipal.h"
#include "impresion/PdfGuion.h"
#include "menus/Comandos.h"

#include "comun/Monton.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The process's peak resident memory so far, in MB ("VmHWM").
double picoMB()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : estado.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// The main window's editor once the imported script is paginated and no import is under way;
// nothing after 60 s.
EditorNativo *editorListo(VentanaPrincipal &ventana)
{
    const auto listo = [&ventana]() -> EditorNativo * {
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        if (!editor || !editor->editor() || editor->sesion().importando()
            || editor->control().hojas <= 1)
            return nullptr;
        return editor;
    };
    QDeadlineTimer plazo(60000);
    QEventLoop espera;
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, &espera, [&] {
        if (listo() || plazo.hasExpired())
            espera.quit();
    });
    sondeo.start(2);
    espera.exec();
    QCoreApplication::processEvents();
    return listo();
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer reloj;
    reloj.start();
    if (argc < 3) {
        std::fprintf(
            stderr, "uso: proceso_PdfGuion GUION SALIDA.pdf [--repetir] | --escribir RUTA.guion\n");
        return 2;
    }
    // The heap as the program's own `main` sets it.
    Monton::ponerUmbrales();
    QTemporaryDir ajustes;
    aislarPrograma(ajustes);
    QApplication aplicacion(argc, argv);
    if (qstrcmp(argv[1], "--escribir") == 0) {
        escribirGuion(QString::fromLocal8Bit(argv[2]), guion120Local());
        return 0;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("TavorlineBanco"));
    QCoreApplication::setApplicationName(QStringLiteral("proceso_PdfGuion"));
    const QString fuente = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString salida = QString::fromLocal8Bit(argv[2]);
    const bool repetir = argc > 3 && qstrcmp(argv[3], "--repetir") == 0;
    QSettings().setValue(QStringLiteral("modoGuardado"), QStringLiteral("local"));
    QSettings().setValue(QStringLiteral("carpetaLocal"),
                         ajustes.filePath(QStringLiteral("locales")));

    auto principal = std::make_unique<VentanaPrincipal>();
    VentanaPrincipal &ventana = *principal;
    ventana.show();
    std::printf("ventana         %7lld ms\n", reloj.elapsed());
    Comandos::abrirRuta(fuente, [&ventana](const QString &) { ventana.raise(); });
    EditorNativo *editor = editorListo(ventana);
    if (!editor) {
        std::fprintf(stderr, "el guion no se abrió\n");
        return 1;
    }
    std::printf("editor listo    %7lld ms   %d hojas   pico %.1f MB\n", reloj.elapsed(),
                editor->control().hojas.value(), picoMB());

    QElapsedTimer pdf;
    pdf.start();
    std::optional<QByteArray> bytes = PdfGuion::crear(editor->sesion(), editor->control());
    const qint64 primero = pdf.elapsed();
    if (!bytes) {
        std::fprintf(stderr, "no se pudo hacer el PDF\n");
        return 1;
    }
    QSaveFile archivo(salida);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(*bytes) < 0 || !archivo.commit()) {
        std::fprintf(stderr, "no se pudo escribir el PDF\n");
        return 1;
    }
    std::printf("PDF escrito     %7lld ms   primer PDF %lld ms   pico %.1f MB\n", reloj.elapsed(),
                primero, picoMB());
    if (repetir) {
        pdf.restart();
        bytes = PdfGuion::crear(editor->sesion(), editor->control());
        std::printf("PDF repetido    %7lld ms\n", pdf.elapsed());
    }
    // The window closes as the application's does at its end, writing the script's file; what
    // follows this line is the process's own teardown.
    principal.reset();
    std::printf("ventana cerrada %7lld ms\n", reloj.elapsed());
    std::fflush(stdout);
    return 0;
}
