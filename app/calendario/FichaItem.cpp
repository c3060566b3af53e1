/*
 * Builds, paints and handles the card of one strip, both as a drag source and as a drop target.
 * `construir` reads what the card shows from the board once, so changed data needs a new card; the
 * drop mark is what changes afterwards. A press is remembered until it becomes a click on release
 * or, past the drag distance, a drag. Results go out through the board's signals and its `soltar`
 * function, and either may rebuild the window, so handlers copy what they need first and avoid the
 * card's members afterwards.
 */
#include "FichaItem.h"

#include "FranjaGrupo.h"
#include "MarcaConflicto.h"
#include "TableroCalendario.h"
#include "texto/EstiloGuion.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor naranja(255, 149, 0);

// The card's main text on one line: a banner's text in medium weight, or the number (bold on a
// large card) followed by ": " and the strip's text, cut with an ellipsis when the card is
// narrow.
class TextoFicha : public QWidget
{
public:
    TextoFicha(QString numero, QString texto, bool banner, bool grande, QColor color,
               QWidget *padre)
        : QWidget(padre)
        , m_numero(std::move(numero))
        , m_texto(std::move(texto))
        , m_banner(banner)
        , m_grande(grande)
        , m_color(std::move(color))
    {
        // Mouse events pass through to the card, so a press on the text selects or drags like a
        // press beside it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QString textoCompleto() const
    {
        return m_banner ? m_texto : m_numero + QStringLiteral(": ") + m_texto;
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metricas(fuentePrincipal());
        // Measured wholly in the main font, though painting writes the part after the number in
        // the plain one; on a large card the width is therefore an estimate.
        return {metricas.horizontalAdvance(textoCompleto()) + 2, metricas.height()};
    }
    // A minimum width of 0 lets the card shrink below its text, which is then cut when painted.
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setPen(m_color);
        int x = 0;
        const int ancho = width();
        // Writes one piece at `x` and moves `x` past what was drawn. In a width of 100, a number
        // that takes 30 leaves 70 for the text, which is cut to fit; once the width is used up,
        // later pieces are skipped.
        const auto escribir = [&](const QString &texto, const QFont &fuente) {
            if (x >= ancho || texto.isEmpty())
                return;
            const QFontMetrics metricas(fuente);
            const QString cabe = metricas.elidedText(texto, Qt::ElideRight, ancho - x);
            pintor.setFont(fuente);
            pintor.drawText(QRect(x, 0, ancho - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                            cabe);
            x += metricas.horizontalAdvance(cabe);
        };
        if (m_banner) {
            escribir(m_texto, fuentePrincipal());
            return;
        }
        escribir(m_numero, fuentePrincipal());
        escribir(QStringLiteral(": ") + m_texto, font());
    }

private:
    QFont fuentePrincipal() const
    {
        QFont fuente = font();
        if (m_banner)
            fuente.setWeight(QFont::Medium);
        else if (m_grande)
            fuente.setBold(true);
        return fuente;
    }

    QString m_numero;
    QString m_texto;
    bool m_banner;
    bool m_grande;
    QColor m_color;
};

// What lies over everything on a card: the selection outline and the line that shows where a
// hovering drag would land.
class ContornoFicha : public QWidget
{
public:
    explicit ContornoFicha(FichaItem *ficha)
        : QWidget(ficha)
        , m_ficha(ficha)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        if (m_ficha->seleccionada()) {
            pintor.setPen(QPen(naranja, 2));
            pintor.setBrush(Qt::NoBrush);
            pintor.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
        }
        if (m_ficha->marca() != FichaItem::Marca::ninguna) {
            // One pixel from the edge, so the 2-wide line fits whole: with a height of 20, `y` is
            // 1 or 19 and the stroke covers 0 to 2 or 18 to 20.
            const qreal y = m_ficha->marca() == FichaItem::Marca::arriba ? 1 : height() - 1;
            pintor.setPen(QPen(naranja, 2));
            pintor.drawLine(QPointF(0, y), QPointF(width(), y));
        }
    }

private:
    // The card is also the parent and owns this widget, so the plain pointer stays valid while it
    // is painted.
    FichaItem *m_ficha;
};

