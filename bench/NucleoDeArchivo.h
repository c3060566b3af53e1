#pragma once

#include "colaboracion/NucleoColaboracion.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

// A collaboration core of another version of colaboracion.js, read from the bundle that the
// environment variable `variable` names (scripts/nucleo_anterior.sh builds one from a revision),
// so that one run sets two versions' figures side by side; nullptr without the variable. Each
// call makes a core of its own: callers keep theirs.
inline NucleoColaboracion *nucleoDeArchivo(const char *variable)
{
    const QString ruta = qEnvironmentVariable(variable);
    if (ruta.isEmpty())
        return nullptr;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer %s", qPrintable(ruta));
    return new NucleoColaboracion(archivo.readAll(), ruta);
}
