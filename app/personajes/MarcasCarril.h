#pragma once

#include "sesion/BibliotecaEstructuras.h"

#include <QColor>
#include <QList>
#include <QString>

// One lane of the chosen narrative structure made ready to draw over presence strips: its acts
// (points that span a stretch) apart from its single moments, in the lane's colour. Points
// without a label are drawn nowhere.
struct MarcasCarril
{
    QString nombre;
    QList<PuntoEstructura> rangos;
    QList<PuntoEstructura> puntos;
    QColor color;

    bool operator==(const MarcasCarril &) const = default;

    // The colours of the first and second lane.
    static const QList<QColor> &colores();
    // One prepared lane per lane, in order; a third lane and later ones take the second lane's
    // colour.
    static QList<MarcasCarril> de(const QList<CarrilEstructura> &carriles);
};
