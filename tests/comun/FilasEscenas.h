#pragma once

#include "modelo/Renglon.h"
#include "produccion/FilaEscena.h"

#include <QList>

// The scene rows an editor lays out from a script's lines, numbered in script order, for tests
// and benchmarks that build a production without an editor. `octavos(n)` gives the eighths of
// the n-th scene, counted from 0.
template <typename Octavos>
QList<FilaEscena> filasEscenas(const QList<Renglon> &renglones, Octavos octavos)
{
    QList<FilaEscena> filas;
    for (const Renglon &r : renglones) {
        if (r.tipo != u"scene_heading")
            continue;
        FilaEscena f;
        f.id = r.id;
        f.numero = QString::number(filas.size() + 1);
        const FilaEscena::Encabezado partes = FilaEscena::analizar(r.texto());
        f.prefijo = partes.prefijo;
        f.locacion = partes.locacion;
        f.tiempo = partes.tiempo;
        f.clave = FilaEscena::claveColor(partes.prefijo, partes.tiempo);
        f.octavos = octavos(filas.size());
        filas.append(f);
    }
    return filas;
}
