/*
 * Paints a capsule button by hand and blends between its resting and hover looks. Entering and
 * leaving go through setEncima, which animates m_mezcla, and each step repaints with colours mixed
 * by that value. A click calls the function given to the constructor, and hitButton limits clicks
 * to the painted shape.
 */
#include "BotonVaciar.h"

#include "inicio/LetraInicio.h"
#include "plataforma/Iconos.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// sizeHint and paintEvent both measure with these values, so a change moves the drawing and the
// size together.
constexpr qreal margenLado = 12;
constexpr qreal margenAlto = 6;
constexpr qreal ladoSimbolo = 13;
constexpr qreal separacionBoton = 5;

QColor rojo(qreal opacidad = 1)
{
    QColor color(255, 59, 48);
    color.setAlphaF(float(opacidad));
    return color;
}

// Mixes each channel in a straight line, opacity included: from 0.12 to 1, halfway gives 0.56.
QColor mezclar(const QColor &desde, const QColor &hasta, qreal t)
{
    return QColor::fromRgbF(float(desde.redF() + (hasta.redF() - desde.redF()) * t),
                            float(desde.greenF() + (hasta.greenF() - desde.greenF()) * t),
                            float(desde.blueF() + (hasta.blueF() - desde.blueF()) * t),
                            float(desde.alphaF() + (hasta.alphaF() - desde.alphaF()) * t));
}

// A radius of half the height turns both ends into half circles.
QPainterPath capsula(const QRectF &marco)
{
    QPainterPath camino;
    camino.addRoundedRect(marco, marco.height() / 2, marco.height() / 2);
    return camino;
}

} // namespace

BotonVaciar::BotonVaciar(std::function<void()> accion, QWidget *parent)
    : QAbstractButton(parent)
    , m_accion(std::move(accion))
    , m_animacion(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("botonVaciar"));
    setText(tr("Vaciar papelera"));
    setToolTip(tr("Borra todo lo que hay en la papelera"));
    setFont(letraInicio(12.5, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_animacion->setDuration(150);
    m_animacion->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &valor) {
        m_mezcla = valor.toReal();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty function is allowed; the click then does nothing.
        if (m_accion)
            m_accion();
    });
}

QSize BotonVaciar::sizeHint() const
{
    const QFontMetricsF medidas(font());
    const qreal ancho
        = margenLado * 2 + ladoSimbolo + separacionBoton + medidas.horizontalAdvance(text());
    const qreal alto = margenAlto * 2 + qMax(medidas.height(), ladoSimbolo);
    // toSize rounds to the nearest pixel and may lose up to half of one; the added pixel makes up
    // for it and for the half pixel inset on each side when painting.
    return QSizeF(ancho, alto).toSize() + QSize(1, 1);
}

void BotonVaciar::setEncima(bool encima)
{
    if (encima == m_encima)
        return;
    m_encima = encima;
    m_animacion->stop();
    // Starts from the present blend and not from an end, so a pointer that leaves at 0.4 fades
    // from 0.4 to 0 without a jump.
    m_animacion->setStartValue(m_mezcla);
    m_animacion->setEndValue(encima ? 1.0 : 0.0);
    m_animacion->start();
}

void BotonVaciar::enterEvent(QEnterEvent *evento)
{
    QAbstractButton::enterEvent(evento);
    setEncima(true);
}

void BotonVaciar::leaveEvent(QEvent *evento)
{
    QAbstractButton::leaveEvent(evento);
    setEncima(false);
}

// The corners of the rectangle outside the capsule do not count as the button.
bool BotonVaciar::hitButton(const QPoint &punto) const
{
    return capsula(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)).contains(punto);
}

void BotonVaciar::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF marco = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pintor.fillPath(capsula(marco), mezclar(rojo(0.12), rojo(), m_mezcla));
    // The border fades as the fill grows solid: 0.35 at rest, 0.175 halfway, and none at full
    // hover.
    const qreal opacidadBorde = 0.35 * (1 - m_mezcla);
    if (opacidadBorde > 0) {
        pintor.setPen(QPen(rojo(opacidadBorde), 0.5));
        // A quarter pixel further in, the 0.5 px line lies wholly within the fill.
        pintor.drawPath(capsula(marco.adjusted(0.25, 0.25, -0.25, -0.25)));
    }

    const QColor letra = mezclar(rojo(), Qt::white, m_mezcla);
    const QFontMetricsF medidas(font());
    // Symbol, gap and text are measured as one group, so the pair is centred and not the text
    // alone.
    const qreal ancho = ladoSimbolo + separacionBoton + medidas.horizontalAdvance(text());
    qreal x = marco.center().x() - ancho / 2;
    const QRectF simbolo(x, marco.center().y() - ladoSimbolo / 2, ladoSimbolo, ladoSimbolo);
    Iconos::icono(QStringLiteral("trash.slash"), letra).paint(&pintor, simbolo.toAlignedRect());
    x += ladoSimbolo + separacionBoton;
    pintor.setPen(letra);
    pintor.setFont(font());
    pintor.drawText(QRectF(x, marco.top(), marco.right() - x, marco.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
