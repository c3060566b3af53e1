#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One run of text with one style. The style is a map of CSS property names to values, as the
// service's web editor writes them ("font-weight": "bold"); an empty map is plain text. A line
// break inside a line is a "\n" in the text.
struct Tramo
{
    QString texto;
    QMap<QString, QString> formato;

    bool operator==(const Tramo &) const = default;

    QJsonObject json() const;

    // Reads a list of runs; both keys are required in every run, and one bad run refuses the
    // whole list.
    static std::optional<QList<Tramo>> lista(const QJsonArray &json);
    static QJsonArray json(const QList<Tramo> &tramos);
};
