/*
 * Slides bars in and out by driving their fixed height from one shared animation. ordenar records
 * a Tramo for each bar whose visibility must change, avanzar sets the heights on every step, and
 * terminar puts the bars in their final state and gives them back their own size limits. The
 * recorded list lasts for one slide and must be settled before another is recorded.
 */
#include "AnimacionBarras.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// The usual "ease-out" timing curve: cubic Bézier (0, 0) (0.58, 1).
QEasingCurve salidaSuave()
{
    QEasingCurve curva(QEasingCurve::BezierSpline);
    curva.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curva;
}

} // namespace

AnimacionBarras::AnimacionBarras(QObject *padre)
    : QObject(padre)
    , m_animacion(new QVariantAnimation(this))
{
    m_animacion->setObjectName(QStringLiteral("animacionBarras"));
    m_animacion->setDuration(int(duracion.count()));
    m_animacion->setEasingCurve(salidaSuave());
    // The animated value is a fraction of the way, not a height, so one animation serves bars of
    // different sizes.
    m_animacion->setStartValue(0.0);
    m_animacion->setEndValue(1.0);
    connect(m_animacion, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &valor) { avanzar(valor.toDouble()); });
    connect(m_animacion, &QVariantAnimation::finished, this, &AnimacionBarras::terminar);
}

void AnimacionBarras::ordenar(const QList<std::pair<QWidget *, bool>> &barras, bool animado)
{
    // stop() does not emit finished, so terminar is called by hand; otherwise the old entries
    // would stay in the list and the bars would keep their forced height.
    if (m_animacion->state() == QAbstractAnimation::Running) {
        m_animacion->stop();
        terminar();
    }
    for (const auto &[barra, mostrar] : barras) {
        // isVisibleTo ignores whether the window itself is on screen, so the comparison also holds
        // before the window is first shown.
        if (barra->isVisibleTo(barra->parentWidget()) == mostrar)
            continue;
        if (!animado) {
            barra->setVisible(mostrar);
            continue;
        }
        // The limits are saved before setFixedHeight, which overwrites both the minimum and the
        // maximum height.
        Tramo tramo {barra, 0, 0, mostrar, barra->minimumSize(), barra->maximumSize()};
        if (mostrar) {
            // The bar's own limits win over its hint: a hint of 28 with a minimum of 32 slides to
            // 32.
            tramo.hasta = std::clamp(barra->sizeHint().height(), tramo.minimo.height(),
                                     tramo.maximo.height());
            // Set to zero before show(), or the bar would flash at full height.
            barra->setFixedHeight(0);
            barra->show();
        } else {
            tramo.desde = barra->height();
        }
        m_tramos.append(tramo);
    }
    if (!m_tramos.isEmpty())
        m_animacion->start();
}

void AnimacionBarras::avanzar(double t)
{
    for (const Tramo &tramo : std::as_const(m_tramos)) {
        // A bar closing from 40 to 0 stands at 30 when t is 0.25.
        if (tramo.barra)
            tramo.barra->setFixedHeight(qRound(tramo.desde + (tramo.hasta - tramo.desde) * t));
    }
}

void AnimacionBarras::terminar()
{
    // The list is emptied first, so nothing set off by the calls below finds these entries again.
    const QList<Tramo> tramos = std::exchange(m_tramos, {});
    for (const Tramo &tramo : tramos) {
        if (!tramo.barra)
            continue;
        // Hidden before its limits return, so a closed bar does not spring back to full height for
        // a moment.
        if (!tramo.mostrar)
            tramo.barra->hide();
        tramo.barra->setMinimumSize(tramo.minimo);
        tramo.barra->setMaximumSize(tramo.maximo);
    }
}
