#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// The cast and location availability of a cloud script, as the service keeps it: day marks per
// cast member ("si", "no"; anything else counts as not marked) and the usable date windows of
// each location. Dates are "yyyy-MM-dd" texts. A session starts with every table empty.
struct Disponibilidad
{
    // Date to day mark.
    using Dias = QMap<QString, QString>;

    struct Ventana
    {
        QString desde;
        QString hasta;
        bool operator==(const Ventana &) const = default;
    };

    // By the cast member's catalogue id.
    QMap<QString, Dias> porId;
    // By the cast member's normalised name.
    QMap<QString, Dias> porNombre;
    // Kept as received; nothing reads it.
    QMap<QString, QString> fichas;
    // By the location's catalogue id.
    QMap<QString, QList<Ventana>> locaciones;

    bool operator==(const Disponibilidad &) const = default;

    // Reads the service's document. Never fails: a table that does not have its shape, all or
    // nothing, stays empty; a window without both dates is skipped.
    static Disponibilidad desdeJson(const QJsonObject &json);
};
