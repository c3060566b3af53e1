/*
 * Draws a scene's breakdown elements as one row per category: a coloured dot and label, then a
 * chip for each item. `construir` makes every row anew from the stored heading and catalogue, and
 * `ponerEscena` runs it only when one of them differs. The chip menus do not alter the rows: they
 * set `elementoEditando` or call `cambiarEscena` on the control, and a change shows here once the
 * new heading comes back through `ponerEscena`.
 */
#include "ElementosDeEscena.h"

#include "plataforma/Flujo.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int anchoMaximoFicha = 240;

QFont pequena(const QWidget &w)
{
    QFont letra = w.font();
    letra.setPointSizeF(letra.pointSizeF() * 0.85);
    return letra;
}

class Punto : public QWidget
{
public:
    explicit Punto(QColor color)
        : m_color(std::move(color))
    {
        setObjectName(QStringLiteral("puntoCategoria"));
        setFixedSize(7, 7);
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(m_color);
        pintor.drawEllipse(rect());
    }

private:
    QColor m_color;
};

// A chip's label stays on one line, cut at the end to fit its at most 240 px.
class Ficha : public QToolButton
{
public:
    explicit Ficha(const QString &nombre)
        : m_nombre(nombre)
    {
        setObjectName(QStringLiteral("ficha"));
        setAutoRaise(true);
        setPopupMode(QToolButton::InstantPopup);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        setToolTip(nombre);
        setMaximumWidth(anchoMaximoFicha);
        setText(nombre);
    }
    QString nombre() const { return m_nombre; }

protected:
    // Cuts from the full name each time, not from the text now shown, so a chip that grows wider
    // gets its letters back.
    void resizeEvent(QResizeEvent *evento) override
    {
        QToolButton::resizeEvent(evento);
        // What is left for the name: with 20 px of padding, a 240 px chip has 220.
        const int lugar = width() - relleno();
        setText(anchoNombre() <= lugar ? m_nombre
                                       : fontMetrics().elidedText(m_nombre, Qt::ElideRight, lugar));
    }
    // Measured on the full name, since a hint taken from a shortened text would keep the chip
    // narrow. With 20 px of padding, a 100 px name asks for 120 and a 300 px name is held to 240.
    QSize sizeHint() const override
    {
        return QSize(std::min(anchoMaximoFicha, anchoNombre() + relleno()),
                     QToolButton::sizeHint().height());
    }

private:
    // The padding the style puts around the text is what the shown text's hint adds to it.
    int relleno() const
    {
        // The base class's hint is named explicitly: this class's own `sizeHint` calls `relleno`,
        // so a plain call would recurse without end.
        return QToolButton::sizeHint().width() - fontMetrics().horizontalAdvance(text());
    }
    // The name's width rounded up: the whole-pixel width rounds to the nearest pixel, and
    // eliding measures the exact one, so a name a fraction wider than its rounded width would be
    // cut in a chip made just for it.
    int anchoNombre() const { return qCeil(QFontMetricsF(font()).horizontalAdvance(m_nombre)); }

    QString m_nombre;
};

} // namespace

ElementosDeEscena::ElementosDeEscena(const Renglon &escena, VentanaEditor &control,
                                     const QList<QJsonObject> &catalogo, QWidget *padre)
    : QWidget(padre)
    , m_control(&control)
    , m_escena(escena)
    , m_catalogo(catalogo)
    , m_pila(new QVBoxLayout(this))
{
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_pila->setSpacing(6);
    construir();
}

void ElementosDeEscena::ponerEscena(const Renglon &escena, const QList<QJsonObject> &catalogo)
{
    // A rebuild discards the chips together with their menus, so equal input keeps the present
    // ones.
    if (escena == m_escena && catalogo == m_catalogo)
        return;
    m_escena = escena;
    m_catalogo = catalogo;
    construir();
}