QLabel *etiqueta(const QString &texto, QWidget *padre)
{
    auto *label = new QLabel(texto, padre);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The board may be null: the card then shows default data and sends nothing to it.
FichaItem::FichaItem(CalendarioRodaje::Item item, bool grande, TableroCalendario *tablero,
                     QWidget *padre)
    : QWidget(padre)
    , m_item(std::move(item))
    , m_grande(grande)
    , m_tablero(tablero)
{
    setObjectName(QStringLiteral("ficha"));
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    construir();
}

// Runs once, from the constructor, since it installs the layout. The order of the additions is the
// order on the row: duplicate dot, unit badge, pin, conflict mark, text.
void FichaItem::construir()
{
    const bool banner = m_item.tipo == CalendarioRodaje::Tipo::banner;
    if (m_tablero) {
        m_datos = m_tablero->datosDe(m_item);
        m_seleccionada = m_tablero->seleccion.contains(m_item.id);
        setToolTip(ayuda(m_item, m_tablero->cal(), m_datos));
    }

    QFont fuente = font();
    // Set before the children are made, so that they inherit the size.
    fuente.setPointSizeF(m_grande ? 11 : 10);
    setFont(fuente);

    // Group members carry their stripe on the left edge, so their content starts further in.
    m_margenIzquierdo = m_item.grupo ? 7 : 4;
    const int vertical = m_grande ? 4 : 2;
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(m_margenIzquierdo, vertical, 4, vertical);
    fila->setSpacing(3);

    QPalette colores = palette();
    // The labels take their text colour from this palette; the main text is painted by hand and
    // gets the colour as an argument.
    colores.setColor(QPalette::WindowText, m_datos.colorTexto);
    setPalette(colores);

    if (m_item.tipo == CalendarioRodaje::Tipo::duplicado) {
        auto *punto = etiqueta(QStringLiteral("•"), this);
        punto->setObjectName(QStringLiteral("duplicado"));
        fila->addWidget(punto);
    }
    // A badge says something only when there are several units, and the first one counts as the
    // default. With units A and B, a strip of B gets a badge and a strip of A none. An id that
    // matches no unit gets none either, and an unreadable colour turns grey.
    if (!m_grande && !banner && m_tablero && m_tablero->unidades.size() >= 2) {
        const QString id = m_tablero->cal().unidadDe(m_item, m_tablero->unidades);
        const auto unidad
            = std::find_if(m_tablero->unidades.begin(), m_tablero->unidades.end(),
                           [&id](const QJsonObject &u) { return u.value(u"id").toString() == id; });
        if (unidad != m_tablero->unidades.end()
            && id != m_tablero->unidades.first().value(u"id").toString()) {
            m_unidad = Unidad {
                unidad->value(u"abreviatura").toString(),
                EstiloGuion::color(unidad->value(u"color").toString()).value_or(QColor(Qt::gray))};
            auto *marca = etiqueta(m_unidad->abreviatura, this);
            marca->setObjectName(QStringLiteral("unidad"));
            marca->setStyleSheet(
                QStringLiteral("QLabel { background: %1; color: white; border-radius: 2px; "
                               "padding: 0 2px; font-weight: bold; font-size: 8pt; }")
                    .arg(m_unidad->color.name(QColor::HexArgb)));
            fila->addWidget(marca);
        }
    }
    if (m_tablero && m_tablero->cal().fijado(m_item)) {
        auto *chincheta = etiqueta(QStringLiteral("📌"), this);
        chincheta->setObjectName(QStringLiteral("fijado"));
        QFont pequena = chincheta->font();
        pequena.setPointSizeF(8);
        chincheta->setFont(pequena);
        fila->addWidget(chincheta);
    }
    // Availability is checked against a date, so a strip without one has no mark.
    if (m_item.fecha && m_tablero) {
        const Disponibilidad::Conflictos conflictos = m_tablero->conflictosDe(m_item, m_item.fecha);
        if (!conflictos.vacio())
            fila->addWidget(new MarcaConflicto(*m_item.fecha, conflictos, this));
    }
    auto *texto
        = new TextoFicha(m_datos.numero, m_datos.texto, banner, m_grande, m_datos.colorTexto, this);
    texto->setObjectName(QStringLiteral("texto"));
    // The stretch factor gives the text whatever width the marks leave.
    fila->addWidget(texto, 1);

    if (m_item.grupo) {
        // The stripe and the outline stay out of the layout and are placed by `resizeEvent`. The
        // outline is created last, which stacks it above its siblings.
        m_franja = new FranjaGrupo(m_item.grupo->color, 4, 3, this);
        m_franja->setObjectName(QStringLiteral("franja"));
    }
    m_contorno = new ContornoFicha(this);
}

QSize FichaItem::sizeHint() const
{
    const QSize natural = layout() ? layout()->sizeHint() : QSize(80, 20);
    // The height is the minimum one, so the fixed vertical policy and the minimum agree on it.
    return {natural.width(), minimumSizeHint().height()};
}

QSize FichaItem::minimumSizeHint() const
{
    const int vertical = m_grande ? 4 : 2;
    int alto = QFontMetrics(font()).height();
    if (layout())
        alto = std::max(alto, layout()->minimumSize().height() - 2 * vertical);
    return {24, alto + 2 * vertical};
}

QRectF FichaItem::marco() const
{
    return QRectF(rect());
}

void FichaItem::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_franja)
        m_franja->setGeometry(0, 0, 4, height());
    m_contorno->setGeometry(rect());
}

