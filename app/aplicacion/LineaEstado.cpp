/*
 * Filters its window's events to show status tips in a label that no layout manages. Each
 * non-empty tip sizes and raises the label, an empty one hides it, and a resize places it again
 * while visible.
 */
#include "LineaEstado.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusTipEvent>

LineaEstado::LineaEstado(QMainWindow &ventana)
    : QObject(&ventana)
    , m_ventana(ventana)
    , m_linea(new QLabel(&ventana))
{
    m_linea->setObjectName(QStringLiteral("lineaEstado"));
    m_linea->setAutoFillBackground(true);
    m_linea->setContentsMargins(8, 3, 8, 3);
    m_linea->setFrameShape(QFrame::StyledPanel);
    m_linea->hide();
    ventana.installEventFilter(this);
}

bool LineaEstado::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != &m_ventana)
        return false;
    if (evento->type() == QEvent::Resize && m_linea->isVisible())
        colocar();
    if (evento->type() != QEvent::StatusTip)
        return false;
    const QString texto = static_cast<QStatusTipEvent *>(evento)->tip();
    m_linea->setText(texto);
    m_linea->setVisible(!texto.isEmpty());
    if (!texto.isEmpty()) {
        colocar();
        m_linea->raise();
    }
    // Consumes the tip, so the window's own handling does not run.
    return true;
}

void LineaEstado::colocar()
{
    // A 1200 by 24 hint in a 900 by 600 window gives 900 by 24 at y 576.
    const QSize tamano = m_linea->sizeHint().boundedTo(m_ventana.size());
    m_linea->setGeometry(0, m_ventana.height() - tamano.height(), tamano.width(), tamano.height());
}
