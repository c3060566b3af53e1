/*
 * Draws the home's scripts as a table-like card: a fixed header above one clickable row per
 * script. ListaGuiones::setGuiones throws away the old rows and builds new ones, and each row
 * reads its texts once, in its constructor, so later changes to a script show after the next call.
 * Selection is the exception: it lives in Biblioteca, and rows repaint when it changes. Header and
 * rows are separate layouts that line up because they share margins, spacing, fixed widths and
 * stretch factors, so a change to one must be made in the other. Mouse handling tells a click from
 * a drag through one pressed flag.
 */
#include "ListaGuiones.h"

#include "almacen/Biblioteca.h"
#include "almacen/ResumenGuion.h"
#include "almacen/TituloGuion.h"
#include "inicio/Arrastrable.h"
#include "inicio/CampoNombre.h"
#include "inicio/EstadoCopia.h"
#include "inicio/Fechas.h"
#include "inicio/MenuTarjeta.h"
#include "inicio/PortadaGuion.h"
#include "inicio/SegundoClic.h"
#include "inicio/TiposInicio.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QString raya = QStringLiteral("—");
// Used by both the header and the rows; different values would shift the columns apart.
constexpr int separacionLista = 14;

// Starts from the application font, so family and style follow it while size and weight are set
// here.
QFont fuente(qreal pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont base = QApplication::font();
    base.setPixelSize(qRound(pixeles));
    base.setWeight(peso);
    return base;
}

// A one-line cell that ends in an ellipsis when its text does not fit; the whole text stays its
// text, for whoever reads it.
class Celda : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting, so the label's alignment and text format have no effect on
    // screen. The text is shortened at each paint, so a resize needs no extra work.
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setPen(palette().color(foregroundRole()));
        pintor.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// Makes a cell whose width never depends on its text: the Ignored policy lets the layout's
// stretch, or a fixed width set by the caller, decide. Otherwise a long title would push the other
// columns out of line with the header.
QLabel *celda(QWidget *padre, const QFont &letra, bool secundaria)
{
    auto *etiqueta = new Celda(padre);
    etiqueta->setFont(letra);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (secundaria) {
        QPalette paleta = etiqueta->palette();
        // Celda paints with the foreground role, by default WindowText, so the dimmer placeholder
        // colour is copied there.
        paleta.setColor(QPalette::WindowText, paleta.color(QPalette::PlaceholderText));
        etiqueta->setPalette(paleta);
    }
    return etiqueta;
}

// The small thumbnail of a row.
class Miniatura : public QWidget
{
public:
    Miniatura(PortadaGuion *portada, QWidget *padre)
        : QWidget(padre)
        , m_portada(portada)
    {
        // With a 26 pixel width this gives 26 by 39, a 2:3 page.
        setFixedSize(FilaGuion::anchoPortada, FilaGuion::anchoPortada * 3 / 2);
        connect(portada, &PortadaGuion::cambiada, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        m_portada->pintar(pintor, PortadaGuion::marcoEn(rect()), false, true, true);
    }

private:
    // Borrowed from the row, which creates it and also keeps a pointer to it.
    PortadaGuion *m_portada;
};

// The line between two rows, starting at the title column.
class Divisor : public QWidget
{
public:
    // The row's left margin, the thumbnail and one gap: 16 + 26 + 14 = 56. It must follow any
    // change to those three.
    static constexpr int sangria = 56;

    explicit Divisor(QWidget *padre)
        : QWidget(padre)
    {
        setFixedHeight(1);
        setObjectName(QStringLiteral("divisor"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        QColor color = palette().color(QPalette::Text);
        color.setAlphaF(0.12f);
        pintor.fillRect(QRect(sangria, 0, width() - sangria, 1), color);
    }
};

void ponerTexto(QLabel *etiqueta, const QString &texto)
{
    etiqueta->setText(texto);
}

} // namespace

// Fills the row from left to right in the header's column order. Title and project share the
// leftover width equally; the other columns keep fixed widths.
FilaGuion::FilaGuion(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                     QWidget *parent)
    : QWidget(parent)
    , m_guion(guion)
    , m_portada(new PortadaGuion(guion, proyecto, this))
    , m_arrastrar(Arrastrable::arrastrar)
{
    setAttribute(Qt::WA_Hover);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 8, 16, 8);
    fila->setSpacing(separacionLista);
    fila->addWidget(new Miniatura(m_portada, this), 0, Qt::AlignVCenter);
    m_titulo = celda(this, fuente(13, QFont::DemiBold), false);
    m_proyecto = celda(this, fuente(13), true);
    m_paginas = celda(this, fuente(13), true);
    m_paginas->setFixedWidth(anchoPaginas);
    m_editado = celda(this, fuente(13), true);
    m_editado->setFixedWidth(anchoEditado);
    fila->addWidget(m_titulo, 1);
    fila->addWidget(m_proyecto, 1);
    fila->addWidget(m_paginas);
    fila->addWidget(m_editado);
    fila->addWidget(new EstadoCopia(guion, true, true, this), 0, Qt::AlignCenter);

