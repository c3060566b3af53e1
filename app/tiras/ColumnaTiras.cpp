#include "ColumnaTiras.h"

#include <QDragMoveEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

ColumnaTiras::ColumnaTiras(Crear crear, Actualizar actualizar, QWidget *padre)
    : QScrollArea(padre)
    , m_crear(std::move(crear))
    , m_actualizar(std::move(actualizar))
{
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_contenido = new QWidget;
    // The content takes drags only to follow them near the edges; it refuses every drop itself.
    m_contenido->setAcceptDrops(true);
    m_contenido->installEventFilter(this);
    setWidget(m_contenido);
    viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnaTiras::colocar);

    m_desplazar = new QTimer(this);
    m_desplazar->setInterval(30);
    connect(m_desplazar, &QTimer::timeout, this, &ColumnaTiras::pasoArrastre);

    m_centrado = new QPropertyAnimation(verticalScrollBar(), "value", this);
    m_centrado->setEasingCurve(QEasingCurve::OutCubic);
}

void ColumnaTiras::setMargen(int margen)
{
    m_margen = margen;
    ponerFilas(m_filas);
}

void ColumnaTiras::setSeparacion(int separacion)
{
    m_separacion = separacion;
    ponerFilas(m_filas);
}

void ColumnaTiras::ponerFilas(QList<Fila> filas)
{
    m_filas = std::move(filas);
    m_arriba.clear();
    m_arriba.reserve(m_filas.size());
    QSet<QString> presentes;
    int y = m_margen;
    for (const Fila &f : std::as_const(m_filas)) {
        m_arriba.append(y);
        y += f.alto + m_separacion;
        presentes.insert(f.clave);
    }
    m_total = m_filas.isEmpty() ? 0 : y - m_separacion + m_margen;
    m_viejas.clear();
    for (auto it = m_hechas.begin(); it != m_hechas.end();) {
        if (!presentes.contains(it.key())) {
            delete *it;
            it = m_hechas.erase(it);
        } else if (m_conservar && !m_conservar(*it)) {
            retirar(*it);
            it = m_hechas.erase(it);
        } else {
            m_viejas.insert(it.key());
            ++it;
        }
    }
    colocar();
}

QRect ColumnaTiras::rectangulo(qsizetype indice) const
{
    if (indice < 0 || indice >= m_filas.size())
        return {};
    return QRect(m_margen, m_arriba.at(indice), viewport()->width() - 2 * m_margen,
                 m_filas.at(indice).alto);
}

qsizetype ColumnaTiras::indiceEn(const QPoint &enVista) const
{
    const int y = enVista.y() + verticalScrollBar()->value();
    // The first row whose top lies below the point; the one before it is the candidate.
    const auto siguiente = std::upper_bound(m_arriba.cbegin(), m_arriba.cend(), y);
    const qsizetype indice = (siguiente - m_arriba.cbegin()) - 1;
    if (indice < 0 || y >= m_arriba.at(indice) + m_filas.at(indice).alto)
        return -1;
    return indice;
}

void ColumnaTiras::retirar(QWidget *fila)
{
    fila->hide();
    fila->setParent(nullptr);
    fila->deleteLater();
}

void ColumnaTiras::centrar(qsizetype indice, int duracionMs)
{
    const QRect r = rectangulo(indice);
    if (r.isNull())
        return;
    QScrollBar *barra = verticalScrollBar();
    const int destino
        = std::clamp(r.center().y() - viewport()->height() / 2, barra->minimum(), barra->maximum());
    m_centrado->stop();
    if (duracionMs <= 0) {
        barra->setValue(destino);
        colocar();
        return;
    }
    // Each step of the glide moves the bar, which places and makes the rows passing by.
    m_centrado->setDuration(duracionMs);
    m_centrado->setStartValue(barra->value());
    m_centrado->setEndValue(destino);
    m_centrado->start();
}

