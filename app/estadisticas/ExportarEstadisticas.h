#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class SesionGuion;

// The statistics PDF outside the sheet: the pie charts drawn as pictures, the core's report text
// and the service's PDF of it.
namespace ExportarEstadisticas {

// One slice of a pie chart: its label (a code or name as given) and its value.
struct Parte
{
    QString id;
    double valor = 0;

    bool operator==(const Parte &) const = default;
};

// A record from label to number as slices, largest first (equal values in the record's order);
// anything that is not a record gives none, a value that is not a number reads 0.
QList<Parte> partes(const QJsonValue &valor);
// The speakers' slices: the first eight with words, in the core's order, then "Otros" with the
// words of the rest when there are any.
QList<Parte> partesPersonajes(const QJsonObject &datos);

// A donut of the slices on white, legend on the right, 480 × 240 pt drawn at twice the
// resolution, as a PNG data URL; empty when it cannot be drawn or encoded.
QString grafico(const QList<Parte> &partes);
// The four pictures the report lays out, by key.
QJsonObject graficos(const QJsonObject &datos);

// The service's PDF of the core's report for the session's script. Throws an `Error` whose
// description the sheet shows: the core's, the service's, or its own when the script is local
// (the service only knows its own scripts) or the answer is not a PDF.
QCoro::Task<QByteArray> pdf(SesionGuion &sesion, int documento, QJsonArray filas,
                            QJsonObject imagenes);

} // namespace ExportarEstadisticas
