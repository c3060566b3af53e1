#pragma once

#include "EntornoSesion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// What the window benchmarks of long scripts share: the stand-in service, a script of any length
// and a wait on the event loop.

// The stand-in service and its two people, started on first need under `nombre`; the holder lets
// it go before the application object (the service's program ends with it).
inline EntornoSesion &entornoDeBanco(std::unique_ptr<EntornoSesion> &entorno, const char *nombre)
{
    if (!entorno) {
        entorno = std::make_unique<EntornoSesion>();
        const QString fallo = entorno->iniciar(QString::fromLatin1(nombre));
        if (!fallo.isEmpty())
            qFatal("Entorno: %s", qPrintable(fallo));
        entorno->reiniciar();
    }
    return *entorno;
}

// A script of `lineas` lines: a scene heading, then seven action lines, over and over.
inline QJsonArray guionDeLineas(int lineas)
{
    QJsonArray contenido;
    for (int i = 0; i < lineas; ++i) {
        const bool encabezado = i % 8 == 0;
        contenido.append(
            QJsonObject {{"id", QStringLiteral("e%1").arg(i, 6, 10, QChar(u'0'))},
                         {"tipo", encabezado ? "scene_heading" : "action"},
                         {"texto",
                          encabezado ? QStringLiteral("INT. CASA %1 - DIA").arg(i / 8)
                                     : QStringLiteral("Línea %1: Ana cruza la sala y mira por la "
                                                      "ventana sin decir nada.")
                                           .arg(i)}});
    }
    return contenido;
}

// Runs the event loop until `listo` holds or `milisegundos` passed; whether it holds.
template<class Condicion>
bool esperarEventos(Condicion listo, int milisegundos)
{
    const QDeadlineTimer plazo(milisegundos);
    while (!listo() && !plazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return listo();
}
