/*
 * Shows scripts as a scrolling grid of cards painted on one viewport, with no widget for each
 * card. setGuiones takes the list and disponer works out columns, card width and scroll range;
 * origen, celda and indiceEn then translate between an index and its place. Places are in content
 * coordinates, so the scroll value is added to mouse points and taken off when drawing. Cards are
 * built by construir when first needed and kept by script id. A press is remembered and becomes a
 * click or a drag later, and renaming lays one real text field over a title.
 */
#include "Cuadricula.h"

#include "almacen/Biblioteca.h"
#include "inicio/CampoNombre.h"
#include "inicio/CuadriculaAccesible.h"
#include "inicio/EstadoCopia.h"
#include "inicio/MenuTarjeta.h"
#include "inicio/SegundoClic.h"
#include "inicio/TarjetaGuion.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

namespace {

using T = TarjetaGuion;

} // namespace

Cuadricula::Cuadricula(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    CuadriculaAccesible::instalar();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves would arrive only with a button held and the hover state would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    Biblioteca &biblioteca = Biblioteca::shared();
    // Selection and pins are read again at each paint and not kept in the cards, so a repaint is
    // enough to show a change.
    for (auto senal : {&Biblioteca::seleccionCambiada, &Biblioteca::fijadosCambiados,
                       &Biblioteca::postersLocalesCambiados})
        connect(&biblioteca, senal, viewport(), qOverload<>(&QWidget::update));
    connect(&Sincronizacion::shared(), &Sincronizacion::copiasCambiadas, viewport(),
            qOverload<>(&QWidget::update));
}

Cuadricula::~Cuadricula() = default;

void Cuadricula::setGuiones(const QList<GuionResumen> &guiones,
                            const QHash<QString, Proyecto> &proyectoDe, bool conUbicacion)
{
    // Closed before the list changes, because the field is placed by its script's position in the
    // list.
    terminarCampo();
    // A card whose script, project and badge setting are unchanged stays, with its loaded poster
    // and its hover state; any other is built again when it comes into view.
    std::unordered_map<QString, std::unique_ptr<TarjetaGuion>> quedan;
    for (const GuionResumen &guion : guiones) {
        const auto hallada = m_tarjetas.find(guion.id);
        if (hallada == m_tarjetas.end())
            continue;
        const TarjetaGuion &tarjeta = *hallada->second;
        const auto proyecto = proyectoDe.constFind(guion.id);
        const std::optional<Proyecto> nuevo
            = proyecto == proyectoDe.cend() ? std::nullopt : std::optional<Proyecto>(*proyecto);
        // Compares with the old m_conUbicacion, so the member must not be assigned before this
        // loop is over.
        if (tarjeta.guion() == guion && conUbicacion == m_conUbicacion
            && hallada->second->portada().proyecto() == nuevo)
            quedan.insert({guion.id, std::move(hallada->second)});
    }
    // Cards that were not moved to the new map are destroyed here.
    m_tarjetas = std::move(quedan);
    // Forgets the hover when its card is gone, so that the next pointer move marks the card
    // afresh.
    if (!m_tarjetas.count(m_encima))
        m_encima.clear();
    m_guiones = guiones;
    m_proyectoDe = proyectoDe;
    m_conUbicacion = conUbicacion;
    disponer();
}

void Cuadricula::disponer()
{
    const qreal ancho = viewport()->width();
    // n columns need n widths and n - 1 gaps, so one gap is added before dividing. With a minimum
    // of 160 and a gap of 20, for example, 700 px would give 720 / 180 = 4. A viewport narrower
    // than one card still gets one column.
    m_columnas
        = qMax(1, int(std::floor((ancho + T::separacion) / (T::anchoMinimo + T::separacion))));
    // The columns share the spare width up to the maximum; beyond that, the rest stays empty at
    // the right.
    m_anchoColumna = qBound(T::anchoMinimo, (ancho - T::separacion * (m_columnas - 1)) / m_columnas,
                            T::anchoMaximo);
    // Rounds up: 10 scripts in 4 columns give 13 / 4 = 3 rows.
    const int filas = int((m_guiones.size() + m_columnas - 1) / m_columnas);
    // Each row height includes the gap below it, and the last row has none to show.
    const int alto = filas == 0 ? 0 : int(std::ceil(filas * altoFila() - T::separacionFilas));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    verticalScrollBar()->setRange(0, qMax(0, alto - viewport()->height()));
    // The field follows the new column width, so it is placed after that has been worked out.
    colocarCampo();
    viewport()->update();
}

