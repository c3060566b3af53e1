#pragma once

#include <QByteArray>
#include <QFile>

// Whether a library whose file name holds `nombre` is mapped into this process: what the suites of
// the modules loaded on demand check before and after their first use.
inline bool bibliotecaCargada(const QByteArray &nombre)
{
    QFile mapas(QStringLiteral("/proc/self/maps"));
    return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains(nombre);
}
