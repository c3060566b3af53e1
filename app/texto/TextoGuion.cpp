#include "TextoGuion.h"

#include "DisposicionGuion.h"
#include "VistaGuion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

bool esTextoEscrito(const QKeyEvent *evento)
{
    const QString texto = evento->text();
    if (texto.isEmpty() || !texto.at(0).isPrint())
        return false;
    // Ctrl with Alt is AltGr on many keyboards. Ctrl or Meta alone is a shortcut, and so is Alt
    // alone: with a letter it opens the menu the bar underlines that letter in.
    const Qt::KeyboardModifiers modificadores = evento->modifiers();
    const bool control = modificadores & (Qt::ControlModifier | Qt::MetaModifier);
    const bool alt = modificadores & Qt::AltModifier;
    return control == alt;
}

// Return alone, with Shift or with Alt edits the script; with Ctrl it is the menu's page break,
// and any other chord belongs to the window too.
bool esIntroDeEdicion(const QKeyEvent *evento)
{
    const Qt::KeyboardModifiers modificadores = evento->modifiers() & ~Qt::KeypadModifier;
    return modificadores == Qt::NoModifier || modificadores == Qt::ShiftModifier
        || modificadores == Qt::AltModifier;
}

// The view's own shortcuts. They are no text, even where Ctrl with Alt would type a character.
enum class Atajo { ninguno, sprint, rehacer, escape };

Atajo atajoDe(const QKeyEvent *evento)
{
    const Qt::KeyboardModifiers modificadores = evento->modifiers() & ~Qt::KeypadModifier;
    switch (evento->key()) {
    case Qt::Key_H:
        return modificadores == (Qt::ControlModifier | Qt::AltModifier) ? Atajo::sprint
                                                                        : Atajo::ninguno;
    case Qt::Key_Y:
        return modificadores == Qt::ControlModifier ? Atajo::rehacer : Atajo::ninguno;
    case Qt::Key_Z:
        return modificadores == (Qt::ControlModifier | Qt::ShiftModifier) ? Atajo::rehacer
                                                                          : Atajo::ninguno;
    case Qt::Key_Escape:
        return modificadores == Qt::NoModifier ? Atajo::escape : Atajo::ninguno;
    default:
        return Atajo::ninguno;
    }
}

// The view's own text moves where it is dropped, unless Ctrl is held; anything else is copied.
Qt::DropAction accionDeSoltar(const VistaGuion &vista, const QGraphicsSceneDragDropEvent &evento)
{
    const bool propio = vista.arrastrePropio(*evento.mimeData());
    return propio && !(evento.modifiers() & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction;
}

} // namespace

TextoGuion::TextoGuion(VistaGuion &vista)
    : m_vista(vista)
{
    setDocument(vista.documento());
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFlag(QGraphicsItem::ItemAcceptsInputMethod, true);
    setFlag(QGraphicsItem::ItemIsFocusable, true);
    setAcceptDrops(true);
}

void TextoGuion::paint(QPainter *pintor, const QStyleOptionGraphicsItem *opcion, QWidget *widget)
{
    // The base class outlines a focused item; the page is its own frame.
    QStyleOptionGraphicsItem sinMarco(*opcion);
    sinMarco.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    m_vista.pintarFondo(pintor, opcion->exposedRect);
    QGraphicsTextItem::paint(pintor, &sinMarco, widget);
}

bool TextoGuion::esTeclaDeEdicion(QKeyEvent *evento) const
{
    static const QList<QKeySequence::StandardKey> atajos {QKeySequence::Copy,
                                                          QKeySequence::Cut,
                                                          QKeySequence::Paste,
                                                          QKeySequence::SelectAll,
                                                          QKeySequence::Delete,
                                                          QKeySequence::DeleteStartOfWord,
                                                          QKeySequence::DeleteEndOfWord,
                                                          QKeySequence::DeleteEndOfLine,
                                                          QKeySequence::DeleteCompleteLine,
                                                          QKeySequence::InsertParagraphSeparator,
                                                          QKeySequence::InsertLineSeparator,
                                                          QKeySequence::Backspace};
    if (atajoDe(evento) != Atajo::ninguno)
        return false;
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        return esIntroDeEdicion(evento);
    for (const auto atajo : atajos) {
        if (evento->matches(atajo))
            return true;
    }
    switch (evento->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return esTextoEscrito(evento);
    }
}

