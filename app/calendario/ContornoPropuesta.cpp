#include "ContornoPropuesta.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The purple the proposal bar is tinted with.
const QColor morado(175, 82, 222);

} // namespace

ContornoPropuesta::ContornoPropuesta(QWidget *objetivo)
    : QWidget(objetivo->parentWidget())
    , m_objetivo(objetivo)
{
    setObjectName(QStringLiteral("contornoPropuesta"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    objetivo->installEventFilter(this);
    seguir();
    raise();
}

bool ContornoPropuesta::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_objetivo
        && (evento->type() == QEvent::Move || evento->type() == QEvent::Resize))
        seguir();
    return QWidget::eventFilter(objeto, evento);
}

void ContornoPropuesta::seguir()
{
    if (m_objetivo)
        setGeometry(m_objetivo->geometry());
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
