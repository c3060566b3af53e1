/*
 * Lays out a titled box whose content sits in one inner widget, so that it can be hidden while the
 * box itself keeps its place. The owner fills `m_filas` through `agregarFila` and empties it with
 * `vaciar` before filling it again. The outline is painted by the box, not the content, and
 * follows the content's visibility.
 */
#include "CajaCategoria.h"

#include "CampoConSugerencias.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class Capsula : public QWidget
{
public:
    explicit Capsula(QColor color)
        : m_color(std::move(color))
    {
        setObjectName(QStringLiteral("capsula"));
        setFixedSize(4, 14);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(m_color);
        pintor.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    QColor m_color;
};

} // namespace

CajaCategoria::CajaCategoria(const QString &categoria, const QColor &color, int altoMinimo,
                             CampoConSugerencias *agregar, QWidget *padre)
    : QWidget(padre)
    , m_categoria(categoria)
    , m_contenido(new QWidget)
    , m_filas(new QVBoxLayout)
    , m_agregar(agregar)
{
    setObjectName(categoria);
    setMinimumHeight(altoMinimo);
    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->addWidget(m_contenido);
    auto *columna = new QVBoxLayout(m_contenido);
    columna->setContentsMargins(10, 10, 10, 10);
    columna->setSpacing(4);
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(6);
    cabecera->addWidget(new Capsula(color), 0, Qt::AlignVCenter);
    // The category's key is also the text looked up for translation; without a translation the key
    // itself is shown.
    auto *nombre
        = new QLabel(QCoreApplication::translate("Desglose", categoria.toUtf8().constData()));
    nombre->setObjectName(QStringLiteral("categoria"));
    QFont letra = font();
    letra.setPointSizeF(letra.pointSizeF() * 0.85);
    letra.setWeight(QFont::DemiBold);
    nombre->setFont(letra);
    cabecera->addWidget(nombre, 1, Qt::AlignVCenter);
    columna->addLayout(cabecera);
    m_filas->setSpacing(4);
    columna->addLayout(m_filas);
    // The field is optional; adding it to the layout makes it a child of the content, so it hides
    // along with the rows.
    if (agregar) {
        agregar->setObjectName(QStringLiteral("agregar"));
        QFont pequena = agregar->font();
        pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
        agregar->setFont(pequena);
        columna->addWidget(agregar);
    }
    columna->addStretch();
}

void CajaCategoria::vaciar()
{
    while (QLayoutItem *item = m_filas->takeAt(0)) {
        if (QLayout *fila = item->layout()) {
            while (QLayoutItem *parte = fila->takeAt(0)) {
                // A layout does not own its widgets, so they are removed one by one. Hiding them
                // at once keeps them from showing among the new rows until the deferred deletion.
                if (QWidget *w = parte->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete parte;
            }
        }
        // For a row this item is the layout itself, by now emptied.
        delete item;
    }
}

void CajaCategoria::agregarFila(QLayout *fila)
{
    m_filas->addLayout(fila);
}

void CajaCategoria::ponerContenidoVisible(bool visible)
{
    m_contenido->setVisible(visible);
    // The outline depends on the content's visibility, so the box must be repainted too.
    update();
}

void CajaCategoria::paintEvent(QPaintEvent *)
{
    if (!m_contenido->isVisible())
        return;
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QColor borde = palette().color(QPalette::WindowText);
    borde.setAlphaF(0.10);
    pintor.setPen(QPen(borde, 1));
    pintor.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-pixel pen within the edge pixels: a box 100 wide is
    // outlined from 0.5 to 99.5.
    pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
