#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// The day-out-of-days chart. This version has its day codes: the nine kinds of cell with their
// default codes, and the codes a script uses, its own overrides laid over the defaults.
class DayOutOfDays
{
public:
    struct Abreviatura
    {
        QString clave; // the key a code is stored and looked up under
        QString valor; // the default code
        QString titulo; // the label shown for it
    };

    DayOutOfDays() = delete;

    // The nine codes, in the chart's order.
    static const QList<Abreviatura> &abreviaturas();
    // Every code's text for a script configuration: the override under
    // "day_out_of_days_abreviaturas" when that is a map of texts and the entry is not empty,
    // otherwise the default.
    static QMap<QString, QString> siglas(const QJsonObject &configuracion);
    // A name in title case: lower-cased, then the first character after each space upper-cased.
    // Runs of spaces, and spaces at either end, stay where they were.
    static QString nombrePropio(const QString &nombre);
};