void FichaItem::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(m_datos.fondo);
    pintor.drawRoundedRect(marco(), 3, 3);
}

// For a pinned duplicate with an estimated time this gives the number and text, " (duplicado)", "
// · ≈" with the time, " (por sus octavos)" and " · Fijado". A grouped strip starts with the
// group's name instead, its number in brackets.
QString FichaItem::ayuda(const CalendarioRodaje::Item &item, const CalendarioRodaje &cal,
                         const DatosStrip &datos)
{
    if (item.tipo == CalendarioRodaje::Tipo::banner)
        return datos.texto;
    QString texto;
    if (item.grupo)
        texto = tr("Escenas agrupadas: ") + item.grupo->nombre + QStringLiteral(" (") + datos.numero
            + QStringLiteral(") · ") + datos.texto;
    else
        texto = datos.numero + QStringLiteral(": ") + datos.texto;
    if (item.tipo == CalendarioRodaje::Tipo::duplicado)
        texto += tr(" (duplicado)");
    const CalendarioRodaje::Tiempo tiempo = cal.tiempoDe(item);
    texto += QStringLiteral(" · ") + (tiempo.estimado ? QStringLiteral("≈") : QString())
        + CalendarioRodaje::tiempo(tiempo.minutos);
    if (tiempo.estimado)
        texto += tr(" (por sus octavos)");
    if (cal.fijado(item))
        texto += tr(" · Fijado");
    return texto;
}

QString FichaItem::arrastrados(const CalendarioRodaje::Item &item, const QSet<QString> &seleccion)
{
    // A banner, a card outside the selection or a selection of one is dragged by itself. Dragging
    // "a" while "b" and "a" are selected gives "a,b".
    if (item.tipo == CalendarioRodaje::Tipo::banner || !seleccion.contains(item.id)
        || seleccion.size() < 2)
        return item.id;
    QStringList ids(seleccion.begin(), seleccion.end());
    // The set has no fixed order; sorting makes the same selection give the same text.
    ids.sort();
    return ids.join(u',');
}