void ColumnaTiras::mostrar(qsizetype indice)
{
    const QRect r = rectangulo(indice);
    if (r.isNull())
        return;
    ensureVisible(r.center().x(), r.center().y(), 0,
                  r.height() / 2 + std::max(m_margen, m_separacion));
    colocar();
}

void ColumnaTiras::colocar()
{
    const int ancho = viewport()->width();
    m_contenido->setFixedSize(ancho, std::max(m_total, viewport()->height()));
    const int arriba = verticalScrollBar()->value();
    const int abajo = arriba + viewport()->height();
    // The rows that reach into the view: from the last one starting above its top to the last
    // one starting above its bottom.
    const auto desde = std::upper_bound(m_arriba.cbegin(), m_arriba.cend(), arriba);
    const qsizetype primera = std::max<qsizetype>(0, (desde - m_arriba.cbegin()) - 1);
    const auto hasta = std::upper_bound(m_arriba.cbegin(), m_arriba.cend(), abajo);
    const qsizetype ultima = (hasta - m_arriba.cbegin()) - 1;
    QSet<QWidget *> colocadas;
    for (qsizetype i = primera; i <= ultima && i < m_filas.size(); ++i) {
        const Fila &f = m_filas.at(i);
        QWidget *fila = m_hechas.value(f.clave);
        if (!fila) {
            fila = m_crear(i, m_contenido);
            if (!fila)
                continue;
            // Rows that take drops get them before the content does; the column watches them
            // for the edges too.
            fila->installEventFilter(this);
            m_hechas.insert(f.clave, fila);
            Q_EMIT filaHecha(fila, f.clave);
        } else if (m_viejas.remove(f.clave)) {
            if (m_actualizar)
                m_actualizar(fila, i);
        }
        fila->setGeometry(m_margen, m_arriba.at(i), ancho - 2 * m_margen, f.alto);
        fila->show();
        colocadas.insert(fila);
    }
    for (QWidget *fila : std::as_const(m_hechas)) {
        if (!colocadas.contains(fila))
            fila->hide();
    }
}

void ColumnaTiras::resizeEvent(QResizeEvent *evento)
{
    QScrollArea::resizeEvent(evento);
    colocar();
}

bool ColumnaTiras::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::Resize:
        // The scroll bar coming or going narrows or widens the view without resizing the column.
        if (objeto == viewport())
            colocar();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (auto *w = qobject_cast<QWidget *>(objeto))
            arrastreEn(w, static_cast<QDragMoveEvent *>(evento)->position().toPoint());
        break;
    case QEvent::DragLeave:
    case QEvent::Drop:
        detenerArrastre();
        break;
    default:
        break;
    }
    return QScrollArea::eventFilter(objeto, evento);
}

void ColumnaTiras::arrastreEn(QWidget *desde, const QPoint &punto)
{
    const int y = desde->mapTo(viewport(), punto).y();
    const int alto = viewport()->height();
    // The deeper into the band, the faster: from 4 pixels a step at its inner side to 40 at the
    // edge, some 1300 pixels a second.
    const auto paso = [this](int profundidad) {
        return 4 + std::clamp(profundidad, 0, m_borde) * 36 / std::max(m_borde, 1);
    };
    if (y < m_borde)
        m_paso = -paso(m_borde - y);
    else if (y > alto - m_borde)
        m_paso = paso(y - (alto - m_borde));
    else
        m_paso = 0;
    if (m_paso == 0) {
        m_desplazar->stop();
        return;
    }
    // The first step waits for the timer: scrolling inside the event would move the row under
    // the pointer before the move event that follows the enter event reaches it, with a position
    // taken before the scroll.
    if (!m_desplazar->isActive())
        m_desplazar->start();
}

void ColumnaTiras::detenerArrastre()
{
    m_paso = 0;
    m_desplazar->stop();
}

void ColumnaTiras::pasoArrastre()
{
    QScrollBar *barra = verticalScrollBar();
    const int antes = barra->value();
    barra->setValue(antes + m_paso);
    // At either end nothing is left to scroll.
    if (barra->value() == antes)
        m_desplazar->stop();
}
