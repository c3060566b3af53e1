#include "FranjaGrupo.h"

#include "texto/EstiloGuion.h"

#include <QPainter>
#include <QPainterPath>

FranjaGrupo::FranjaGrupo(QString color, qreal ancho, qreal radio, QWidget *padre)
    : QWidget(padre)
    , m_color(std::move(color))
    , m_ancho(ancho)
    , m_radio(radio)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FranjaGrupo::setColor(const QString &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QColor FranjaGrupo::relleno() const
{
    // The macOS-like system blue: Qt's palette has no such role that stays blue on every theme.
    return EstiloGuion::color(m_color).value_or(QColor(0, 122, 255));
}

QRectF FranjaGrupo::franja() const
{
    const qreal ancho = std::min<qreal>(m_ancho, width());
    return QRectF((width() - ancho) / 2.0, 0, ancho, height());
}

QSize FranjaGrupo::sizeHint() const
{
    return QSize(qCeil(m_ancho), 16);
}

void FranjaGrupo::paintEvent(QPaintEvent *)
{
    const QRectF r = franja();
    if (r.isEmpty())
        return;
    const qreal radio = std::clamp<qreal>(m_radio, 0, std::min(r.width(), r.height() / 2));
    // Rounded on the left only: a rounded rectangle whose right half is squared off by a plain
    // rectangle over it.
    QPainterPath camino;
    camino.setFillRule(Qt::WindingFill);
    camino.addRoundedRect(r, radio, radio);
    camino.addRect(QRectF(r.center().x(), r.top(), r.right() - r.center().x(), r.height()));
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(relleno());
    pintor.drawPath(camino.simplified());
}
