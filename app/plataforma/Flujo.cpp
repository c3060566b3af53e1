/*
 * Wraps items into lines, measuring and placing them with the same static routine, `acomodar`.
 * Size queries reach it through `acomodarEn`, which takes the margins off the offered width and
 * adds them back to the result; `setGeometry` runs it on the contents rectangle. Both feed it the
 * size hints of the same non-empty items and the same spacing, and must go on doing so, or the
 * height reported for a width stops matching the lines placed.
 */
#include "Flujo.h"

#include <QWidget>

#include <algorithm>

Flujo::Flujo(int espacio, QWidget *padre)
    : QLayout(padre)
    , m_espacio(espacio)
{
    setContentsMargins(0, 0, 0, 0);
}

Flujo::~Flujo()
{
    // The items belong to the layout and QLayout's destructor leaves them alone, so they are taken
    // from the front until `takeAt` gives null.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

Flujo::Arreglo Flujo::acomodar(const QList<QSize> &tamanos, int ancho, int espacio)
{
    Arreglo arreglo;
    int x = 0;
    int y = 0;
    int altoLinea = 0;
    int extension = 0;
    for (const QSize &ideal : tamanos) {
        const int anchoItem = std::min(ideal.width(), ancho);
        const int altoItem = ideal.height();
        // With `ancho` 100, `espacio` 10 and three items of 40, 40 and 30 by 20, the first two
        // start at 0 and 50; the third would span 100 to 130, so it goes to x 0, y 30. The total
        // is 90 by 50.
        if (x > 0 && x + anchoItem > ancho) {
            y += altoLinea + espacio;
            x = 0;
            altoLinea = 0;
        }
        arreglo.lugares.append(QRect(x, y, anchoItem, altoItem));
        // Measured before the gap is added to `x`, so the space after a line's last item never
        // counts.
        extension = std::max(extension, x + anchoItem);
        x += anchoItem + espacio;
        altoLinea = std::max(altoLinea, altoItem);
    }
    if (!tamanos.isEmpty())
        arreglo.tamano = QSize(std::min(extension, ancho), y + altoLinea);
    else
        arreglo.tamano = QSize(0, 0);
    return arreglo;
}

void Flujo::setEspacio(int espacio)
{
    if (espacio == m_espacio)
        return;
    m_espacio = espacio;
    invalidate();
}

void Flujo::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int Flujo::count() const
{
    return int(m_items.size());
}

QLayoutItem *Flujo::itemAt(int indice) const
{
    // `value` gives null past the end, which is how callers walking a QLayout know to stop.
    return m_items.value(indice);
}

QLayoutItem *Flujo::takeAt(int indice)
{
    if (indice < 0 || indice >= m_items.size())
        return nullptr;
    return m_items.takeAt(indice);
}

Qt::Orientations Flujo::expandingDirections() const
{
    return {};
}

bool Flujo::hasHeightForWidth() const
{
    return true;
}

int Flujo::heightForWidth(int ancho) const
{
    return acomodarEn(ancho).tamano.height();
}

QSize Flujo::minimumSize() const
{
    // Any item may be cut to the line, so the layout needs no width of its own; the height it
    // needs follows the width through heightForWidth.
    const QMargins margenes = contentsMargins();
    return QSize(margenes.left() + margenes.right(), margenes.top() + margenes.bottom());
}

QSize Flujo::sizeHint() const
{
    // `acomodarEn` subtracts the margins again, which leaves the items the full
    // `anchoSinPropuesta`.
    return acomodarEn(anchoSinPropuesta + contentsMargins().left() + contentsMargins().right())
        .tamano;
}

void Flujo::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const QList<QLayoutItem *> items = visibles();
    QList<QSize> tamanos;
    tamanos.reserve(items.size());
    for (QLayoutItem *item : items)
        tamanos.append(item->sizeHint());
    const Arreglo arreglo = acomodar(tamanos, area.width(), m_espacio);
    for (qsizetype i = 0; i < items.size(); ++i)
        items.at(i)->setGeometry(arreglo.lugares.at(i).translated(area.topLeft()));
}

Flujo::Arreglo Flujo::acomodarEn(int ancho) const
{
    const QMargins margenes = contentsMargins();
    QList<QSize> tamanos;
    for (QLayoutItem *item : visibles())
        tamanos.append(item->sizeHint());
    Arreglo arreglo
        = acomodar(tamanos, std::max(0, ancho - margenes.left() - margenes.right()), m_espacio);
    arreglo.tamano += QSize(margenes.left() + margenes.right(), margenes.top() + margenes.bottom());
    return arreglo;
}

QList<QLayoutItem *> Flujo::visibles() const
{
    QList<QLayoutItem *> items;
    for (QLayoutItem *item : m_items) {
        // A hidden widget's item counts as empty, so it takes neither room nor a gap.
        if (!item->isEmpty())
            items.append(item);
    }
    return items;
}