QColor ElementosDeEscena::color(const QString &categoria) const
{
    const QColor gris(142, 142, 147);
    if (!m_control || !m_control->sesion)
        return gris;
    const QString texto = m_control->sesion->configuracion().coloresDesglose.value(categoria);
    return EstiloGuion::color(texto).value_or(gris);
}

void ElementosDeEscena::construir()
{
    // A chip's own menu item may have started this rebuild, from inside the chip's click: the
    // old chips go once that click is over.
    while (QLayoutItem *item = m_pila->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // `deleteLater` acts only when control is back in the event loop; until then the old
            // row would still be visible beside the new ones.
            w->hide();
            w->deleteLater();
        }
        // `takeAt` passes ownership of the layout item to the caller, and deleting the item does
        // not delete its widget, so each is released on its own.
        delete item;
    }
    QList<Desglose::ItemsCategoria> categorias;
    // Filtering comes before the emptiness test, so a scene whose only items are in "Locaciones"
    // shows the notice below.
    for (const Desglose::ItemsCategoria &categoria : Desglose::porCategoria(m_escena, m_catalogo)) {
        if (!categoria.items.isEmpty() && categoria.categoria != u"Locaciones")
            categorias.append(categoria);
    }
    if (categorias.isEmpty()) {
        auto *vacio = new QLabel(tr("Sin elementos agregados todavía."));
        vacio->setObjectName(QStringLiteral("sinElementos"));
        vacio->setFont(pequena(*this));
        vacio->setForegroundRole(QPalette::PlaceholderText);
        m_pila->addWidget(vacio);
        return;
    }
    const bool escribible = m_control && m_control->sesion && !m_control->sesion->soloLectura();
    const QString escenaId = m_escena.id;
    for (const Desglose::ItemsCategoria &categoria : std::as_const(categorias)) {
        // Made without a parent; `m_pila->addWidget` at the end of the loop gives it to this
        // widget.
        auto *entrada = new QWidget;
        entrada->setObjectName(categoria.categoria);
        entrada->setFont(pequena(*this));
        auto *flujo = new Flujo(4, entrada);

        auto *etiqueta = new QWidget;
        auto *fila = new QHBoxLayout(etiqueta);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(4);
        fila->addWidget(new Punto(color(categoria.categoria)), 0, Qt::AlignVCenter);
        // The stored category name doubles as the translation key, and `translate` returns it
        // unchanged when no translation exists. The object name above keeps the untranslated form.
        auto *nombre = new QLabel(
            QCoreApplication::translate("Desglose", categoria.categoria.toUtf8().constData())
            + u':');
        nombre->setForegroundRole(QPalette::PlaceholderText);
        fila->addWidget(nombre, 0, Qt::AlignVCenter);
        flujo->addWidget(etiqueta);

        for (const Desglose::ItemEscena &item : categoria.items) {
            auto *ficha = new Ficha(item.nombre);
            auto *menu = new QMenu(ficha);
            const QString nombreCategoria = categoria.categoria;
            // The item and category are captured by copy because `categorias` is gone by the time
            // the menu is used. Passing `this` as context ends the connection with this widget.
            menu->addAction(tr("Editar elemento"), this, [this, item, nombreCategoria] {
                if (m_control)
                    m_control->elementoEditando = ElementoEditando {
                        // A new id each time makes two requests to edit the same item differ.
                        QUuid::createUuid(), item.catalogoId, nombreCategoria, item.nombre};
            });
            if (escribible) {
                menu->addAction(tr("Quitar de la escena"), this, [this, item, escenaId] {
                    if (!m_control)
                        return;
                    // The scene is captured by id and its position arrives as `indice` when the
                    // change runs, so lines added or removed since the chip was built do not
                    // matter.
                    m_control->cambiarEscena(
                        escenaId,
                        [item](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
                            return Desglose::quitar(item, indice, renglones);
                        });
                });
            }
            ficha->setMenu(menu);
            flujo->addWidget(ficha);
        }
        m_pila->addWidget(entrada);
    }
}
