/*
 * Draws a report row's layout as boxes on a dotted grid and turns mouse presses and drags into
 * signals. It never moves a field itself: `mostrar` hands it a layout and a selection, and the
 * signals carry a field's index and an offset for the receiver to act on. Sizing, painting and hit
 * testing all take their rectangles from `caja`, so a box is hit where it is drawn. Layout points
 * become widget coordinates through `escala`.
 */
#include "LienzoDisenoReporte.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor naranja = QColor(255, 149, 0);

bool esSeleccionado(const CampoReporte &campo, const std::optional<QString> &seleccion)
{
    return seleccion && campo.clave == *seleccion;
}

} // namespace

LienzoDisenoReporte::LienzoDisenoReporte(QWidget *padre)
    : QWidget(padre)
{
    setObjectName(QStringLiteral("lienzo"));
    ajustarTamano();
}

void LienzoDisenoReporte::mostrar(const DisenoReporte &diseno,
                                  const std::optional<QString> &seleccion)
{
    m_diseno = diseno;
    m_seleccion = seleccion;
    ajustarTamano();
    update();
}

// A row lower than 10 layout points is shown as 10, so there is still a background to see and
// press.
qreal LienzoDisenoReporte::altoFondo() const
{
    return std::max(m_diseno.altoFila, 10.0) * escala;
}

QFont LienzoDisenoReporte::fuente(bool negrita) const
{
    QFont resultado = font();
    resultado.setPointSizeF(10);
    resultado.setBold(negrita);
    return resultado;
}

qreal LienzoDisenoReporte::altoCaja() const
{
    // One line of the label font with 2 pixels above and below.
    return std::ceil(QFontMetricsF(fuente(true)).height()) + 4;
}

// Hidden fields and indices out of range give a null rectangle, which contains no point and whose
// edges at 0 do not enlarge the canvas. Callers can therefore pass any index unchecked.
QRectF LienzoDisenoReporte::caja(qsizetype indice) const
{
    if (indice < 0 || indice >= m_diseno.campos.size())
        return {};
    const CampoReporte &campo = m_diseno.campos.at(indice);
    if (!campo.visible)
        return {};
    return QRectF(campo.left * escala, campo.top * escala, campo.ancho * escala, altoCaja());
}

// Fields may stand below the row: the canvas grows to show them, with room under them.
void LienzoDisenoReporte::ajustarTamano()
{
    qreal alto = altoFondo();
    for (qsizetype i = 0; i < m_diseno.campos.size(); ++i)
        alto = std::max(alto, caja(i).bottom());
    // At least the full row, or further if a visible box reaches beyond its right edge.
    const qreal ancho = std::max(DisenoReporte::anchoLienzo * escala, [&] {
        qreal derecha = 0;
        for (qsizetype i = 0; i < m_diseno.campos.size(); ++i)
            derecha = std::max(derecha, caja(i).right());
        return derecha;
    }());
    setFixedSize(int(std::ceil(ancho)) + 1, int(std::ceil(alto)) + 40);
}

std::optional<qsizetype> LienzoDisenoReporte::campoEn(QPointF punto) const
{
    // The selected box lies above the others, then later boxes above earlier ones.
    for (qsizetype i = 0; i < m_diseno.campos.size(); ++i) {
        if (esSeleccionado(m_diseno.campos.at(i), m_seleccion) && caja(i).contains(punto))
            return i;
    }
    for (qsizetype i = m_diseno.campos.size() - 1; i >= 0; --i) {
        if (caja(i).contains(punto))
            return i;
    }
    return std::nullopt;
}

