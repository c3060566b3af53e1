/*
 * Prepares the lanes of a structure for drawing, giving each its colour and sorting its labelled
 * points into acts and single moments.
 */
#include "MarcasCarril.h"

const QList<QColor> &MarcasCarril::colores()
{
    static const QList<QColor> tabla {QColor(0xb4, 0x53, 0x09), QColor(0x03, 0x69, 0xa1)};
    return tabla;
}

QList<MarcasCarril> MarcasCarril::de(const QList<CarrilEstructura> &carriles)
{
    QList<MarcasCarril> lineas;
    for (qsizetype i = 0; i < carriles.size(); ++i) {
        MarcasCarril linea;
        linea.nombre = carriles.at(i).nombre;
        linea.color = colores().at(std::min<qsizetype>(i, colores().size() - 1));
        for (const PuntoEstructura &punto : carriles.at(i).puntos) {
            if (punto.etiqueta.isEmpty())
                continue;
            // A point from 20 to 45 is an act; one whose `hasta` equals or precedes its `desde` is
            // a single moment.
            if (punto.hasta > punto.desde)
                linea.rangos.append(punto);
            else
                linea.puntos.append(punto);
        }
        lineas.append(linea);
    }
    return lineas;
}
