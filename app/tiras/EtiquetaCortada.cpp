#include "EtiquetaCortada.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

QString EtiquetaCortada::mostrado() const
{
    const int ancho = contentsRect().width();
    // A text whose rounded advance fits is drawn whole: eliding lays it out anew and may find it
    // a fraction of a pixel too wide.
    if (fontMetrics().horizontalAdvance(text()) <= ancho)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, ancho);
}

QSize EtiquetaCortada::minimumSizeHint() const
{
    const QMargins margenes = contentsMargins();
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + margenes.left() + margenes.right(),
            QLabel::minimumSizeHint().height()};
}

bool EtiquetaCortada::event(QEvent *evento)
{
    // A label with a tooltip of its own keeps it; one without lends the cut text's, and its
    // row's tooltip shows over it otherwise.
    if (evento->type() == QEvent::ToolTip && toolTip().isEmpty() && mostrado() != text()) {
        QToolTip::showText(static_cast<QHelpEvent *>(evento)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(evento);
}

void EtiquetaCortada::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    style()->drawItemText(&pintor, contentsRect(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), mostrado(), foregroundRole());
}
