/*
 * Draws a strip of labelled cells, one per range, and shows the full label as a tooltip. Painting
 * and tooltips both take their geometry from celdas(), whose order matches m_rangos, so one index
 * serves both lists.
 */
#include "ActosEstructura.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

ActosEstructura::ActosEstructura(QList<PuntoEstructura> rangos, QColor color, QWidget *padre)
    : QWidget(padre)
    , m_rangos(std::move(rangos))
    , m_color(color)
{
    // With no ranges the strip takes up no height.
    setFixedHeight(m_rangos.isEmpty() ? 0 : alto);
}

// Range limits are percentages of the current width: at 400 pixels, 25 to 50 gives a cell starting
// at 100 and 100 wide.
QList<QRectF> ActosEstructura::celdas() const
{
    QList<QRectF> lista;
    for (const PuntoEstructura &rango : m_rangos)
        lista.append(QRectF(width() * rango.desde / 100, 0,
                            width() * (rango.hasta - rango.desde) / 100, alto));
    return lista;
}

void ActosEstructura::paintEvent(QPaintEvent *)
{
    if (m_rangos.isEmpty())
        return;
    QPainter pintor(this);
    QFont letra = font();
    letra.setPointSizeF(10);
    pintor.setFont(letra);
    const QFontMetricsF medidas(letra);
    QColor linea = palette().color(QPalette::WindowText);
    linea.setAlphaF(0.15);
    const QList<QRectF> lista = celdas();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QRectF &celda = lista.at(i);
        pintor.setPen(QPen(linea, 1));
        pintor.drawLine(QLineF(celda.left(), 0.5, celda.right(), 0.5));
        // The first cell has no divider on its left.
        if (i >= 1)
            pintor.drawLine(QLineF(celda.left() + 0.5, 0, celda.left() + 0.5, alto));
        const QRectF texto = celda.adjusted(4, 2, 0, 0);
        pintor.setPen(m_color);
        // A cell under 4 pixels wide leaves a negative text width, hence the floor at zero.
        pintor.drawText(texto, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        medidas.elidedText(m_rangos.at(i).etiqueta, Qt::ElideRight,
                                           std::max(0.0, texto.width())));
    }
}

bool ActosEstructura::event(QEvent *evento)
{
    if (evento->type() != QEvent::ToolTip)
        return QWidget::event(evento);
    auto *ayuda = static_cast<QHelpEvent *>(evento);
    const QList<QRectF> lista = celdas();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista.at(i).contains(ayuda->pos())) {
            QToolTip::showText(ayuda->globalPos(), m_rangos.at(i).etiqueta, this);
            return true;
        }
    }
    QToolTip::hideText();
    // Ignored but reported as handled, the usual Qt way to say that no tooltip belongs here.
    evento->ignore();
    return true;
}
