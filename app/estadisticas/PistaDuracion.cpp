#include "PistaDuracion.h"

#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QColor rgb(int r, int g, int b, double alfa = 1)
{
    QColor c(r, g, b);
    c.setAlphaF(alfa);
    return c;
}

struct Colores
{
    QColor pista;
    QColor lleno;
    QColor punto;
};

Colores coloresDe(bool segunda, bool noche)
{
    if (segunda)
        return {noche ? rgb(255, 255, 255, 0.12) : rgb(3, 105, 161, 0.12), rgb(3, 105, 161, 0.55),
                rgb(3, 105, 161)};
    return {noche ? rgb(255, 255, 255, 0.12) : rgb(0, 0, 0, 0.08),
            noche ? rgb(96, 165, 250, 0.6) : rgb(37, 99, 235, 0.45),
            noche ? rgb(147, 197, 253) : rgb(37, 99, 235)};
}

} // namespace

PistaDuracion::PistaDuracion(CarrilEstructura carril, bool segunda, QWidget *padre)
    : QWidget(padre)
    , m_carril(std::move(carril))
    , m_segunda(segunda)
{
    setObjectName(QStringLiteral("pistaDuracion"));
    setFixedHeight(alto);
    setMouseTracking(true);
}

PistaDuracion::~PistaDuracion()
{
    delete m_etiquetaGlobo;
}

void PistaDuracion::ponerProgreso(double progreso)
{
    progreso = std::isnan(progreso) ? 0 : std::clamp(progreso, 0.0, 1.0);
    if (progreso == m_progreso)
        return;
    m_progreso = progreso;
    update();
}

void PistaDuracion::ponerNoche(bool noche)
{
    if (noche == m_noche)
        return;
    m_noche = noche;
    update();
}

void PistaDuracion::ponerBajo(int bajo)
{
    m_bajo = bajo;
}

QSize PistaDuracion::sizeHint() const
{
    return {320, alto};
}

QRectF PistaDuracion::tramo(const PuntoEstructura &punto) const
{
    const qreal ancho = width();
    const qreal desde = std::clamp(punto.desde, 0.0, 100.0) / 100 * ancho;
    const qreal hasta = std::clamp(std::max(punto.hasta, punto.desde), 0.0, 100.0) / 100 * ancho;
    // A point without length is still a mark one can aim at.
    const qreal largo = std::max<qreal>(hasta - desde, 4);
    return {std::min(desde, ancho - largo), 0, largo, qreal(alto)};
}

std::optional<qsizetype> PistaDuracion::puntoEn(const QPointF &posicion) const
{
    // Later points are drawn over earlier ones, so they are found first.
    for (qsizetype i = m_carril.puntos.size() - 1; i >= 0; --i) {
        if (tramo(m_carril.puntos.at(i)).contains(posicion))
            return i;
    }
    return std::nullopt;
}

void PistaDuracion::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const Colores colores = coloresDe(m_segunda, m_noche);
    const QRectF pista(rect());
    const qreal radio = pista.height() / 2;
    QPainterPath forma;
    forma.addRoundedRect(pista, radio, radio);
    pintor.fillPath(forma, colores.pista);
    pintor.save();
    pintor.setClipPath(forma);
    pintor.fillRect(QRectF(0, 0, pista.width() * m_progreso, pista.height()), colores.lleno);
    for (qsizetype i = 0; i < m_carril.puntos.size(); ++i) {
        QColor color = colores.punto;
        color.setAlphaF(m_globo == i ? 0.9 : 0.5);
        pintor.fillRect(tramo(m_carril.puntos.at(i)).adjusted(0.5, 2, -0.5, -2), color);
    }
    pintor.restore();
}

void PistaDuracion::mouseMoveEvent(QMouseEvent *evento)
{
    const std::optional<qsizetype> punto = puntoEn(evento->position());
    setToolTip(punto ? tr("Clic para ir a esta parte del guion") : QString());
    if (punto != m_globo)
        abrirGlobo(punto);
    QWidget::mouseMoveEvent(evento);
}

void PistaDuracion::mousePressEvent(QMouseEvent *evento)
{
    const std::optional<qsizetype> punto = puntoEn(evento->position());
    if (evento->button() != Qt::LeftButton || !punto) {
        QWidget::mousePressEvent(evento);
        return;
    }
    if (irA)
        irA(m_carril.puntos.at(*punto));
}

void PistaDuracion::leaveEvent(QEvent *evento)
{
    abrirGlobo(std::nullopt);
    QWidget::leaveEvent(evento);
}

void PistaDuracion::hideEvent(QHideEvent *evento)
{
    abrirGlobo(std::nullopt);
    QWidget::hideEvent(evento);
}

void PistaDuracion::abrirGlobo(std::optional<qsizetype> punto)
{
    const bool estabaAbierto = m_globo.has_value();
    m_globo = punto;
    update();
    if (!punto) {
        if (m_etiquetaGlobo)
            m_etiquetaGlobo->hide();
        if (estabaAbierto)
            Q_EMIT alAbrir(false);
        return;
    }
    // The balloon is a window of its own, so the bar's edge does not cut it.
    if (!m_etiquetaGlobo) {
        m_etiquetaGlobo = new QLabel(nullptr, Qt::ToolTip);
        m_etiquetaGlobo->setObjectName(QStringLiteral("globoPunto"));
        m_etiquetaGlobo->setWordWrap(true);
        m_etiquetaGlobo->setMaximumWidth(260);
        m_etiquetaGlobo->setMargin(8);
    }
    const PuntoEstructura &elegido = m_carril.puntos.at(*punto);
    QString texto = QStringLiteral("<b>%1</b>").arg(elegido.etiqueta.toHtmlEscaped());
    if (!elegido.descripcion.isEmpty())
        texto += QStringLiteral("<br>") + elegido.descripcion.toHtmlEscaped();
    m_etiquetaGlobo->setText(texto);
    m_etiquetaGlobo->adjustSize();
    const QRectF donde = tramo(elegido);
    m_etiquetaGlobo->move(mapToGlobal(QPoint(qRound(donde.center().x()), alto + m_bajo + 4)));
    m_etiquetaGlobo->show();
    if (!estabaAbierto)
        Q_EMIT alAbrir(true);
}
