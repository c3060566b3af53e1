/*
 * Lays out a scrolled column of rows from their known heights alone and builds row widgets only
 * for the part in view. `poner` turns heights into row tops and a total height, then `colocar`
 * sizes the column, makes missing rows through the factory and places them. Scrolling and viewport
 * resizes run `colocar` again. Drags over the column feed `arrastreEn`, whose timer moves the
 * scroll bar, and so brings new rows in by the same path.
 */
#include "ColumnaPerezosa.h"

#include <QDragMoveEvent>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

// How close to the view's top or bottom edge a drag scrolls the column, and how far each tick.
constexpr int bordeArrastre = 40;
constexpr int pasoArrastre = 14;

} // namespace

ColumnaPerezosa::ColumnaPerezosa(QScrollArea *desplazable, int separacion, const QMargins &margenes)
    : QWidget(desplazable)
    , m_desplazable(desplazable)
    , m_separacion(separacion)
    , m_margenes(margenes)
    , m_autodesplazamiento(new QTimer(this))
{
    setAcceptDrops(true);
    m_autodesplazamiento->setInterval(30);
    // At 30 ms a tick and 14 pixels a step this scrolls roughly 460 pixels a second. The bar
    // clamps its value, so an unchanged one means the end is reached and the timer can rest.
    connect(m_autodesplazamiento, &QTimer::timeout, this, [this] {
        QScrollBar *barra = m_desplazable->verticalScrollBar();
        const int antes = barra->value();
        barra->setValue(antes + m_pasoArrastre);
        if (barra->value() == antes)
            m_autodesplazamiento->stop();
    });
    m_desplazable->setWidgetResizable(false);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_desplazable->setWidget(this);
    // With `setWidgetResizable(false)` the scroll area leaves the column's width alone, so the
    // viewport's resizes are watched to follow it.
    m_desplazable->viewport()->installEventFilter(this);
    connect(m_desplazable->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ColumnaPerezosa::colocar);
}

void ColumnaPerezosa::poner(const QStringList &ids, const QList<int> &altos, Fabrica fabrica,
                            const Conservar &conservar)
{
    // A set, so each made row is checked against the new ids without walking the list.
    const QSet<QString> siguen(ids.cbegin(), ids.cend());
    QHash<QString, QWidget *> conservadas;
    for (auto it = m_hechas.cbegin(); it != m_hechas.cend(); ++it) {
        QWidget *hecha = it.value();
        // Without a `conservar` callback no made row survives, even when its id stays.
        if (conservar && siguen.contains(it.key()) && conservar(hecha)) {
            conservadas.insert(it.key(), hecha);
            continue;
        }
        // Out of the column at once; deleted later, as one of its fields may be the sender of
        // the change that brought the new rows.
        hecha->hide();
        hecha->setParent(nullptr);
        hecha->deleteLater();
    }
    m_hechas = conservadas;
    m_ids = ids;
    m_altos = altos;
    m_fabrica = std::move(fabrica);
    m_arribas.clear();
    // With a top margin of 10, a gap of 5 and heights 30 and 20, the tops are 10 and 45 and `y`
    // ends at 70; taking back the last gap leaves 65, to which the bottom margin is added.
    int y = m_margenes.top();
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        m_arribas.append(y);
        y += m_altos.value(i) + m_separacion;
    }
    if (!m_ids.isEmpty())
        y -= m_separacion;
    m_total = y + m_margenes.bottom();
    colocar();
}

// Works from the computed tops, so it needs no widget. The tops, ids and heights share one index.
std::optional<QRect> ColumnaPerezosa::caja(const QString &id) const
{
    const qsizetype i = m_ids.indexOf(id);
    if (i < 0)
        return std::nullopt;
    const int ancho = width() - m_margenes.left() - m_margenes.right();
    return QRect(m_margenes.left(), m_arribas.at(i), ancho, m_altos.value(i));
}

void ColumnaPerezosa::colocar()
{
    const int anchoVista = m_desplazable->viewport()->width();
    // Sized before the bar is read, since the scroll range depends on the column's height.
    if (size() != QSize(anchoVista, m_total))
        resize(anchoVista, m_total);
    const int ancho = anchoVista - m_margenes.left() - m_margenes.right();
    const int arriba = m_desplazable->verticalScrollBar()->value();
    const int abajo = arriba + m_desplazable->viewport()->height();
    // The first row whose bottom reaches the view, then on while rows start above its end.
    qsizetype i
        = std::upper_bound(m_arribas.cbegin(), m_arribas.cend(), arriba) - m_arribas.cbegin();
    // With tops 0, 50 and 100 and the view starting at 60, `upper_bound` gives 2, so row 1 comes
    // first. The clamp covers a view that starts in the top margin, above every row.
    i = std::max<qsizetype>(0, i - 1);
    for (; i < m_ids.size() && m_arribas.at(i) < abajo; ++i) {
        const QString &id = m_ids.at(i);
        QWidget *hecha = m_hechas.value(id);
        if (!hecha) {
            if (!m_fabrica)
                return;
            hecha = m_fabrica(i);
            // A null row is not recorded, so the factory is asked again at the next placement.
            if (!hecha)
                continue;
            hecha->setParent(this);
            m_hechas.insert(id, hecha);
        }
        hecha->setGeometry(m_margenes.left(), m_arribas.at(i), ancho, m_altos.value(i));
        // A child added to a parent already on screen stays hidden until shown.
        hecha->show();
    }
}

bool ColumnaPerezosa::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_desplazable->viewport() && evento->type() == QEvent::Resize)
        colocar();
    return QWidget::eventFilter(objeto, evento);
}

void ColumnaPerezosa::arrastreEn(const QPoint &global)
{
    const QPoint punto = m_desplazable->viewport()->mapFromGlobal(global);
    const int alto = m_desplazable->viewport()->height();
    // In a view 400 pixels high, y below 40 scrolls up, above 360 scrolls down, and 40 to 360
    // holds still.
    if (punto.y() < bordeArrastre)
        m_pasoArrastre = -pasoArrastre;
    else if (punto.y() > alto - bordeArrastre)
        m_pasoArrastre = pasoArrastre;
    else
        m_pasoArrastre = 0;
    if (m_pasoArrastre == 0)
        m_autodesplazamiento->stop();
    else if (!m_autodesplazamiento->isActive())
        m_autodesplazamiento->start();
}

void ColumnaPerezosa::arrastreFuera()
{
    m_pasoArrastre = 0;
    m_autodesplazamiento->stop();
}

void ColumnaPerezosa::dragEnterEvent(QDragEnterEvent *evento)
{
    evento->accept();
    arrastreEn(mapToGlobal(evento->position().toPoint()));
}

void ColumnaPerezosa::dragMoveEvent(QDragMoveEvent *evento)
{
    // No drop here; the moves keep coming all the same, as the enter was taken.
    evento->ignore();
    arrastreEn(mapToGlobal(evento->position().toPoint()));
}

void ColumnaPerezosa::dragLeaveEvent(QDragLeaveEvent *)
{
    arrastreFuera();
}

void ColumnaPerezosa::dropEvent(QDropEvent *evento)
{
    // A drop is not followed by a leave event, so the timer has to be stopped here as well.
    arrastreFuera();
    evento->ignore();
}
