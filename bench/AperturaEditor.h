#pragma once

// What the benchmarks that open the yardstick in an editor window share: the yardstick as a local
// ".guion" file, and the wait until an editor window shows its pages.

#include "Guion120.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Monton.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "sesion/SesionGuion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

// A Fountain script as the system itself writes a local script: the lines the Fountain reader
// gives, seeded into a core document and exported in the ".guion" format.
inline QByteArray guionLocal(const QByteArray &fountain)
{
    NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
    const QByteArray elementos
        = QJsonDocument(LectorFountain::leer(fountain)).toJson(QJsonDocument::Compact);
    const int documento = nucleo.abrir(nucleo.semilla(elementos, "[]"), QStringList());
    const QString texto = nucleo.exportar(
        documento, QStringLiteral("guion"),
        R"({"titulo":"El faro","autor":"Generado","config":{"mostrar_numero_escena":true}})", true);
    nucleo.cerrar(documento);
    return texto.toUtf8();
}

// The yardstick as a local script.
inline QByteArray guion120Local()
{
    return guionLocal(guion120Bytes());
}

// Writes a script file the benchmark opens; a failure ends the program.
inline void escribirGuion(const QString &ruta, const QByteArray &bytes)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(bytes) < 0)
        qFatal("No se pudo escribir el guion de prueba");
}

// Runs the event loop until `editor` has paginated its script (or its session failed, or 20 s
// passed), then lets the paint of the first screenful happen, which the pagination has just
// asked for. Whether the pages are there.
inline bool esperarHojas(EditorNativo &editor)
{
    QEventLoop espera;
    QObject::connect(&editor.control(), &ControlEditor::hojasCambiadas, &espera, &QEventLoop::quit);
    QObject::connect(&editor.sesion(), &SesionGuion::estadoCambiado, &espera, [&] {
        if (editor.sesion().estado().caso == SesionGuion::Estado::Caso::error)
            espera.quit();
    });
    QTimer::singleShot(20000, &espera, &QEventLoop::quit);
    espera.exec();
    QCoreApplication::processEvents();
    return editor.editor() != nullptr;
}

// A program that opens editor windows runs offscreen unless told otherwise, with its settings
// and data in `ajustes`, so the user's scripts stay untouched. Called before the application
// object is made.
inline void aislarPrograma(const QTemporaryDir &ajustes)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", ajustes.filePath(QStringLiteral("datos")).toUtf8());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
}

// A benchmark program that opens editor windows, set apart as above.
inline int ejecutarBancosDeApertura(int argc, char **argv, const QString &nombre)
{
    Monton::ponerUmbrales();
    QTemporaryDir ajustes;
    aislarPrograma(ajustes);
    QApplication aplicacion(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TavorlineBanco"));
    QCoreApplication::setApplicationName(nombre);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
