#include "CapsulaAviso.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>

namespace {

constexpr int margenLados = 14;
constexpr int margenAlto = 9;
// Room kept between a wrapped notice and the edges of the row it floats over.
constexpr int margenFila = 16;
constexpr QMargins relleno {margenLados, margenAlto, margenLados, margenAlto};
constexpr int formato = Qt::AlignCenter | Qt::TextWordWrap;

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
    // One line while it fits the row it floats over; a longer notice, or one with its own line
    // breaks, takes the lines it needs instead of running past the capsule's edges.
    int ancho = medidas.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, 0), formato, m_texto).width();
    if (const QWidget *fila = parentWidget())
        ancho = std::min(ancho, fila->width() - 2 * margenFila - 2 * margenLados);
    const QRect texto = medidas.boundingRect(QRect(0, 0, std::max(ancho, 1), 0), formato, m_texto);
    return QSize(std::max(ancho, texto.width()), texto.height()).grownBy(relleno);
}

void CapsulaAviso::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QColor fondo = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
    fondo.setAlphaF(0.92f);
    QPainterPath capsula;
    // A capsule on one line; with more, a rectangle with the same rounded ends' radius.
    const qreal radio = std::min(height(), fontMetrics().height() + 2 * margenAlto) / 2.0;
    capsula.addRoundedRect(QRectF(rect()), radio, radio);
    pintor.fillPath(capsula, fondo);
    pintor.setPen(Qt::white);
    pintor.drawText(rect().marginsRemoved(relleno), formato, m_texto);
}

void CapsulaAviso::fundir(double hasta)
{
    m_animacion->stop();
    m_animacion->setStartValue(m_opacidad->opacity());
    m_animacion->setEndValue(hasta);
    m_animacion->start();
}
