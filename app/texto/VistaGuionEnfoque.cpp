#include "VistaGuion.h"

#include "DisposicionGuion.h"
#include "EstiloGuion.h"
#include "Lienzo.h"
#include "TextoGuion.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

// Focus mode on the text view: the range that stays bright, the paragraphs a caret move dims or
// lights again, and the caret's line held in the middle of the view.

namespace {

using namespace EstiloGuion;

bool esEncabezado(const QTextBlock &bloque)
{
    return textoDe(bloque.blockFormat(), renglonTipo) == QLatin1String("scene_heading");
}

// Start positions of the paragraphs inside `rango`, in order.
void agregarParrafos(const QTextDocument &documento, const VistaGuion::Rango &rango,
                     QList<int> &posiciones)
{
    const int largoTexto = documento.characterCount() - 1;
    for (QTextBlock bloque = documento.findBlock(rango.inicio);
         bloque.isValid() && bloque.position() < rango.inicio + std::max(rango.largo, 1)
         && bloque.position() < largoTexto;
         bloque = bloque.next())
        posiciones.append(bloque.position());
}

} // namespace

void VistaGuion::ponerAtenuarEnfoque(const std::optional<QString> &modo)
{
    if (modo == m_atenuarEnfoque)
        return;
    m_atenuarEnfoque = modo;
    m_resaltadoEnfoque = rangoResaltadoEnfoque();
    refrescarTodo();
    programarPaginacion();
}

std::optional<VistaGuion::Rango> VistaGuion::rangoResaltadoEnfoque() const
{
    if (!m_atenuarEnfoque || m_documento->isEmpty())
        return std::nullopt;
    // At the very end the caret's paragraph is the one holding the last character.
    const int largoTexto = m_documento->characterCount() - 1;
    const int posicion = std::clamp(cursor().selectionStart(), 0, largoTexto - 1);
    if (*m_atenuarEnfoque != QLatin1String("escena"))
        return parrafoEn(posicion);
    QTextBlock inicio = m_documento->findBlock(posicion);
    while (inicio.isValid() && !esEncabezado(inicio))
        inicio = inicio.previous();
    const int desde = inicio.isValid() ? inicio.position() : 0;
    QTextBlock fin = m_documento->findBlock(posicion).next();
    while (fin.isValid() && fin.position() < largoTexto && !esEncabezado(fin))
        fin = fin.next();
    const int hasta = fin.isValid() ? std::min(fin.position(), largoTexto) : largoTexto;
    return Rango {desde, hasta - desde};
}

void VistaGuion::refrescarAtenuado(bool todo)
{
    const std::optional<Rango> nuevo = rangoResaltadoEnfoque();
    const std::optional<Rango> viejo = m_resaltadoEnfoque;
    if (!todo && nuevo == viejo)
        return;
    m_resaltadoEnfoque = nuevo;
    if (todo || !nuevo || !viejo) {
        refrescarTodo();
        programarPaginacion();
        return;
    }
    // Dimming changes colours only: the paragraphs keep their lines, so the pages stand.
    QList<int> posiciones;
    agregarParrafos(*m_documento, *viejo, posiciones);
    agregarParrafos(*m_documento, *nuevo, posiciones);
    bool movio = false;
    for (const int posicion : std::as_const(posiciones))
        movio = m_disposicion->redecorar(m_documento->findBlock(posicion)) || movio;
    viewport()->update();
    if (movio)
        programarPaginacion();
}

void VistaGuion::centrarEnVista()
{
    // Half a view of room above the first sheet and below the last lets the first and the last
    // lines reach the middle too.
    const qreal mitad = viewport()->height() / 2.0 / std::max(transform().m22(), 0.01);
    if (m_lienzo)
        m_lienzo->ponerHolguraVertical(renglonCentrado ? mitad : 0);
    if (!renglonCentrado || !isVisible())
        return;
    const std::optional<QRectF> marco = m_disposicion->marcoRenglon(cursor().selectionStart());
    if (!marco)
        return;
    const qreal centroRenglon = mapFromScene(m_texto->mapToScene(marco->center())).y();
    const qreal diferencia = centroRenglon - viewport()->height() / 2.0;
    if (std::abs(diferencia) / std::max(transform().m22(), 0.01) <= 2)
        return;
    m_anclaVista.reset();
    QScrollBar *barra = verticalScrollBar();
    barra->setValue(barra->value() + qRound(diferencia));
}

void VistaGuion::mostrarCursor()
{
    // Only the caret's line: the text item is as tall as the script, and asking for all of it
    // would scroll to its top.
    const std::optional<QRectF> marco = m_disposicion->marcoRenglon(cursor().selectionStart());
    m_anclaVista.reset();
    if (marco)
        ensureVisible(m_texto->mapRectToScene(*marco));
}

void VistaGuion::seguirCursor()
{
    m_siguiendoCursor = true;
    m_anclaVista.reset();
    asegurarCursorVisible();
}