    ponerTexto(m_titulo, TituloGuion::texto(guion.titulo));
    ponerTexto(m_proyecto, proyecto ? proyecto->titulo : raya);
    // A script without a stored summary shows the dash instead of a page count.
    const std::optional<ResumenGuion> resumen = ResumenGuion::leer(guion.id);
    ponerTexto(m_paginas, resumen ? QString::number(resumen->paginas) : raya);
    QString editado = Fechas::relativa(guion.actualizado).value_or(raya);
    // Raises the first letter, so "ayer" would show as "Ayer"; the dash has no upper case and
    // stays as it is. The check guards the index against an empty text.
    if (!editado.isEmpty())
        editado[0] = editado.at(0).toUpper();
    ponerTexto(m_editado, editado);
    m_portada->cargar();

    connect(&Biblioteca::shared(), &Biblioteca::seleccionCambiada, this,
            qOverload<>(&QWidget::update));
}

bool FilaGuion::editando() const
{
    return m_campo != nullptr;
}

QStringList FilaGuion::celdas() const
{
    return {m_proyecto->text(), m_paginas->text(), m_editado->text()};
}

// Selection wins over hover: a selected row is tinted at 22% with or without the pointer, a
// hovered one at 12%, and otherwise nothing is drawn and the card shows through.
void FilaGuion::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    QColor fondo = Marca::ambar();
    if (Biblioteca::shared().seleccion().contains(m_guion.id))
        fondo.setAlphaF(0.22f);
    else if (m_encima)
        fondo.setAlphaF(0.12f);
    else
        return;
    pintor.fillRect(rect(), fondo);
}

void FilaGuion::enterEvent(QEnterEvent *evento)
{
    QWidget::enterEvent(evento);
    m_encima = true;
    update();
}

void FilaGuion::leaveEvent(QEvent *evento)
{
    QWidget::leaveEvent(evento);
    m_encima = false;
    update();
}

// Only records the press; the action waits for the release, since a move may still turn it into a
// drag. The base class is not called because it would ignore the event and pass it to the parent.
void FilaGuion::mousePressEvent(QMouseEvent *evento)
{
    m_pulsada = evento->button() == Qt::LeftButton;
    m_puntoPulsado = evento->position().toPoint();
}

void FilaGuion::mouseMoveEvent(QMouseEvent *evento)
{
    if (!m_pulsada || !(evento->buttons() & Qt::LeftButton))
        return;
    // The distance is horizontal plus vertical: 6 right and 4 down count as 10, which starts a
    // drag when the start distance is 10.
    if ((evento->position().toPoint() - m_puntoPulsado).manhattanLength()
        < QApplication::startDragDistance())
        return;
    // Cleared even if the script cannot be dragged, so the release that follows is not taken for a
    // click and the press makes a single attempt.
    m_pulsada = false;
    if (Arrastrable::puede(m_guion.id))
        m_arrastrar(this, m_guion.id, grab());
}

void FilaGuion::mouseReleaseEvent(QMouseEvent *evento)
{
    // Any release ends the press, including one outside the row or of another button, so no later
    // move can start a drag from it.
    const bool pulsada = m_pulsada;
    m_pulsada = false;
    if (pulsada && evento->button() == Qt::LeftButton
        && rect().contains(evento->position().toPoint())) {
        // Ctrl decides here just whether tragarTras runs; tocar receives the id either way.
        const bool abre = !evento->modifiers().testFlag(Qt::ControlModifier);
        Biblioteca::shared().tocar(m_guion.id);
        if (abre)
            SegundoClic::tragarTras(*evento);
    }
}

void FilaGuion::contextMenuEvent(QContextMenuEvent *evento)
{
    const MenuTarjeta menu(m_guion, [this] { renombrar(); });
    QMenu *emergente = menu.crearMenu(this);
    // popup returns at once, so the menu outlives this function and its local MenuTarjeta, and
    // frees itself on closing.
    emergente->setAttribute(Qt::WA_DeleteOnClose);
    emergente->popup(evento->globalPos());
}

