#pragma once

#include "modelo/Renglon.h"
#include "produccion/FilaEscena.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// A production as the reports receive it: the script's lines, its configuration (calendar, units,
// groups), the breakdown catalogue, the scene rows and the colours of the scene types. Tests
// change the public parts before handing them on.
struct ProduccionPrueba
{
    QList<Renglon> renglones;
    QJsonObject configuracion;
    QList<QJsonObject> catalogo;
    QList<FilaEscena> filas;
    QHash<QString, QString> colores;
    QString titulo;

    // Twelve scenes (3 to 14) shot from Monday 5 February 2024, the first shooting day, over
    // three dates:
    //   2024-02-05: 3, 4 and 5 of the main unit, a one-hour lunch, an archived banner, and 6
    //               archived;
    //   2024-02-06: 7, the group strip 12 · 14, the duplicate 7B, and 8 of the second unit;
    //   2024-02-07: 9 and 10, a page each, an hour and a half together.
    // Scene 11 and 13 are not scheduled; a banner stands alone on 2024-02-08. Cast ids 10, 2, x,
    // 1 and 3 (ANA MARÍA), one cast member without an id; a revolver in both members of the
    // group; extras; sets CASA and Casa; one catalogued location.
    static ProduccionPrueba pequena();

    // The yardstick: every scene of the benchmarks' feature-length script scheduled over 24
    // shooting days, 40 cast members, props and extras spread over the scenes.
    static ProduccionPrueba grande();
    // The same script scheduled over `dias` shooting days with `reparto` cast members.
    static ProduccionPrueba grande(int dias, int reparto);

    // The line with that id, or null.
    Renglon *linea(const QString &id);
};
