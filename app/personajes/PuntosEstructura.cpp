/*
 * Draws a lane's points as filled circles holding a number or letter, and shows a point's label as
 * the tooltip of its circle. Rows and centres are worked out afresh from the stored points and the
 * current width, and painting and tooltips share centros(), so the two agree on where a mark is.
 * The height follows from the same row assignment.
 */
#include "PuntosEstructura.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <limits>

PuntosEstructura::PuntosEstructura(QList<PuntoEstructura> puntos, QColor color, bool letras,
                                   QWidget *padre)
    : QWidget(padre)
    , m_puntos(std::move(puntos))
    , m_color(color)
    , m_letras(letras)
{
    medir();
}

QString PuntosEstructura::marca(qsizetype i, bool letras)
{
    // Position 25 gives Z and 26 gives A again.
    if (letras)
        return QString(QChar(u'A' + char16_t(i % 26)));
    return QString::number(i + 1);
}

QList<int> PuntosEstructura::filas(const QList<PuntoEstructura> &puntos, double ancho)
{
    QList<int> resultado;
    double ultimas[2]
        = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const PuntoEstructura &punto : puntos) {
        const double x = ancho * punto.desde / 100;
        // At width 200, points at 10, 15 and 25 percent stand at x = 20, 30 and 50. The second is
        // 10 from the first row's last mark and drops to row 1; the third is 30 from it and
        // returns to row 0. The infinite start puts the first point on row 0.
        const int fila = x - ultimas[0] >= diametro + 2 ? 0 : 1;
        ultimas[fila] = x;
        resultado.append(fila);
    }
    return resultado;
}

QList<QPointF> PuntosEstructura::centros() const
{
    QList<QPointF> lista;
    const QList<int> enFilas = filas(m_puntos, width());
    for (qsizetype i = 0; i < m_puntos.size(); ++i) {
        // Clamping keeps the whole circle inside the widget: at width 200, a point at 0 is centred
        // on 8 and one at 100 on 192.
        const double x
            = std::min(std::max(width() * m_puntos.at(i).desde / 100, 8.0), width() - 8.0);
        lista.append(QPointF(x, 8 + 18 * enFilas.at(i)));
    }
    return lista;
}

void PuntosEstructura::medir()
{
    const QList<int> enFilas = filas(m_puntos, width());
    m_dosFilas = std::find(enFilas.cbegin(), enFilas.cend(), 1) != enFilas.cend();
    // Two rows take 16 + 2 + 16 = 34, which fits the centres at 8 and 26 that centros() gives.
    setFixedHeight(m_puntos.isEmpty() ? 0 : int(m_dosFilas ? 2 * diametro + 2 : diametro));
}

void PuntosEstructura::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The rows depend on the width, so the height is fixed anew. The further resize this may cause
    // changes only the height, which leaves the rows as they are, so the calls settle.
    medir();
}

void PuntosEstructura::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QFont letra = font();
    letra.setPointSizeF(9);
    letra.setBold(true);
    letra.setStyleHint(QFont::Monospace);
    pintor.setFont(letra);
    const QList<QPointF> lista = centros();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QRectF circulo(lista.at(i) - QPointF(diametro / 2, diametro / 2),
                             QSizeF(diametro, diametro));
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(m_color);
        pintor.drawEllipse(circulo);
        pintor.setPen(Qt::white);
        pintor.drawText(circulo, Qt::AlignCenter, marca(i, m_letras));
    }
}

bool PuntosEstructura::event(QEvent *evento)
{
    if (evento->type() != QEvent::ToolTip)
        return QWidget::event(evento);
    const QPointF donde = static_cast<QHelpEvent *>(evento)->pos();
    const QList<QPointF> lista = centros();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (QLineF(lista.at(i), donde).length() <= diametro / 2) {
            QToolTip::showText(static_cast<QHelpEvent *>(evento)->globalPos(),
                               m_puntos.at(i).etiqueta, this);
            return true;
        }
    }
    QToolTip::hideText();
    evento->ignore();
    return true;
}