bool TextoGuion::esAtajoDeLaVista(QKeyEvent *evento) const
{
    // Each shortcut is the view's only while someone listens to its request; otherwise the key goes
    // on to the window. Escape with no popup shown is taken only in focus mode, to
    // leave it.
    switch (atajoDe(evento)) {
    case Atajo::sprint:
        return m_vista.escuchado(&VistaGuion::ocultarSprintPedido);
    case Atajo::rehacer:
        return m_vista.escuchado(&VistaGuion::rehacerPedido);
    case Atajo::escape:
        return m_vista.cajaMostrada() || (m_vista.enfoqueActivo && m_vista.escapeAtendido());
    case Atajo::ninguno:
        break;
    }
    return false;
}

bool TextoGuion::sceneEvent(QEvent *evento)
{
    // Claim the editing shortcuts before any window action sees them.
    if (evento->type() == QEvent::ShortcutOverride) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (esTeclaDeEdicion(tecla) || esAtajoDeLaVista(tecla)) {
            tecla->accept();
            return true;
        }
    }
    if (evento->type() == QEvent::FocusOut)
        m_vista.cerrarCaja();
    // The base class hands Tab straight to its text control, past keyPressEvent.
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab) {
            keyPressEvent(tecla);
            return true;
        }
    }

    // Whatever moved the caret or the selection (keys, the mouse, an edit) tells the view once
    // the event is done; a selection is final when the mouse is not dragging it.
    const QTextCursor antes = textCursor();
    const bool atendido = QGraphicsTextItem::sceneEvent(evento);
    const QTextCursor despues = textCursor();
    const QEvent::Type tipo = evento->type();
    const bool soltado = tipo == QEvent::GraphicsSceneMouseRelease;
    if (soltado || despues.position() != antes.position() || despues.anchor() != antes.anchor())
        m_vista.seleccionCambiada(tipo != QEvent::GraphicsSceneMousePress
                                  && tipo != QEvent::GraphicsSceneMouseMove);
    return atendido;
}

void TextoGuion::keyPressEvent(QKeyEvent *evento)
{
    const Qt::KeyboardModifiers modificadores = evento->modifiers() & ~Qt::KeypadModifier;
    const bool solo = modificadores == Qt::NoModifier;
    const int tecla = evento->key();

    if (m_vista.atajoDeFormato(evento)) {
        evento->accept();
        return;
    }
    // The view's shortcuts; Escape that nobody took goes on to the window.
    if (esAtajoDeLaVista(evento)) {
        const Atajo atajo = atajoDe(evento);
        const bool tomado = atajo == Atajo::sprint ? m_vista.ocultarSprint()
            : atajo == Atajo::rehacer              ? m_vista.rehacer()
                                                   : m_vista.cancelar();
        evento->setAccepted(tomado);
        return;
    }
    // Up and Down move through the popup while it is shown; Left, Right and Delete stop at the
    // ends of the line.
    if (solo && (tecla == Qt::Key_Up || tecla == Qt::Key_Down)
        && m_vista.moverResaltado(tecla == Qt::Key_Up ? -1 : 1)) {
        evento->accept();
        return;
    }
    if (solo
        && ((tecla == Qt::Key_Left && m_vista.alInicioDelRenglon())
            || (tecla == Qt::Key_Right && m_vista.alFinalDelRenglon()))) {
        evento->accept();
        return;
    }

    // The text control leaves Page Down and Page Up to the view, which would only scroll: here
    // they take the caret along, Shift extending the selection.
    const bool siguiente = evento->matches(QKeySequence::MoveToNextPage)
        || evento->matches(QKeySequence::SelectNextPage);
    if (siguiente || evento->matches(QKeySequence::MoveToPreviousPage)
        || evento->matches(QKeySequence::SelectPreviousPage)) {
        const bool extender = evento->matches(QKeySequence::SelectNextPage)
            || evento->matches(QKeySequence::SelectPreviousPage);
        m_vista.pasarPantalla(siguiente ? 1 : -1,
                              extender ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        evento->accept();
        return;
    }
    if (!esTeclaDeEdicion(evento)) {
        const int antes = textCursor().position();
        QGraphicsTextItem::keyPressEvent(evento);
        salirDeOcultos(antes);
        return;
    }
    evento->accept();
    // Typing is told before anything is read for it; the commands tell themselves.
    const bool orden = tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab
        || tecla == Qt::Key_Backtab || evento->matches(QKeySequence::Copy)
        || evento->matches(QKeySequence::Cut) || evento->matches(QKeySequence::Paste);
    if (!orden && m_vista.editable())
        m_vista.anunciarCambio();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // Return: Enter's rules. Shift: a parenthetical split off a speech. Alt: a break inside
        // the speech.
        if (solo)
            m_vista.insertarParrafo();
        else if (modificadores == Qt::ShiftModifier)
            m_vista.insertarParentetico();
        else if (modificadores == Qt::AltModifier)
            m_vista.insertarSaltoDeLinea();
        return;
    }
    if (evento->matches(QKeySequence::Copy))
        m_vista.copiar();
    else if (evento->matches(QKeySequence::Cut))
        m_vista.cortar();
    else if (evento->matches(QKeySequence::Paste))
        m_vista.pegar();
    else if (evento->matches(QKeySequence::SelectAll))
        m_vista.seleccionarTodo();
    else if (evento->matches(QKeySequence::DeleteStartOfWord))
        m_vista.borrar(QTextCursor::PreviousWord);
    else if (evento->matches(QKeySequence::DeleteEndOfWord))
        m_vista.borrar(QTextCursor::NextWord);
    else if (evento->matches(QKeySequence::DeleteEndOfLine))
        m_vista.borrar(QTextCursor::EndOfLine);
    else if (evento->matches(QKeySequence::DeleteCompleteLine))
        borrarParrafo();
    else if (evento->matches(QKeySequence::InsertLineSeparator))
        m_vista.insertarSaltoDeLinea();
    else if (tecla == Qt::Key_Backspace)
        m_vista.borrarAtras();
    else if (tecla == Qt::Key_Delete || evento->matches(QKeySequence::Delete))
        m_vista.borrarAdelante();
    else if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab)
        m_vista.tabular(tecla == Qt::Key_Backtab);
    else
        m_vista.escribir(m_vista.cursor(), evento->text());
}

