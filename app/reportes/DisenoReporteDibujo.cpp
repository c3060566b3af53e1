/*
 * Turns a layout and one row's values into a block that can be drawn later. `bloque` works in two
 * passes: it first measures the texts at an assumed page width to fix the block's height, then
 * returns a closure that lays out the same fields at the real width. Both passes take font sizes
 * from `medidas` and look values up through `valorDe`, and they must stack label, main text and
 * secondary text in the same order, or the measured height no longer fits what is drawn.
 */
#include "DisenoReporte.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The height is worked out before the page is known, for a portrait page's width.
constexpr qreal anchoEstimado = 540;

struct Medidas
{
    qreal tamanoValor;
    qreal tamanoEtiqueta;
    // Greatest height, in points, to which content may grow a row.
    qreal tope;
};

Medidas medidas(Reporte reporte)
{
    switch (reporte) {
    case Reporte::stripboard:
        return {8, 6, 100};
    case Reporte::datosReparto:
        return {9, 7, 150};
    case Reporte::cronograma:
        return {9.5, 7, 150};
    case Reporte::listaSets:
    case Reporte::listaLocaciones:
    case Reporte::propList:
        return {10.5, 7, 150};
    default:
        return {10, 7, 150};
    }
}

Qt::Alignment alineacion(const QString &texto)
{
    if (texto == u"derecha")
        return Qt::AlignRight;
    if (texto == u"centro")
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// A key without an entry gives an empty value, so a layout may hold fields for which the caller
// supplied nothing.
DisenoReporte::Valor valorDe(const DisenoReporte::Valores &valores, const QString &clave)
{
    return valores.value(clave);
}

} // namespace

PdfReporte::Dibujo DisenoReporte::bloque(const Valores &valores, Reporte reporte,
                                         const std::optional<QColor> &fondo,
                                         const QColor &colorTexto) const
{
    const Medidas m = medidas(reporte);
    // Room on each side of the content, needed only when a background surrounds it.
    const qreal relleno = fondo ? 4 : 0;

    // Starting from the layout's height means content can only make the row taller. With a cap of
    // 150, content needing 200 in a row of 40 gives 150; in a row of 180 it gives 180.
    qreal necesario = altoFila;
    for (const CampoReporte &campo : campos) {
        const Valor valor = valorDe(valores, campo.clave);
        // An empty field adds no height, not even for its label, which the drawing pass still
        // paints inside whatever height the row has.
        if (valor.texto.isEmpty() && valor.secundario.isEmpty())
            continue;
        // A field 109 layout points wide measures 109 * 540 / 545 = 108 points here.
        const qreal w = campo.ancho * anchoEstimado / anchoLienzo;
        // Labels are given a single line, measured with one letter, whatever their length; the
        // drawing pass does the same.
        const qreal etiqueta = campo.etiquetaVisible
            ? PdfReporte::alto(QStringLiteral("X"), w,
                               PdfReporte::atributos(m.tamanoEtiqueta, false, Qt::black))
            : 0;
        const qreal texto = valor.texto.isEmpty()
            ? 0
            : PdfReporte::alto(valor.texto, w,
                               PdfReporte::atributos(m.tamanoValor, campo.negrita, Qt::black));
        const qreal secundario = valor.secundario.isEmpty()
            ? 0
            : PdfReporte::alto(valor.secundario, w,
                               PdfReporte::atributos(m.tamanoValor, false, Qt::black));
        necesario = std::max(necesario, campo.top + etiqueta + texto + secundario + 4);
    }
    // Content grows the row up to the cap; a row height above the cap is kept as it is.
    const qreal fila = std::min(necesario, std::max(m.tope, altoFila));
    // A row of 22 becomes 30 with a background and stays 22 without one.
    const qreal dibujado = fila + 2 * relleno;

    const QList<CampoReporte> copias = campos;
    const Valores valoresCopia = valores;
    const std::optional<QColor> fondoCopia = fondo;
    const QColor color = colorTexto;
    // Captures copies and not `this`, so the closure can outlive the layout and the values it was
    // made from.
    auto pintar = [copias, valoresCopia, fondoCopia, color, m, relleno,
                   dibujado](QPainter &pintor, QPointF origen, qreal ancho) {
        const QRectF fila(origen.x(), origen.y(), ancho, dibujado);
        if (fondoCopia) {
            QPainterPath redondeado;
            redondeado.addRoundedRect(fila, 2, 2);
            pintor.fillPath(redondeado, *fondoCopia);
        }
        pintor.save();
        // Cuts off content beyond the capped height. Intersecting keeps any clip the caller had
        // set, and the surrounding save and restore limit this one to the row.
        pintor.setClipRect(fila, Qt::IntersectClip);
        // Only lefts and widths follow the page's width: tops stay in layout points, as the
        // height was measured in them.
        const qreal escala = ancho / anchoLienzo;
        QColor colorEtiqueta = color;
        // Over a background the label is the text colour at three quarters of its opacity; without
        // one it is a fixed grey, whatever the text colour.
        if (fondoCopia)
            colorEtiqueta.setAlphaF(0.75 * color.alphaF());
        else
            colorEtiqueta = QColor::fromRgbF(0.42, 0.42, 0.42);
        for (const CampoReporte &campo : copias) {
            const Valor valor = valorDe(valoresCopia, campo.clave);
            const qreal x = origen.x() + relleno + campo.left * escala;
            qreal y = origen.y() + relleno + campo.top;
            const qreal w = campo.ancho * escala;
            const Qt::Alignment a = alineacion(campo.alineacion);
            if (campo.etiquetaVisible) {
                const PdfReporte::Atributos atributos
                    = PdfReporte::atributos(m.tamanoEtiqueta, false, colorEtiqueta, a);
                const qreal h = PdfReporte::alto(QStringLiteral("X"), w, atributos);
                PdfReporte::dibujarTexto(pintor, DisenoReporte::etiqueta(campo.clave),
                                         QRectF(x, y, w, h), atributos);
                y += h;
            }
            qreal t = 0;
            if (!valor.texto.isEmpty()) {
                const PdfReporte::Atributos atributos
                    = PdfReporte::atributos(m.tamanoValor, campo.negrita, color, a);
                // Measured again because the real width can wrap the text differently from the
                // estimate; the secondary text starts right below this height.
                t = PdfReporte::alto(valor.texto, w, atributos);
                PdfReporte::dibujarTexto(pintor, valor.texto, QRectF(x, y, w, t + 2), atributos);
            }
            if (!valor.secundario.isEmpty()) {
                const PdfReporte::Atributos atributos
                    = PdfReporte::atributos(m.tamanoValor, false, color, a);
                PdfReporte::dibujarTexto(pintor, valor.secundario,
                                         QRectF(x, y + t, w, fila.bottom() - (y + t)), atributos);
            }
        }
        pintor.restore();
        if (!fondoCopia) {
            pintor.fillRect(QRectF(origen.x(), fila.bottom() - 0.5, ancho, 0.5),
                            QColor::fromRgbF(0.82, 0.84, 0.86));
        }
    };
    // The 2 extra points are left blank under the row and separate it from the next block.
    return PdfReporte::Dibujo {dibujado + 2, pintar};
}