// Puts an edit field in the title's place in the layout; terminar undoes the swap. A second call
// while editing does nothing.
void FilaGuion::renombrar()
{
    if (m_campo)
        return;
    m_campo = new CampoNombre(
        m_guion, [this] { terminar(); }, this);
    m_campo->setFont(m_titulo->font());
    auto *fila = static_cast<QHBoxLayout *>(layout());
    // replaceWidget hands back the old layout item, which the caller must delete; the title widget
    // itself survives. The field takes over the slot with its stretch, so the columns do not move.
    delete fila->replaceWidget(m_titulo, m_campo);
    m_titulo->hide();
    m_campo->show();
    m_campo->setFocus(Qt::OtherFocusReason);
}

void FilaGuion::terminar()
{
    if (!m_campo)
        return;
    CampoNombre *campo = m_campo;
    // Cleared before the field is hidden, so if losing focus called back into terminar, the check
    // above would stop it.
    m_campo = nullptr;
    delete layout()->replaceWidget(campo, m_titulo);
    m_titulo->show();
    campo->hide();
    // Deferred because this runs inside the field's own callback.
    campo->deleteLater();
}

ListaGuiones::ListaGuiones(QWidget *parent)
    : QWidget(parent)
{
    auto *pila = new QVBoxLayout(this);
    // One pixel on each side keeps the children off the outline drawn in paintEvent.
    pila->setContentsMargins(1, 1, 1, 1);
    pila->setSpacing(0);

    auto *cabecera = new QWidget(this);
    cabecera->setAutoFillBackground(true);
    QPalette paleta = cabecera->palette();
    QColor tenue = paleta.color(QPalette::Text);
    tenue.setAlphaF(0.04f);
    paleta.setColor(QPalette::Window, tenue);
    cabecera->setPalette(paleta);
    auto *fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(16, 8, 16, 8);
    fila->setSpacing(separacionLista);
    const QFont letra = fuente(11, QFont::DemiBold);
    // Holds the place of the thumbnail column, which has no heading.
    auto *vacia = new QWidget(cabecera);
    vacia->setFixedWidth(FilaGuion::anchoPortada);
    fila->addWidget(vacia);
    // A width of 0 means a share of the leftover space, matching the stretch of 1 in the rows.
    const QList<std::pair<QString, int>> columnas {{tr("Título"), 0},
                                                   {tr("Proyecto"), 0},
                                                   {tr("Páginas"), FilaGuion::anchoPaginas},
                                                   {tr("Editado"), FilaGuion::anchoEditado}};
    for (const auto &[texto, ancho] : columnas) {
        QLabel *titulo = celda(cabecera, letra, true);
        titulo->setText(texto);
        if (ancho > 0)
            titulo->setFixedWidth(ancho);
        fila->addWidget(titulo, ancho > 0 ? 0 : 1);
    }
    auto *final = new QWidget(cabecera);
    final->setFixedWidth(EstadoCopia::anchoLista);
    fila->addWidget(final);
    pila->addWidget(cabecera);

    m_filas = new QWidget(this);
    auto *filas = new QVBoxLayout(m_filas);
    filas->setContentsMargins(0, 0, 0, 0);
    filas->setSpacing(0);
    pila->addWidget(m_filas);
}

// Replaces all rows, so hover and a rename in progress are lost.
void ListaGuiones::setGuiones(const QList<GuionResumen> &guiones,
                              const QHash<QString, Proyecto> &proyectoDe)
{
    QLayout *filas = m_filas->layout();
    while (QLayoutItem *item = filas->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so both go. The widget goes
        // immediately, so filas() cannot return old rows, and this must not run from inside a
        // row's own handler.
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < guiones.size(); ++i) {
        const auto proyecto = proyectoDe.constFind(guiones.at(i).id);
        filas->addWidget(new FilaGuion(
            guiones.at(i),
            proyecto == proyectoDe.cend() ? std::nullopt : std::optional<Proyecto>(*proyecto),
            m_filas));
        // Three scripts get two dividers; one script gets none.
        if (i + 1 < guiones.size()) {
            // The divider starts at the title column.
            filas->addWidget(new Divisor(m_filas));
        }
    }
}

QList<FilaGuion *> ListaGuiones::filas() const
{
    // Direct children come in creation order, which is the order given to setGuiones; dividers are
    // left out by type.
    return m_filas->findChildren<FilaGuion *>(Qt::FindDirectChildrenOnly);
}

void ListaGuiones::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    // The half-pixel inset centres the one-pixel pen on whole pixels: at a width of 100 the
    // outline runs from 0.5 to 99.5.
    forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    pintor.fillPath(forma, Marca::tarjeta(palette()));
    QColor borde = palette().color(QPalette::Text);
    borde.setAlphaF(0.07f);
    pintor.setPen(QPen(borde, 1));
    pintor.drawPath(forma);
}