qreal Cuadricula::altoFila() const
{
    return T::geometria(m_anchoColumna).alto + T::separacionFilas;
}

// The card's top left corner in content coordinates: with 4 columns, index 5 is row 1, column 1.
QPointF Cuadricula::origen(int indice) const
{
    const int fila = indice / m_columnas;
    const int columna = indice % m_columnas;
    return QPointF(columna * (m_anchoColumna + T::separacion), fila * altoFila());
}

QRectF Cuadricula::celda(int indice) const
{
    return QRectF(origen(indice), QSizeF(m_anchoColumna, T::geometria(m_anchoColumna).alto));
}

// The reverse of origen: gives the card under a viewport point, or -1 when there is none.
int Cuadricula::indiceEn(const QPoint &punto) const
{
    const QPointF enContenido = punto + QPointF(0, verticalScrollBar()->value());
    const int fila = int(enContenido.y() / altoFila());
    const int columna = int(enContenido.x() / (m_anchoColumna + T::separacion));
    // The sign is checked on the point itself, since the conversion to int turns -0.3 into 0, a
    // valid column.
    if (enContenido.x() < 0 || enContenido.y() < 0 || columna >= m_columnas)
        return -1;
    const int indice = fila * m_columnas + columna;
    // Division also assigns the gaps to a cell; the test against the card's own rectangle rejects
    // them.
    if (indice >= m_guiones.size() || !celda(indice).contains(enContenido))
        return -1;
    return indice;
}

// Looks up without building, so the answer is null for a card that has not been needed yet.
TarjetaGuion *Cuadricula::tarjeta(const QString &id) const
{
    const auto hallada = m_tarjetas.find(id);
    return hallada == m_tarjetas.end() ? nullptr : hallada->second.get();
}

// Returns the card at an index, which must be valid, and builds it on first use. The map owns
// cards through pointers, so their addresses hold while it grows, as the captured pointer below
// needs. The reference lasts until setGuiones drops the card.
TarjetaGuion &Cuadricula::construir(int indice)
{
    const GuionResumen &guion = m_guiones.at(indice);
    auto &lugar = m_tarjetas[guion.id];
    if (!lugar) {
        const auto proyecto = m_proyectoDe.constFind(guion.id);
        lugar = std::make_unique<TarjetaGuion>(
            guion,
            proyecto == m_proyectoDe.cend() ? std::nullopt : std::optional<Proyecto>(*proyecto),
            m_conUbicacion);
        TarjetaGuion *tarjeta = lugar.get();
        connect(tarjeta, &TarjetaGuion::cambiada, viewport(), [this, tarjeta] {
            // The position is searched for at each signal, because a card that is kept may stand
            // elsewhere in a newer list.
            for (int i = 0; i < m_guiones.size(); ++i) {
                if (m_guiones.at(i).id == tarjeta->guion().id) {
                    // Moves the cell to viewport coordinates and widens it, so that what is drawn
                    // past its edges is repainted too.
                    viewport()->update(celda(i)
                                           .translated(0, -verticalScrollBar()->value())
                                           .adjusted(-20, -20, 20, 30)
                                           .toAlignedRect());
                    return;
                }
            }
        });
    }
    return *lugar;
}

void Cuadricula::paintEvent(QPaintEvent *evento)
{
    QPainter pintor(viewport());
    const int desplazamiento = verticalScrollBar()->value();
    const QRect visible = evento->rect().translated(0, desplazamiento);
    const qreal fila = altoFila();
    // Covers the rows that touch the exposed area, with 30 px to spare for drawing outside the
    // cells. With rows of 300 px and an area from 700 to 1300, it runs from 670 / 300 = 2 to 1330
    // / 300 = 4.
    const int primera = qMax(0, int((visible.top() - 30) / fila));
    const int ultima = int((visible.bottom() + 30) / fila);
    const Biblioteca &biblioteca = Biblioteca::shared();
    const QSet<QString> seleccion = biblioteca.seleccion();
    const QStringList fijados = biblioteca.fijados();
    // From here on the painter works in content coordinates, the ones origen gives.
    pintor.translate(0, -desplazamiento);
    for (int f = primera; f <= ultima; ++f) {
        for (int c = 0; c < m_columnas; ++c) {
            const int indice = f * m_columnas + c;
            // Indexes only grow in this order, so the first one past the end finishes the
            // painting.
            if (indice >= m_guiones.size())
                return;
            const QString &id = m_guiones.at(indice).id;
            construir(indice).pintar(pintor, origen(indice), m_anchoColumna, palette(),
                                     seleccion.contains(id), fijados.contains(id));
        }
    }
}