void VistaGuion::caretTras(const QString &id, int desplazamiento)
{
    m_siguiendoCursor = true;
    m_anclaVista.reset();
    const QTextBlock bloque = bloqueDe(id);
    if (!bloque.isValid())
        return;
    QTextCursor caret(m_documento);
    caret.setPosition(bloque.position() + std::clamp(desplazamiento, 0, bloque.length() - 1));
    ponerCursor(caret);
    asegurarCursorVisible();
}

std::optional<VistaGuion::AnclaVista> VistaGuion::anclaActual() const
{
    // Only text already on screen has a place to keep: the first showing has none.
    if (!isVisible() || viewport()->height() <= 0 || !m_mostrados)
        return std::nullopt;
    const qreal arriba = mapToScene(viewport()->rect().topLeft()).y() - origenTexto().y();
    const int posicion = m_disposicion->hitTest(
        QPointF(EstiloGuion::anchoColumna / 2, std::max<qreal>(0, arriba)), Qt::FuzzyHit);
    if (posicion < 0)
        return std::nullopt;
    const std::optional<QRectF> marco = m_disposicion->marcoRenglon(posicion);
    if (!marco)
        return std::nullopt;
    QTextCursor lugar(m_documento);
    lugar.setPosition(posicion);
    return AnclaVista {lugar, marco->top() - arriba};
}

void VistaGuion::volverAlAncla()
{
    if (!m_anclaVista)
        return;
    const std::optional<QRectF> marco = m_disposicion->marcoRenglon(m_anclaVista->lugar.position());
    if (!marco)
        return;
    QScrollBar *barra = verticalScrollBar();
    const qreal arriba = mapToScene(viewport()->rect().topLeft()).y() - origenTexto().y();
    const qreal mover = marco->top() - m_anclaVista->distancia - arriba;
    if (std::abs(mover) < 0.01)
        return;
    m_desplazamiento->stop();
    barra->setValue(barra->value() + qRound(mover * transform().m22()));
}

void VistaGuion::asegurarCursorVisible()
{
    if (!m_siguiendoCursor || renglonCentrado)
        return;
    const std::optional<QRectF> marco = m_disposicion->marcoRenglon(cursor().position());
    if (!marco)
        return;
    // Only vertically, and with a line of room, so the caret never sits on the view's edge.
    const QRectF enEscena = m_texto->mapRectToScene(*marco);
    const qreal arriba = mapToScene(viewport()->rect().topLeft()).y();
    const qreal abajo = mapToScene(viewport()->rect().bottomLeft()).y();
    const qreal margen = EstiloGuion::altoRenglon;
    qreal mover = 0;
    if (enEscena.bottom() + margen > abajo)
        mover = enEscena.bottom() + margen - abajo;
    if (enEscena.top() - margen < arriba + mover)
        mover = enEscena.top() - margen - arriba;
    if (mover == 0)
        return;
    // Following the caret takes the view where the caret is.
    m_anclaVista.reset();
    m_desplazamiento->stop();
    QScrollBar *barra = verticalScrollBar();
    barra->setValue(barra->value() + qRound(mover * transform().m22()));
}

void VistaGuion::pasarPantalla(int sentido, QTextCursor::MoveMode modo)
{
    QTextCursor caret = cursor();
    const QTextBlock bloque = m_documento->findBlock(caret.position());
    const std::optional<QRectF> marco = m_disposicion->marcoRenglon(caret.position());
    if (!marco)
        return;
    const QTextLayout *disposicion = bloque.layout();
    const QTextLine linea = disposicion->lineForTextPosition(caret.position() - bloque.position());
    const qreal x = disposicion->position().x()
        + (linea.isValid() ? linea.cursorToX(caret.position() - bloque.position()) : 0);

    // The caret's place in the view, in text points, its whole line inside the view.
    const qreal escala = std::max(transform().m22(), 0.01);
    const qreal arriba = m_texto->mapFromScene(mapToScene(QPoint(0, 0))).y();
    const qreal alto = viewport()->height() / escala;
    const qreal desdeArriba = std::clamp(marco->center().y() - arriba, altoRenglon / 2,
                                         std::max(alto - altoRenglon / 2, altoRenglon / 2));

    // The view goes a screen, as far as it can; the caret goes a screen whatever the view did.
    QScrollBar *barra = verticalScrollBar();
    m_desplazamiento->stop();
    m_anclaVista.reset();
    barra->setValue(barra->value() + sentido * barra->pageStep());
    const qreal destino = arriba + desdeArriba + sentido * barra->pageStep() / escala;

    int posicion = 0;
    if (destino >= m_disposicion->alto())
        posicion = m_documento->characterCount() - 1;
    else if (destino > 0)
        posicion = m_disposicion->hitTest(QPointF(x, destino), Qt::FuzzyHit);
    caret.setPosition(std::clamp(posicion, 0, m_documento->characterCount() - 1), modo);
    m_texto->setTextCursor(caret);
}
