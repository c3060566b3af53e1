#pragma once

#include "CalendarioRodaje.h"
#include "produccion/FilaEscena.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QString>

// What a strip card shows: its number, its text and its two colours. Banners take them from
// their record; scene strips and duplicates from their scene's row and the scene-type colours.
struct DatosStrip
{
    QString numero;
    QString texto;
    QColor fondo;
    QColor colorTexto;

    // `coloresTipo` are the script settings' colours by scene type key.
    static DatosStrip de(const CalendarioRodaje::Item &item, const CalendarioRodaje &cal,
                         const QList<FilaEscena> &filas, const QHash<QString, QString> &numeros,
                         const QMap<QString, QString> &coloresTipo);
};
