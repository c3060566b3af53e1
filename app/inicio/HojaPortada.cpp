/*
 * Paints through the caller's own painter, whose state is saved on entry and restored on both ways
 * out. The paper is filled first, and then pintar either draws the miniature and leaves or goes on
 * to the full sheet. There the title and author are measured before any text is drawn, because the
 * block they form is centred on the frame's height.
 */
#include "HojaPortada.h"

#include "almacen/TituloGuion.h"
#include "inicio/TextoAjustado.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont monoespaciada(qreal pixeles, bool negrita = false)
{
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Pixel sizes are whole numbers, so halves round up: 12.5 becomes 13, and 9.5 becomes 10, the
    // same size as the author's line.
    fuente.setPixelSize(qRound(pixeles));
    fuente.setBold(negrita);
    return fuente;
}

QColor conOpacidad(QColor color, qreal opacidad)
{
    color.setAlphaF(float(opacidad));
    return color;
}

constexpr qreal margenTexto = 22;

} // namespace

namespace HojaPortada {

QColor papel()
{
    return QColor::fromRgbF(0.984f, 0.969f, 0.933f, 1.0f);
}

QColor tinta()
{
    return QColor::fromRgbF(0.165f, 0.149f, 0.125f, 1.0f);
}

void pintar(QPainter &pintor, const QRectF &marco, const QString &titulo,
            const std::optional<QString> &autor, bool miniatura)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.fillRect(marco, papel());
    pintor.setPen(Qt::NoPen);

    if (miniatura) {
        pintor.setBrush(conOpacidad(tinta(), 0.25));
        const QSizeF raya(14, 1.5);
        // Three bars of 1.5 and two gaps of 3 make 10.5: the first bar starts 5.25 above the
        // centre and each next one 4.5 lower.
        const qreal alto = 3 * raya.height() + 2 * 3;
        qreal y = marco.center().y() - alto / 2;
        for (int i = 0; i < 3; ++i) {
            pintor.drawRoundedRect(QRectF(QPointF(marco.center().x() - raya.width() / 2, y), raya),
                                   0.75, 0.75);
            y += raya.height() + 3;
        }
        pintor.restore();
        return;
    }

    // The punch holes: top, bottom and midway, inside 40 points above and below.
    pintor.setBrush(conOpacidad(tinta(), 0.13));
    const qreal diametro = 6;
    const qreal arriba = marco.top() + 40;
    // Holes are placed by their top edge, hence the diameter taken off: in a frame from 0 to 400
    // they start at 40, 197 and 354.
    const qreal abajo = marco.bottom() - 40 - diametro;
    for (const qreal y : {arriba, (arriba + abajo) / 2, abajo})
        pintor.drawEllipse(QRectF(marco.left() + 12, y, diametro, diametro));

    // Keeps the width positive in a frame of 44 or narrower, where the two margins take
    // everything.
    const qreal ancho = qMax<qreal>(1, marco.width() - 2 * margenTexto);
    const TextoAjustado::Ajuste tituloAjustado
        = TextoAjustado::ajustar(TextoAjustado::conCortes(TituloGuion::texto(titulo)).toUpper(),
                                 monoespaciada(12.5, true), ancho, 4);
    const bool conAutor = autor && !autor->isEmpty();
    const QFont fuenteEscrito = monoespaciada(9.5);
    const QFont fuenteAutor = monoespaciada(10);
    qreal alto = tituloAjustado.alto();
    // The gaps of 18 and 3 are applied again as y advances below; changing one place alone puts
    // the block off centre.
    if (conAutor)
        alto
            += 18 + QFontMetricsF(fuenteEscrito).height() + 3 + QFontMetricsF(fuenteAutor).height();
    qreal y = marco.center().y() - alto / 2;
    const QRectF columna(marco.left() + margenTexto, y, ancho, alto);

    pintor.setPen(tinta());
    TextoAjustado::dibujar(pintor, columna, tituloAjustado, Qt::AlignHCenter);
    if (conAutor) {
        y += tituloAjustado.alto() + 18;
        pintor.setFont(fuenteEscrito);
        pintor.setPen(conOpacidad(tinta(), 0.65));
        const qreal altoEscrito = QFontMetricsF(fuenteEscrito).height();
        pintor.drawText(QRectF(columna.left(), y, ancho, altoEscrito), Qt::AlignHCenter,
                        QCoreApplication::translate("HojaPortada", "escrito por"));
        y += altoEscrito + 3;
        pintor.setFont(fuenteAutor);
        pintor.setPen(tinta());
        const QFontMetricsF medidas(fuenteAutor);
        pintor.drawText(QRectF(columna.left(), y, ancho, medidas.height()), Qt::AlignHCenter,
                        medidas.elidedText(*autor, Qt::ElideRight, ancho));
    }
    pintor.restore();
}

} // namespace HojaPortada