void TextoGuion::borrarParrafo()
{
    QTextCursor rango = textCursor();
    rango.movePosition(QTextCursor::StartOfBlock);
    rango.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    if (rango.hasSelection())
        m_vista.reemplazar(rango, QString());
}

void TextoGuion::salirDeOcultos(int antes)
{
    QTextCursor cursor = textCursor();
    if (cursor.block().isVisible())
        return;
    // The text control steps character by character into paragraphs that take no room; the
    // caret goes on to the next shown paragraph in the direction it was moving.
    const bool adelante = cursor.position() >= antes;
    QTextBlock destino = cursor.block();
    while (destino.isValid() && !destino.isVisible())
        destino = adelante ? destino.next() : destino.previous();
    if (!destino.isValid()) {
        destino = cursor.block();
        while (destino.isValid() && !destino.isVisible())
            destino = adelante ? destino.previous() : destino.next();
    }
    if (!destino.isValid())
        return;
    // A shown paragraph below is entered at its start, one above at its end.
    const bool alInicio = destino.position() > cursor.position();
    const int posicion = alInicio ? destino.position() : destino.position() + destino.length() - 1;
    cursor.setPosition(posicion,
                       cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

void TextoGuion::inputMethodEvent(QInputMethodEvent *evento)
{
    if (!m_vista.editable()) {
        evento->ignore();
        return;
    }
    evento->accept();
    // A commit that ends a composition is what the user composed: it keeps its case.
    const bool componiendo = !textCursor().block().layout()->preeditAreaText().isEmpty();
    if (!evento->commitString().isEmpty() || evento->replacementLength() > 0) {
        QTextCursor rango = textCursor();
        if (evento->replacementLength() > 0) {
            const int desde = rango.position() + evento->replacementStart();
            rango.setPosition(desde);
            rango.setPosition(desde + evento->replacementLength(), QTextCursor::KeepAnchor);
        }
        if (componiendo)
            m_vista.reemplazar(rango, evento->commitString());
        else
            m_vista.escribir(rango, evento->commitString());
    }
    // The composition in progress is shown inside the caret's paragraph without being text yet.
    const QTextCursor cursor = textCursor();
    QTextBlock bloque = cursor.block();
    QTextLayout *disposicion = bloque.layout();
    if (disposicion->preeditAreaText() == evento->preeditString())
        return;
    disposicion->setPreeditArea(cursor.position() - bloque.position(), evento->preeditString());
    // Qt records the new composition as a pending change of the paragraph; an empty edit block
    // delivers it, and the layout lays the paragraph out again.
    QTextCursor entrega(document());
    entrega.beginEditBlock();
    entrega.endEditBlock();
}

QVariant TextoGuion::inputMethodQuery(Qt::InputMethodQuery consulta) const
{
    if (consulta == Qt::ImEnabled)
        return m_vista.editable();
    return QGraphicsTextItem::inputMethodQuery(consulta);
}

int TextoGuion::posicionEn(const QPointF &punto) const
{
    return document()->documentLayout()->hitTest(punto, Qt::FuzzyHit);
}

void TextoGuion::mousePressEvent(QGraphicsSceneMouseEvent *evento)
{
    // The select-only text control ignores a middle press, and an item that ignores the press
    // never receives the release, where the selection is pasted.
    if (evento->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        evento->accept();
        return;
    }
    m_puedeArrastrar = false;
    m_arrastrado = false;
    const QTextCursor antes = textCursor();
    QGraphicsTextItem::mousePressEvent(evento);
    // The control leaves the selection as it was when the press may start a drag (on the
    // selected text itself, no Shift, no third click of a triple click), and drags on the next
    // move; the moves are taken from it until the release.
    const QTextCursor despues = textCursor();
    const int posicion = posicionEn(evento->pos());
    m_puedeArrastrar = evento->button() == Qt::LeftButton
        && !(evento->modifiers() & Qt::ShiftModifier) && antes.hasSelection()
        && despues.position() == antes.position() && despues.anchor() == antes.anchor()
        && posicion >= antes.selectionStart() && posicion <= antes.selectionEnd()
        && document()->documentLayout()->hitTest(evento->pos(), Qt::ExactHit) != -1;
}

void TextoGuion::mouseMoveEvent(QGraphicsSceneMouseEvent *evento)
{
    if (!m_puedeArrastrar) {
        QGraphicsTextItem::mouseMoveEvent(evento);
        return;
    }
    evento->accept();
    const QPoint recorrido = evento->screenPos() - evento->buttonDownScreenPos(Qt::LeftButton);
    if (m_arrastrado || recorrido.manhattanLength() < QApplication::startDragDistance())
        return;
    m_arrastrado = true;
    m_vista.arrastrarSeleccion();
}

void TextoGuion::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *evento)
{
    m_puedeArrastrar = false;
    // A double click on an omitted heading restores its scene instead of selecting a word.
    if (evento->button() == Qt::LeftButton) {
        const int posicion = posicionEn(evento->pos());
        const auto &omitidas = m_vista.omitidas();
        const auto titulo
            = std::find_if(omitidas.cbegin(), omitidas.cend(), [posicion](const auto &rango) {
                  return rango.contiene(posicion) || rango.inicio == posicion;
              });
        if (posicion >= 0 && titulo != omitidas.cend()) {
            evento->accept();
            m_vista.omitirEscena(false, titulo->inicio);
            return;
        }
    }
    QGraphicsTextItem::mouseDoubleClickEvent(evento);
}

void TextoGuion::mouseReleaseEvent(QGraphicsSceneMouseEvent *evento)
{
    if (evento->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        evento->accept();
        QTextCursor cursor(document());
        cursor.setPosition(std::max(posicionEn(evento->pos()), 0));
        setTextCursor(cursor);
        m_vista.pegar(QClipboard::Selection);
        return;
    }
    // The drag took the press; a platform's drag loop eats the release, another may not.
    if (evento->button() == Qt::LeftButton && std::exchange(m_arrastrado, false)) {
        m_puedeArrastrar = false;
        evento->accept();
        return;
    }
    m_puedeArrastrar = false;
    QGraphicsTextItem::mouseReleaseEvent(evento);
}

void TextoGuion::dragEnterEvent(QGraphicsSceneDragDropEvent *evento)
{
    evento->setAccepted(m_vista.editable() && evento->mimeData()->hasText());
}

void TextoGuion::dragMoveEvent(QGraphicsSceneDragDropEvent *evento)
{
    if (!m_vista.editable() || !evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    evento->setDropAction(accionDeSoltar(m_vista, *evento));
    evento->accept();
    // The caret shows where the drop lands.
    QTextCursor cursor(document());
    cursor.setPosition(m_vista.puntoDeLlegada(std::max(posicionEn(evento->pos()), 0)));
    setTextCursor(cursor);
}

void TextoGuion::dropEvent(QGraphicsSceneDragDropEvent *evento)
{
    if (!m_vista.editable() || !evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    const Qt::DropAction accion = accionDeSoltar(m_vista, *evento);
    evento->setDropAction(accion);
    evento->accept();
    m_vista.soltar(*evento->mimeData(), std::max(posicionEn(evento->pos()), 0),
                   accion == Qt::CopyAction);
}

void TextoGuion::contextMenuEvent(QGraphicsSceneContextMenuEvent *evento)
{
    // The view decides what the click offers: an element, a selection, a misspelling or ours.
    // Closing the menu deletes it.
    QMenu *menu = m_vista.menuPropio(posicionEn(evento->pos())).release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(evento->screenPos());
    evento->accept();
}
