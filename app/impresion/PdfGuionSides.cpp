/*
 * Picks which sheets a sides PDF needs and paints their text. Hojas::aImprimir walks the document
 * once to turn the chosen scenes' text lines into sheet numbers; Hojas::dibujarEnSides then runs
 * for each of those sheets and paints the paragraphs that reach it. Both read line positions from
 * the view's own text layout and decide through elegido, which goes from line id to scene heading
 * id to the chosen set. Without sides, aImprimir returns every sheet.
 */
#include "PdfGuion.h"

#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace PdfGuion {

namespace {

constexpr qreal pasoHojaSides = EstiloGuion::altoHoja + EstiloGuion::espacioEntreHojas;
const QColor amarillo(0xFD, 0xE6, 0x8A);
const QColor gris(0x9C, 0xA3, 0xAF);
constexpr qreal opacidadAjena = 0.45;
constexpr qreal grosorTachado = 0.75;
constexpr qreal alturaTachado = 0.55;

QString idDe(const QTextBlock &bloque)
{
    return EstiloGuion::textoDe(bloque.blockFormat(), EstiloGuion::renglonId);
}

// The text lines of a paragraph that carry ink, in the text's coordinates: an empty line or a
// lone space is no text to print.
QList<QRectF> lineasConTexto(const QTextBlock &bloque)
{
    QList<QRectF> rectangulos;
    const QTextLayout *disposicion = bloque.layout();
    if (!disposicion)
        return rectangulos;
    for (int i = 0; i < disposicion->lineCount(); ++i) {
        const QRectF rectangulo
            = disposicion->lineAt(i).naturalTextRect().translated(disposicion->position());
        if (rectangulo.width() > 1)
            rectangulos.append(rectangulo);
    }
    return rectangulos;
}

} // namespace

bool Hojas::elegido(const QString &renglonId) const
{
    // A line above the first heading has no entry in the map, so it is never chosen.
    const auto escena = m_escenaDe.constFind(renglonId);
    return m_sides && escena != m_escenaDe.cend() && m_sides->escenas.contains(*escena);
}

QList<int> Hojas::aImprimir() const
{
    QList<int> hojas;
    if (!m_sides) {
        for (int hoja = 0; hoja < m_cuantas; ++hoja)
            hojas.append(hoja);
        return hojas;
    }
    if (!m_vista)
        return hojas;
    m_vista->disposicion()->asegurar();
    const qreal origen = m_vista->origenTexto().y();
    for (QTextBlock bloque = m_vista->documento()->begin(); bloque.isValid();
         bloque = bloque.next()) {
        if (!bloque.isVisible() || !elegido(idDe(bloque)))
            continue;
        for (const QRectF &linea : lineasConTexto(bloque)) {
            // Distance from the top of the first sheet to the line's middle. Rounding down matters
            // above that sheet: -5 gives sheet -1, which is rejected, where a plain cast would
            // give 0.
            const qreal y = origen + linea.center().y() - Lienzo::margen;
            const int hoja = static_cast<int>(std::floor(y / pasoHojaSides));
            // The gap between two sheets belongs to neither.
            if (hoja >= 0 && hoja < m_cuantas && y - hoja * pasoHojaSides < alto
                && !hojas.contains(hoja))
                hojas.append(hoja);
        }
    }
    std::sort(hojas.begin(), hojas.end());
    return hojas;
}

void Hojas::dibujarEnSides(QPainter &pintor, const QRectF &zona) const
{
    // Needs m_sides set; Hojas::dibujar calls this only then.
    const std::optional<QString> &resaltar = m_sides->resaltar;
    pintor.save();
    pintor.setPen(EstiloGuion::colorTexto());
    for (QTextBlock bloque = m_vista->documento()->begin(); bloque.isValid();
         bloque = bloque.next()) {
        const QTextLayout *disposicion = bloque.layout();
        if (!bloque.isVisible() || !disposicion)
            continue;
        const QRectF caja = disposicion->boundingRect().translated(disposicion->position());
        if (caja.bottom() < zona.top())
            continue;
        // Stopping here relies on paragraphs running down the canvas in document order.
        if (caja.top() > zona.bottom())
            break;
        const QString id = idDe(bloque);
        const QList<QRectF> conTexto = lineasConTexto(bloque);
        if (elegido(id)) {
            // The contains test keeps a line without a speaker from matching an empty name.
            if (resaltar && m_hablantes.contains(id) && m_hablantes.value(id) == *resaltar) {
                for (const QRectF &linea : conTexto)
                    pintor.fillRect(linea.adjusted(-1, 0, 1, 0), amarillo);
            }
            // A paragraph that crosses sheets is drawn whole on each; the clip set in
            // Hojas::dibujar keeps the part that belongs.
            for (int i = 0; i < disposicion->lineCount(); ++i)
                disposicion->lineAt(i).draw(&pintor, disposicion->position());
            continue;
        }
        pintor.save();
        pintor.setOpacity(opacidadAjena);
        for (int i = 0; i < disposicion->lineCount(); ++i)
            disposicion->lineAt(i).draw(&pintor, disposicion->position());
        // Opacity goes back before the strike, so the grey bar is not faded with the text.
        pintor.restore();
        for (const QRectF &linea : conTexto) {
            pintor.fillRect(QRectF(linea.left(), linea.top() + alturaTachado * linea.height(),
                                   linea.width(), grosorTachado),
                            gris);
        }
    }
    pintor.restore();
}

} // namespace PdfGuion
