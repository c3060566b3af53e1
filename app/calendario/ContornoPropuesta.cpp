/*
 * Keeps a frame aligned with another widget by filtering that widget's events. Both setters and
 * the event filter lead to `seguir`, which hides the frame or places it from the current state, so
 * the target and the shown flag can be set in either order.
 */
#include "ContornoPropuesta.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The purple the proposal bar is tinted with.
const QColor morado(175, 82, 222);

} // namespace

ContornoPropuesta::ContornoPropuesta(QWidget *padre)
    : QWidget(padre)
{
    setObjectName(QStringLiteral("contornoPropuesta"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void ContornoPropuesta::setObjetivo(QWidget *objetivo)
{
    // The old target must stop reporting here, or its moves would still trigger updates. The
    // pointer is empty if that widget was already destroyed.
    if (m_objetivo)
        m_objetivo->removeEventFilter(this);
    m_objetivo = objetivo;
    if (m_objetivo)
        m_objetivo->installEventFilter(this);
    seguir();
}

void ContornoPropuesta::setMostrado(bool mostrado)
{
    m_mostrado = mostrado;
    seguir();
}

bool ContornoPropuesta::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_objetivo
        && (evento->type() == QEvent::Move || evento->type() == QEvent::Resize
            || evento->type() == QEvent::Show))
        seguir();
    return QWidget::eventFilter(objeto, evento);
}

void ContornoPropuesta::seguir()
{
    if (!m_objetivo || !m_mostrado) {
        hide();
        return;
    }
    // `mapTo` needs the parent to be an ancestor of the target, at any depth.
    setGeometry(QRect(m_objetivo->mapTo(parentWidget(), QPoint()), m_objetivo->size()));
    show();
    // A target rebuilt later would otherwise be stacked above the frame.
    raise();
}

void ContornoPropuesta::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPen trazo(morado, 2);
    pintor.setPen(trazo);
    pintor.setBrush(Qt::NoBrush);
    // Inset 4 from the edges, measured to the middle of the 2-wide stroke.
    const QRectF marco = QRectF(rect()).adjusted(5, 5, -5, -5);
    pintor.drawRoundedRect(marco, 8, 8);
}
