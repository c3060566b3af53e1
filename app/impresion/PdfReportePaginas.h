#pragma once

// What the report writer decides before it draws: the pages as positioned pieces with their
// measured heights. Only the writer and its tests read this.

#include "impresion/PdfReporte.h"

#include <QList>

#include <variant>

namespace PdfReporte::Paginas {

// A piece's `y` is measured from the top of the content area.
struct PiezaTexto
{
    QString texto;
    Atributos atributos;
    qreal y = 0;
    qreal alto = 0;
};

struct PiezaEncabezado
{
    const Tabla *tabla = nullptr;
    qreal y = 0;
    qreal alto = 0;
};

struct PiezaFila
{
    const Tabla *tabla = nullptr;
    qsizetype fila = 0;
    qreal y = 0;
    qreal alto = 0;
};

struct PiezaDibujo
{
    const Dibujo *dibujo = nullptr;
    qreal y = 0;
    qreal alto = 0;
};

using Pieza = std::variant<PiezaTexto, PiezaEncabezado, PiezaFila, PiezaDibujo>;
using Pagina = QList<Pieza>;

// The content area of a page: it starts 58 below the top and ends 34 above the bottom.
inline constexpr qreal arribaContenido = 58;
inline constexpr qreal abajoContenido = 34;

// The pages of `documento` for a content area `ancho` wide and `altoUtil` high. The pieces point
// into `documento`, which must outlive them.
QList<Pagina> paginar(const Documento &documento, qreal ancho, qreal altoUtil);

// Each column's share of `ancho` by weight; all 0 when the weights add up to 0.
QList<qreal> anchos(const Tabla &tabla, qreal ancho);

} // namespace PdfReporte::Paginas