QPixmap FichaItem::arrastre(const CalendarioRodaje::Item &item, const DatosStrip &datos,
                            qreal escala)
{
    const QString texto = item.tipo == CalendarioRodaje::Tipo::banner
        ? datos.texto
        : datos.numero + QStringLiteral(": ") + datos.texto;
    QFont fuente = QApplication::font();
    fuente.setPointSizeF(std::max<qreal>(fuente.pointSizeF() - 2, 8));
    const QFontMetrics metricas(fuente);
    // The 8 extra pixels are the margin of 4 on each side that the text is drawn with.
    const QSize tamano(metricas.horizontalAdvance(texto) + 8, metricas.height() + 8);
    // The pixmap has device pixels but is painted in logical ones: a card of 100 by 24 at scale 2
    // gets 200 by 48 pixels, and the ratio set next lets the drawing below keep using 100 by 24.
    QPixmap imagen(tamano * escala);
    imagen.setDevicePixelRatio(escala);
    // A new pixmap has undefined content, which would show at the rounded corners.
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(datos.fondo);
    pintor.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(tamano)), 3, 3);
    pintor.setPen(datos.colorTexto);
    pintor.setFont(fuente);
    pintor.drawText(QRect(QPoint(4, 4), tamano - QSize(8, 8)), Qt::AlignLeft | Qt::AlignVCenter,
                    texto);
    return imagen;
}

// Turns the pointer's height on a card into the id to insert before; nothing means the end of the
// day. In a day of a, b, c, a drop on the upper part of b gives b, on the lower part c, and on the
// lower part of c nothing. A card that is no longer in the day's list also gives nothing. `limite`
// is the boundary the hover mark uses too, so the line shows where the drop lands.
std::optional<QString> FichaItem::antesDe(const CalendarioRodaje::Item &objetivo,
                                          const CalendarioRodaje &cal, qreal y, bool grande)
{
    if (y < limite(grande))
        return objetivo.id;
    const QList<CalendarioRodaje::Item> lista = cal.items(objetivo.fecha);
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista.at(i).id == objetivo.id)
            return i + 1 < lista.size() ? std::optional(lista.at(i + 1).id) : std::nullopt;
    }
    return std::nullopt;
}

// The caller takes the object over; `arrastrar` hands it to the drag, which then owns it.
QMimeData *FichaItem::datosArrastre() const
{
    auto *datos = new QMimeData;
    datos->setText(arrastrados(m_item, m_tablero ? m_tablero->seleccion : QSet<QString>()));
    return datos;
}

bool FichaItem::soltarSobre(const QStringList &textos, qreal y)
{
    if (!m_tablero || !m_tablero->soltar)
        return false;
    const std::optional<QString> antes = antesDe(m_item, m_tablero->cal(), y, m_grande);
    // The board may rebuild this card when the drop is taken: nothing of it is read afterwards.
    return m_tablero->soltar(textos, m_item.fecha, antes);
}

QString FichaItem::objetivoSobre() const
{
    return m_item.fecha.value_or(TableroCalendario::sinAsignar());
}

void FichaItem::marcar(Marca marca)
{
    // Move events come in a stream, so repainting is limited to real changes, and to the outline
    // on top.
    if (marca == m_marca)
        return;
    m_marca = marca;
    m_contorno->update();
}

void FichaItem::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton) {
        m_presion = evento->position().toPoint();
        evento->accept();
        return;
    }
    QWidget::mousePressEvent(evento);
}

void FichaItem::mouseMoveEvent(QMouseEvent *evento)
{
    // The distance is the sum of both axes: with a threshold of 10, a move of 6 across and 5 down
    // starts the drag.
    if (m_presion && evento->buttons().testFlag(Qt::LeftButton)
        && (evento->position().toPoint() - *m_presion).manhattanLength()
            >= QApplication::startDragDistance()) {
        // Forgotten before the drag starts, because the drag runs its own event loop and the card
        // may not survive it; a later release must not count as a click either.
        m_presion.reset();
        arrastrar();
        return;
    }
    QWidget::mouseMoveEvent(evento);
}

