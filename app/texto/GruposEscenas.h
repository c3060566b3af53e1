#pragma once

#include "modelo/Renglon.h"
#include "texto/Paginacion.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

// The coloured spans that mark grouped scenes beside the text: worked out from the laid-out
// script after each pagination, drawn by the page canvas on every sheet behind the text.
namespace GruposEscenas {

// One drawable span, in the text view's coordinates (y down, sheet j's text area from 828j to
// 828j + 648).
struct Tramo
{
    qreal y = 0;
    qreal alto = 6;
    QString color; // the group's colour as stored; empty while tinting is off
    std::optional<QPair<QString, QString>> etiqueta; // name and «2 de 3», on a scene's first span

    bool operator==(const Tramo &) const = default;
};

// The spans of every scene of an active group of two or more displayed members, in document
// order, each scene's by page. `escenas` are the headings of the current layout, `finDocumento`
// the bottom of the laid-out text, `hojas` the page count.
QList<Tramo> tramos(const QList<Paginacion::Escena> &escenas, qreal finDocumento, int hojas,
                    const QList<Renglon> &renglones, const QJsonObject &configuracion);

// Draws the spans that meet the sheet `hoja` (canvas points): a faint band with a bar on its
// left, and the label in the left margin. `origenVista` is the text view's top in the canvas.
void dibujar(QPainter &pintor, const QList<Tramo> &tramos, qreal origenVista, const QRectF &hoja);

} // namespace GruposEscenas
