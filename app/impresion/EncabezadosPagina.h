#pragma once

#include "texto/Lienzo.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <utility>

class QPainter;

// Page headers, footers and the watermark of every sheet of a script. The settings live in the
// script's configuration: "encabezado" and "pie" (three cells each, left, centre and right, each
// a template of free text and fields in braces), "encabezado_sin_primera_pagina" and
// "mostrar_numero_pagina". The page canvas draws with these on screen and for the PDF and
// printing, so both look the same.
namespace EncabezadosPagina {

// The values of the fields of one sheet.
using Datos = Lienzo::DatosDocumento;

// One cell to draw: its zone ("encabezado", "pie"), its position and its resolved text.
struct Casilla
{
    QString zona;
    QString lado;
    QString texto;

    bool operator==(const Casilla &) const = default;
};

// A cell keeps at most this many characters when read.
constexpr qsizetype largoCasilla = 200;

// "izquierda", "centro", "derecha".
const QStringList &lados();
// "encabezado", then "pie".
const QStringList &zonas();
// The cells used for a zone that the configuration does not hold as a dictionary.
const QMap<QString, QMap<QString, QString>> &defecto();
// The fields, each its token and the label of its insert button, in order.
const QList<std::pair<QString, QString>> &campos();

// The three templates of a zone: the stored dictionary when there is one (missing positions
// empty), else the default; values written as text and cut to 200 characters.
QMap<QString, QString> zona(const QJsonObject &configuracion, const QString &zona);
// A template with its fields replaced and spaces and tabs trimmed at both ends. With
// `soloRevision`, only the revision heading survives, and only when the template names it.
// Without a page number the page field goes with the full stop after it.
QString texto(const QString &plantilla, const Datos &datos, bool soloRevision);
// The cells of sheet `pagina` (from 0): headers before footers, each zone left to right, empty
// cells left out.
QList<Casilla> casillas(int pagina, const QJsonObject &configuracion, Datos datos);

// Draws the cells in the sheet's rectangle (canvas points, y growing down) in the script font:
// headers 36 pt below the top, footers 48 pt above the bottom; left cells from 108 pt, centre
// cells centred between 108 and 540 pt, right cells ending 72 pt from the right edge. `noche`
// is the night mode of the drawing (always off for print).
void dibujar(QPainter &pintor, const QList<Casilla> &casillas, const QRectF &hoja, bool noche);
// Draws the watermark across the sheet: bold Courier New at 130 pt (the script font where it is
// missing), black or, on screen at night, white, at 9 % opacity, rising from lower left to upper
// right, clipped to the sheet. An empty text draws nothing.
void dibujarMarcaAgua(QPainter &pintor, const QString &texto, const QRectF &hoja, bool noche);

} // namespace EncabezadosPagina
