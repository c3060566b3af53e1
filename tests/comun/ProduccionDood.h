#pragma once

#include "modelo/Renglon.h"

#include <QJsonObject>
#include <QList>

// A small shoot in March 2025 for the day-out-of-days chart: strips on 03-03, 03-04, 03-06,
// 03-07 and 03-10, 03-05 a holiday, 03-08 a travel day, Sundays off. Cast ANA MARÍA (1) on
// 03-03, 03-06 and 03-10 with a hold on 03-04 and travel on 03-08; LUIS (2) on 03-07 of the
// second unit, a hold stored after his only day and one on it; MARTA (10) on 03-03, 03-04 and
// 03-06. Props, a stunt, a catalogued extra person and the sets "casa" and "CASA".
struct ProduccionDood
{
    QList<Renglon> renglones;
    QJsonObject configuracion;
    QList<QJsonObject> catalogo;

    static ProduccionDood marzo();
    // `dias` consecutive shooting days from Monday 2025-03-03 (no days off), `reparto` cast
    // members, each in a different run of days.
    static ProduccionDood larga(int dias, int reparto);
};
