/*
 * Paints a character's scenes as a strip of bars and turns pointer positions back into scenes.
 * Geometry is not stored: it is worked out from the current size on each use, and the bars, the
 * hit test and the tooltip area all start from the same columns, so drawing and pointing agree
 * after a resize. The only state that changes after construction is the id of the scene under the
 * pointer; the mouse handlers set or clear it and ask for a repaint, which draws that bar
 * stronger.
 */
#include "FranjaPresencia.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace {

QColor conOpacidad(QColor color, double opacidad)
{
    color.setAlphaF(opacidad);
    return color;
}

} // namespace

FranjaPresencia::FranjaPresencia(QList<Personaje::Segmento> segmentos, QColor color,
                                 QList<MarcasCarril> lineas,
                                 std::function<void(const QString &)> irA, QWidget *padre)
    : QWidget(padre)
    , m_segmentos(std::move(segmentos))
    , m_color(color)
    , m_lineas(std::move(lineas))
    , m_irA(std::move(irA))
{
    // Without tracking, Qt sends move events only while a button is held, so hovering would
    // neither highlight nor name a scene.
    setMouseTracking(true);
}

QList<QRectF> FranjaPresencia::columnas() const
{
    QList<QRectF> lista;
    double x = 0;
    for (const Personaje::Segmento &segmento : m_segmentos) {
        // The share is a percentage: 25 on a 400-pixel strip gives 100 pixels. Widths stay
        // fractional, so rounding errors do not pile up along x.
        const double ancho = width() * segmento.ancho / 100;
        lista.append(QRectF(x, 0, ancho, height() - 2));
        x += ancho;
    }
    return lista;
}

QList<QRectF> FranjaPresencia::barras() const
{
    QList<QRectF> lista;
    const QList<QRectF> cols = columnas();
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const QRectF &columna = cols.at(i);
        // In a strip 40 high the column ends at 38: a present scene gets a bar from 2 to 38, an
        // absent one from 34 to 38.
        const double alto = m_segmentos.at(i).aparece ? height() - 4 : 4;
        // Half a pixel on each side parts neighbouring bars; columns of 3 pixels or less keep
        // their full width.
        const double margen = columna.width() > 3 ? 0.5 : 0;
        lista.append(QRectF(columna.left() + margen, columna.bottom() - alto,
                            columna.width() - 2 * margen, alto));
    }
    return lista;
}

QList<QRectF> FranjaPresencia::bandas() const
{
    QList<QRectF> lista;
    // Guards the first() below, which needs a non-empty list.
    if (m_lineas.isEmpty())
        return lista;
    for (const PuntoEstructura &rango : m_lineas.first().rangos)
        lista.append(QRectF(width() * rango.desde / 100, 0,
                            width() * (rango.hasta - rango.desde) / 100, height()));
    return lista;
}

void FranjaPresencia::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath recorte;
    recorte.addRoundedRect(QRectF(rect()), 5, 5);
    pintor.setClipPath(recorte);
    const QColor primario = palette().color(QPalette::WindowText);

    const QList<QRectF> franjas = bandas();
    for (qsizetype i = 0; i < franjas.size(); ++i)
        pintor.fillRect(franjas.at(i), conOpacidad(primario, i % 2 == 0 ? 0.025 : 0.06));

    const QList<QRectF> cols = columnas();
    const QList<QRectF> bars = barras();
    pintor.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const Personaje::Segmento &segmento = m_segmentos.at(i);
        const bool resaltada = m_encima == segmento.id;
        const QColor relleno = segmento.aparece ? conOpacidad(m_color, resaltada ? 1 : 0.85)
                                                : conOpacidad(primario, resaltada ? 0.3 : 0.14);
        // The radius shrinks with the column, so a 3-pixel one gets 1 rather than 2.
        const double radio = std::min(cols.at(i).width() / 3, 2.0);
        pintor.setBrush(relleno);
        pintor.drawRoundedRect(bars.at(i), radio, radio);
    }

    for (const MarcasCarril &linea : m_lineas) {
        QPen trazo(linea.color, 1.5);
        // Qt measures dashes in pen widths: 3 points drawn, 2 left out.
        trazo.setDashPattern({3 / 1.5, 2 / 1.5});
        pintor.setPen(trazo);
        for (const PuntoEstructura &punto : linea.puntos) {
            const double x = width() * punto.desde / 100;
            pintor.drawLine(QPointF(x, 0), QPointF(x, height()));
        }
    }
}

std::optional<qsizetype> FranjaPresencia::columnaEn(const QPointF &punto) const
{
    const QList<QRectF> cols = columnas();
    for (qsizetype i = 0; i < cols.size(); ++i) {
        // QRectF counts its edges as inside, so a point on a shared border goes to the left
        // column. The two pixels below the columns belong to no scene.
        if (cols.at(i).contains(punto))
            return i;
    }
    return std::nullopt;
}

void FranjaPresencia::mouseMoveEvent(QMouseEvent *evento)
{
    const std::optional<qsizetype> columna = columnaEn(evento->position());
    const std::optional<QString> nueva
        = columna ? std::optional(m_segmentos.at(*columna).id) : std::nullopt;
    // Moves within one scene stop here, without a new tooltip or repaint.
    if (nueva == m_encima)
        return;
    m_encima = nueva;
    if (columna)
        QToolTip::showText(evento->globalPosition().toPoint(),
                           tr("Escena %1").arg(m_segmentos.at(*columna).numero), this,
                           columnas().at(*columna).toAlignedRect());
    else
        QToolTip::hideText();
    update();
}

void FranjaPresencia::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() != Qt::LeftButton)
        return;
    // An empty std::function throws when called, so a strip without `irA` ignores clicks.
    if (const std::optional<qsizetype> columna = columnaEn(evento->position()); columna && m_irA)
        m_irA(m_segmentos.at(*columna).id);
}

void FranjaPresencia::leaveEvent(QEvent *)
{
    // No move event arrives from outside the widget, so the highlight has to be dropped here.
    m_encima.reset();
    update();
}