void LienzoDisenoReporte::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF fondo(0, 0, DisenoReporte::anchoLienzo * escala, altoFondo());
    QColor primario = palette().color(QPalette::WindowText);
    primario.setAlphaF(0.05);
    QPainterPath redondeado;
    redondeado.addRoundedRect(fondo, 4, 4);
    pintor.fillPath(redondeado, primario);

    QColor punto = palette().color(QPalette::PlaceholderText);
    punto.setAlphaF(0.35);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(punto);
    const qreal paso = 10 * escala;
    // The small tolerance keeps the last dots when accumulated rounding puts them just past the
    // edge. A row of 40 gets dots at 0, 10, 20, 30 and 40 layout points.
    for (qreal y = 0; y <= fondo.height() + 0.001; y += paso) {
        for (qreal x = 0; x <= fondo.width() + 0.001; x += paso)
            pintor.drawEllipse(QPointF(x, y), 0.75, 0.75);
    }

    auto dibujarCampo = [&](qsizetype i) {
        const CampoReporte &campo = m_diseno.campos.at(i);
        const bool elegido = esSeleccionado(campo, m_seleccion);
        const QRectF r = caja(i);
        QPainterPath forma;
        // The half-pixel inset keeps the one-pixel outline inside the box.
        forma.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        QColor relleno = naranja;
        relleno.setAlphaF(0.25);
        QColor borde = palette().color(QPalette::WindowText);
        borde.setAlphaF(0.2);
        pintor.fillPath(forma, elegido ? relleno : palette().color(QPalette::Base));
        pintor.setPen(QPen(elegido ? naranja : borde, 1));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawPath(forma);
        Qt::Alignment alineacion = Qt::AlignLeft;
        if (campo.alineacion == u"derecha")
            alineacion = Qt::AlignRight;
        else if (campo.alineacion == u"centro")
            alineacion = Qt::AlignHCenter;
        pintor.setFont(fuente(campo.negrita));
        pintor.setPen(palette().color(QPalette::Text));
        pintor.drawText(r.adjusted(2, 2, -2, -2), alineacion | Qt::AlignVCenter,
                        DisenoReporte::etiqueta(campo.clave));
    };
    // The selected box is held back and painted last, matching the order in which `campoEn` tests
    // boxes. If several fields share the selected key, the first is held back.
    std::optional<qsizetype> arriba;
    for (qsizetype i = 0; i < m_diseno.campos.size(); ++i) {
        if (!m_diseno.campos.at(i).visible)
            continue;
        if (esSeleccionado(m_diseno.campos.at(i), m_seleccion) && !arriba) {
            arriba = i;
            continue;
        }
        dibujarCampo(i);
    }
    if (arriba)
        dibujarCampo(*arriba);
}

void LienzoDisenoReporte::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() != Qt::LeftButton)
        return;
    const std::optional<qsizetype> campo = campoEn(evento->position());
    if (!campo) {
        // Only a press on the row's background is reported; the extra canvas around it ignores
        // presses.
        if (QRectF(0, 0, DisenoReporte::anchoLienzo * escala, altoFondo())
                .contains(evento->position()))
            Q_EMIT fondoPulsado();
        return;
    }
    // The index is kept until release, so the drag stays with its field even when the pointer
    // leaves the box or passes over another.
    m_arrastrado = campo;
    m_pulsacion = evento->position();
    // A press is a drag of length zero: it selects and, with snapping on, snaps.
    Q_EMIT campoPulsado(*campo);
    Q_EMIT campoArrastrado(*campo, QPointF(0, 0));
}

void LienzoDisenoReporte::mouseMoveEvent(QMouseEvent *evento)
{
    if (!m_arrastrado)
        return;
    // The offset is the whole distance since the press, not since the last move, so it applies to
    // where the field stood when pressed.
    Q_EMIT campoArrastrado(*m_arrastrado, evento->position() - m_pulsacion);
}

void LienzoDisenoReporte::mouseReleaseEvent(QMouseEvent *evento)
{
    // Releasing another button does not end the drag.
    if (!m_arrastrado || evento->button() != Qt::LeftButton)
        return;
    const qsizetype campo = *m_arrastrado;
    // Reports the final position even if no move event came before the release. The drag is
    // cleared before `campoSoltado`, so its receivers run with no drag in progress.
    Q_EMIT campoArrastrado(campo, evento->position() - m_pulsacion);
    m_arrastrado.reset();
    Q_EMIT campoSoltado(campo);
}
