#include "FlujoLayout.h"

#include <QWidget>

#include <algorithm>

FlujoLayout::FlujoLayout(int espacio, QWidget *padre)
    : QLayout(padre)
    , m_espacio(espacio)
{
    setContentsMargins(0, 0, 0, 0);
}

FlujoLayout::~FlujoLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlujoLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int FlujoLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlujoLayout::itemAt(int indice) const
{
    return m_items.value(indice);
}

QLayoutItem *FlujoLayout::takeAt(int indice)
{
    if (indice < 0 || indice >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(indice);
    invalidate();
    return item;
}

QSize FlujoLayout::tamanoPara(std::optional<int> ancho) const
{
    const int w = ancho.value_or(anchoSinPropuesta);
    // 1. The first row starts empty.
    int x = 0;
    int y = 0;
    int h = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // 2. Each item at its ideal size.
        const QSize ideal = item->sizeHint();
        // 3. It passes the edge after the previous item and its gap: a new row.
        if (x > 0 && w < x + ideal.width()) {
            y += h + m_espacio;
            x = 0;
            h = 0;
        }
        // 4.
        h = std::max(h, ideal.height());
        x += ideal.width() + m_espacio;
    }
    // 5. As wide as offered, whatever the rows' own widths.
    return QSize(w, y + h);
}

int FlujoLayout::heightForWidth(int ancho) const
{
    const QMargins margen = contentsMargins();
    return tamanoPara(ancho - margen.left() - margen.right()).height() + margen.top()
        + margen.bottom();
}

QSize FlujoLayout::sizeHint() const
{
    const QMargins margen = contentsMargins();
    return tamanoPara(std::nullopt).grownBy(margen);
}

QSize FlujoLayout::minimumSize() const
{
    // The largest item fits; the height for a given width comes from `heightForWidth`.
    QSize mayor(0, 0);
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            mayor = mayor.expandedTo(item->sizeHint());
    }
    return mayor.grownBy(contentsMargins());
}

void FlujoLayout::setGeometry(const QRect &area)
{
    QLayout::setGeometry(area);
    const QRect b = area.marginsRemoved(contentsMargins());
    // 1. The first row at the top-leading corner.
    int x = b.left();
    int y = b.top();
    int h = 0;
    // QRect's right() is the last pixel inside; the edge an item may end at is one past it.
    const int borde = b.left() + b.width();
    for (QLayoutItem *item : std::as_const(m_items)) {
        if (item->isEmpty())
            continue;
        // 2.
        const QSize ideal = item->sizeHint();
        // 3. Past the edge after the previous item and its gap: a new row.
        if (x > b.left() && borde < x + ideal.width()) {
            x = b.left();
            y += h + m_espacio;
            h = 0;
        }
        // 4. Exactly its ideal size.
        item->setGeometry(QRect(QPoint(x, y), ideal));
        // 5.
        h = std::max(h, ideal.height());
        x += ideal.width() + m_espacio;
    }
}