void Cuadricula::resizeEvent(QResizeEvent *evento)
{
    QAbstractScrollArea::resizeEvent(evento);
    disponer();
}

// The rename field is a real widget and has to be moved by hand, while the cards are simply drawn
// again at their new place.
void Cuadricula::scrollContentsBy(int, int)
{
    colocarCampo();
    viewport()->update();
}

// Moves the hover state to another card, or to none with -1. It compares ids and not indexes, so
// the state stays right when the list is reordered.
void Cuadricula::ponerEncima(int indice)
{
    const QString id = indice >= 0 ? m_guiones.at(indice).id : QString();
    if (id == m_encima)
        return;
    // The old card is looked up and not built: if it is gone, there is nothing to switch off.
    if (TarjetaGuion *anterior = tarjeta(m_encima))
        anterior->setEncima(false);
    m_encima = id;
    if (indice >= 0)
        construir(indice).setEncima(true);
}

void Cuadricula::mousePressEvent(QMouseEvent *evento)
{
    // Any other button stores -1, which keeps the later move and release from doing anything.
    m_pulsada = evento->button() == Qt::LeftButton ? indiceEn(evento->position().toPoint()) : -1;
    m_puntoPulsado = evento->position().toPoint();
    m_sobreEstrella = false;
    if (m_pulsada >= 0) {
        // The point measured from the card's own corner, as the rectangles of its geometry are.
        const QPointF dentro
            = evento->position() + QPointF(0, verticalScrollBar()->value()) - origen(m_pulsada);
        const QString &id = m_guiones.at(m_pulsada).id;
        // The star's area counts only when the card shows its star; otherwise the press belongs to
        // the card.
        m_sobreEstrella = T::geometria(m_anchoColumna).estrella.contains(dentro)
            && construir(m_pulsada).conEstrella(Biblioteca::shared().fijados().contains(id));
    }
    evento->accept();
}

void Cuadricula::mouseMoveEvent(QMouseEvent *evento)
{
    const QPoint punto = evento->position().toPoint();
    ponerEncima(indiceEn(punto));
    if (m_pulsada < 0 || !(evento->buttons() & Qt::LeftButton) || m_sobreEstrella)
        return;
    // Below the system's drag distance the movement is still taken as part of a click.
    if ((punto - m_puntoPulsado).manhattanLength() < QApplication::startDragDistance())
        return;
    const QString id = m_guiones.at(m_pulsada).id;
    // Cleared before the drag, so the release that follows does not count as a click, even when
    // the script cannot be dragged.
    m_pulsada = -1;
    if (!Arrastrable::puede(id))
        return;
    // The picture is half the card's width, in a 2 to 3 shape: a column of 240 gives 120 by 180.
    // The painter's scale of 0.5 fits the full-size cover into it.
    QPixmap imagen(QSize(int(m_anchoColumna / 2), int(m_anchoColumna * 3 / 4)));
    imagen.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the pixmap is handed on.
        QPainter pintor(&imagen);
        pintor.scale(0.5, 0.5);
        const auto hallada = m_tarjetas.find(id);
        if (hallada != m_tarjetas.end())
            hallada->second->portada().pintar(pintor, T::geometria(m_anchoColumna).portada, false,
                                              false, true);
    }
    m_arrastrar(viewport(), id, imagen);
}

void Cuadricula::mouseReleaseEvent(QMouseEvent *evento)
{
    const int pulsada = m_pulsada;
    // Cleared first, so that each way out leaves no press behind.
    m_pulsada = -1;
    // Press and release must fall on the same card; sliding to another one cancels the click.
    if (pulsada < 0 || evento->button() != Qt::LeftButton
        || indiceEn(evento->position().toPoint()) != pulsada)
        return;
    // A copy, so the id holds even if a call below leads to a new list.
    const QString id = m_guiones.at(pulsada).id;
    // The star is a button of its own: it never reaches the card.
    if (m_sobreEstrella) {
        Biblioteca::shared().alternarFijado(id);
        return;
    }
    const bool abre = !evento->modifiers().testFlag(Qt::ControlModifier);
    Biblioteca::shared().tocar(id);
    if (abre)
        SegundoClic::tragarTras(*evento);
}