void FichaItem::mouseReleaseEvent(QMouseEvent *evento)
{
    // After a drag or a double click there is no press left, so the release selects nothing.
    // Letting go outside the card also drops the click.
    if (evento->button() == Qt::LeftButton && m_presion) {
        m_presion.reset();
        // A click that did not become a drag selects; the board ignores banners.
        if (m_tablero && rect().contains(evento->position().toPoint()))
            Q_EMIT m_tablero->pulsado(m_item, evento->modifiers().testFlag(Qt::ControlModifier));
        return;
    }
    QWidget::mouseReleaseEvent(evento);
}

void FichaItem::mouseDoubleClickEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton && m_tablero) {
        // The second press of a double click arrives here instead of in `mousePressEvent`; with no
        // press stored, the release that follows does not select a second time.
        m_presion.reset();
        Q_EMIT m_tablero->abrirPedido(m_item);
        return;
    }
    QWidget::mouseDoubleClickEvent(evento);
}

void FichaItem::contextMenuEvent(QContextMenuEvent *evento)
{
    // The ids, the item and the board pointer are copied before the first signal, because the
    // second one is sent even if the card is gone by then.
    const QStringList ids = m_tablero ? m_tablero->objetivo(m_item) : QStringList {m_item.id};
    const CalendarioRodaje::Item item = m_item;
    QPointer<TableroCalendario> tablero = m_tablero;
    // Whoever shows the menu may rebuild the window, and this card with it.
    Q_EMIT menuPedido(item, ids, evento->globalPos());
    if (tablero)
        Q_EMIT tablero->menuPedido(item, ids, evento->globalPos());
    evento->accept();
}

void FichaItem::arrastrar()
{
    auto *datos = datosArrastre();
    // The drag belongs to the window, which outlives the rebuild a drop causes: the card that
    // started it may be gone by the time the drag ends.
    auto *arrastre = new QDrag(window());
    arrastre->setMimeData(datos);
    arrastre->setPixmap(FichaItem::arrastre(m_item, m_datos, devicePixelRatioF()));
    arrastre->setHotSpot(QPoint(6, 6));
    QPointer<TableroCalendario> tablero = m_tablero;
    // Blocks until the drag ends, with events still being handled, including the drop itself.
    arrastre->exec(Qt::MoveAction, Qt::MoveAction);
    // However the drag ended, no day is its target any more: a drag cancelled with Escape does
    // not always tell the target it left.
    if (tablero)
        tablero->setSobre(std::nullopt);
}

void FichaItem::dragEnterEvent(QDragEnterEvent *evento)
{
    if (!evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    evento->acceptProposedAction();
    // The card takes drag events in place of the cell beneath, so it reports its own day, or the
    // unassigned place when it has no date.
    if (m_tablero)
        m_tablero->setSobre(objetivoSobre());
    marcar(evento->position().y() < limite(m_grande) ? Marca::arriba : Marca::abajo);
}

void FichaItem::dragMoveEvent(QDragMoveEvent *evento)
{
    if (!evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    evento->acceptProposedAction();
    // Just the mark is refreshed here: the day under the drag cannot change while it stays on this
    // card.
    marcar(evento->position().y() < limite(m_grande) ? Marca::arriba : Marca::abajo);
}

void FichaItem::dragLeaveEvent(QDragLeaveEvent *evento)
{
    marcar(Marca::ninguna);
    if (m_tablero)
        m_tablero->dejar(objetivoSobre());
    QWidget::dragLeaveEvent(evento);
}

void FichaItem::dropEvent(QDropEvent *evento)
{
    // Cleared first, while the card surely exists; after `soltarSobre` nothing but the event is
    // used.
    marcar(Marca::ninguna);
    if (!evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    if (soltarSobre({evento->mimeData()->text()}, evento->position().y()))
        evento->acceptProposedAction();
    else
        evento->ignore();
}
