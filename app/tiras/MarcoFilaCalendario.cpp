/*
 * Wraps a row in a frame that can start a drag and receive one. A left press stores its position,
 * a move far enough from it starts the drag, and a drop is passed to the board's callback, which
 * decides whether it is taken. Rows that are not items opt out at each of these steps.
 */
#include "MarcoFilaCalendario.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

MarcoFilaCalendario::MarcoFilaCalendario(QString id, bool item, Acciones acciones, QWidget *padre)
    : QFrame(padre)
    , m_id(std::move(id))
    , m_item(item)
    , m_acciones(std::move(acciones))
{
    setObjectName(QStringLiteral("marco"));
    setAcceptDrops(m_item);
}

void MarcoFilaCalendario::setActual(bool actual)
{
    // Selecting by object name keeps the border off the widgets inside the row; an empty sheet
    // removes it again.
    setStyleSheet(actual ? QStringLiteral("QFrame#marco { border: 3px solid #ff9500;"
                                          " border-radius: 10px; }")
                         : QString());
}

void MarcoFilaCalendario::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton)
        m_inicio = evento->position().toPoint();
    QFrame::mousePressEvent(evento);
}

void MarcoFilaCalendario::mouseMoveEvent(QMouseEvent *evento)
{
    // Below the platform's drag distance the move counts as part of a click.
    if (!m_item || !m_inicio || !(evento->buttons() & Qt::LeftButton)
        || (evento->position().toPoint() - *m_inicio).manhattanLength()
            < QApplication::startDragDistance()) {
        QFrame::mouseMoveEvent(evento);
        return;
    }
    // Cleared first, so one press starts at most one drag.
    m_inicio.reset();
    auto *datos = new QMimeData;
    datos->setText(m_id);
    auto *arrastre = new QDrag(this);
    arrastre->setMimeData(datos);
    arrastre->setPixmap(grab().scaledToWidth(std::min(width(), 320), Qt::SmoothTransformation));
    if (m_acciones.arrastre)
        m_acciones.arrastre(true);
    // `exec` returns only when the drag is over, so the two callbacks enclose its whole duration.
    arrastre->exec(Qt::MoveAction);
    if (m_acciones.arrastre)
        m_acciones.arrastre(false);
}

void MarcoFilaCalendario::dragEnterEvent(QDragEnterEvent *evento)
{
    if (!m_item || !evento->mimeData()->hasText())
        return;
    evento->acceptProposedAction();
}

void MarcoFilaCalendario::dragMoveEvent(QDragMoveEvent *evento)
{
    if (!m_item || !evento->mimeData()->hasText())
        return;
    evento->acceptProposedAction();
}

void MarcoFilaCalendario::dropEvent(QDropEvent *evento)
{
    // The drop is accepted only if the callback returns true; with no callback it is refused.
    if (m_item && m_acciones.soltar && m_acciones.soltar(evento->mimeData()->text()))
        evento->acceptProposedAction();
    else
        evento->ignore();
}