void Cuadricula::leaveEvent(QEvent *evento)
{
    QAbstractScrollArea::leaveEvent(evento);
    ponerEncima(-1);
}

void Cuadricula::contextMenuEvent(QContextMenuEvent *evento)
{
    const int indice = indiceEn(evento->pos());
    if (indice < 0)
        return;
    const QString id = m_guiones.at(indice).id;
    // The action keeps the id and not the index, since the list may change while the menu is open.
    const MenuTarjeta menu(m_guiones.at(indice), [this, id] { renombrar(id); });
    QMenu *emergente = menu.crearMenu(this);
    emergente->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once; the menu deletes itself when it closes.
    emergente->popup(evento->globalPos());
}

bool Cuadricula::viewportEvent(QEvent *evento)
{
    // The cards are not widgets and have no tooltips of their own, so the text is chosen by which
    // part of the card lies under the pointer. A point outside badge and star leaves it empty,
    // which hides any tooltip still showing.
    if (evento->type() == QEvent::ToolTip) {
        auto *ayuda = static_cast<QHelpEvent *>(evento);
        const int indice = indiceEn(ayuda->pos());
        QString texto;
        if (indice >= 0) {
            const QPointF dentro
                = ayuda->pos() + QPointF(0, verticalScrollBar()->value()) - origen(indice);
            const T::Geometria g = T::geometria(m_anchoColumna);
            const GuionResumen &guion = m_guiones.at(indice);
            const bool fijado = Biblioteca::shared().fijados().contains(guion.id);
            if (g.insignia.contains(dentro)) {
                if (const auto insignia = EstadoCopia::insignia(
                        guion, Sincronizacion::shared().copias(), m_conUbicacion))
                    texto = insignia->texto;
            } else if (g.estrella.contains(dentro) && construir(indice).conEstrella(fijado)) {
                texto = fijado ? tr("Quitar de Fijados") : tr("Fijar");
            }
        }
        if (texto.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ayuda->globalPos(), texto, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(evento);
}

// Opens the field over a card's title, closing any other first. An id that is not in the list does
// nothing more.
void Cuadricula::renombrar(const QString &id)
{
    terminarCampo();
    int indice = -1;
    for (int i = 0; i < m_guiones.size(); ++i) {
        if (m_guiones.at(i).id == id)
            indice = i;
    }
    if (indice < 0)
        return;
    m_editando = id;
    construir(indice).setEditando(true);
    m_campo = new CampoNombre(
        m_guiones.at(indice), [this] { terminarCampo(); }, viewport());
    // Placed before it is shown, so it does not appear for a moment in the viewport's corner. A
    // child made after its parent is visible needs show, and it can take the focus only once
    // visible.
    colocarCampo();
    m_campo->show();
    m_campo->setFocus(Qt::OtherFocusReason);
}

void Cuadricula::colocarCampo()
{
    if (!m_campo)
        return;
    for (int i = 0; i < m_guiones.size(); ++i) {
        if (m_guiones.at(i).id != m_editando)
            continue;
        const QRectF titulo = T::geometria(m_anchoColumna)
                                  .titulo.translated(origen(i))
                                  .translated(0, -verticalScrollBar()->value());
        // The margins match the field's inner padding of 5 and 2 px, which keeps the text close to
        // where the title was.
        m_campo->setGeometry(titulo.adjusted(-5, -2, 5, 2).toAlignedRect());
        return;
    }
}

// Closes the field if there is one and lets the card draw its title again; with nothing open it
// does no harm to call it.
void Cuadricula::terminarCampo()
{
    if (TarjetaGuion *editada = tarjeta(m_editando))
        editada->setEditando(false);
    m_editando.clear();
    if (m_campo) {
        CampoNombre *campo = m_campo;
        // Cleared before hide: hiding takes the focus away, so a field still being edited commits
        // and calls this method again, which must then find nothing to close.
        m_campo = nullptr;
        campo->hide();
        // Deleted later because this call often comes from inside one of the field's own methods.
        campo->deleteLater();
    }
}
