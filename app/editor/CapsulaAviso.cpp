#include "CapsulaAviso.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr int margenLados = 14;
constexpr int margenAlto = 9;

} // namespace

CapsulaAviso::CapsulaAviso(QWidget *padre)
    : QWidget(padre)
    , m_opacidad(new QGraphicsOpacityEffect(this))
    , m_animacion(new QPropertyAnimation(m_opacidad, "opacity", this))
{
    setObjectName(QStringLiteral("avisoBreve"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont letra = font();
    letra.setPointSizeF(12);
    setFont(letra);
    m_opacidad->setOpacity(0);
    setGraphicsEffect(m_opacidad);
    m_animacion->setDuration(fundido);
    connect(m_animacion, &QPropertyAnimation::finished, this, [this] {
        if (m_opacidad->opacity() <= 0)
            hide();
    });
    hide();
}

void CapsulaAviso::mostrar(const std::optional<QString> &texto)
{
    if (!texto) {
        if (isVisible())
            fundir(0);
        return;
    }
    m_texto = *texto;
    resize(sizeHint());
    update();
    show();
    raise();
    fundir(1);
}

QSize CapsulaAviso::sizeHint() const
{
    const QFontMetrics medidas(font());
    return {medidas.horizontalAdvance(m_texto) + 2 * margenLados,
            medidas.height() + 2 * margenAlto};
}

void CapsulaAviso::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QColor fondo = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
    fondo.setAlphaF(0.92f);
    QPainterPath capsula;
    const qreal radio = height() / 2.0;
    capsula.addRoundedRect(QRectF(rect()), radio, radio);
    pintor.fillPath(capsula, fondo);
    pintor.setPen(Qt::white);
    pintor.drawText(rect(), Qt::AlignCenter, m_texto);
}

void CapsulaAviso::fundir(double hasta)
{
    m_animacion->stop();
    m_animacion->setStartValue(m_opacidad->opacity());
    m_animacion->setEndValue(hasta);
    m_animacion->start();
}
