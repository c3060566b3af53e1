#include "TextoGuion.h"

#include "DisposicionGuion.h"
#include "VistaGuion.h"

#include <QAbstractTextDocumentLayout>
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

namespace {

bool esTextoEscrito(const QKeyEvent *evento)
{
    const QString texto = evento->text();
    if (texto.isEmpty() || !texto.at(0).isPrint())
        return false;
    // Ctrl with Alt is AltGr on many keyboards; Ctrl or Meta alone is a shortcut.
    const Qt::KeyboardModifiers modificadores = evento->modifiers();
    const bool atajo = modificadores & (Qt::ControlModifier | Qt::MetaModifier);
    return !atajo || (modificadores & Qt::AltModifier);
}

} // namespace

TextoGuion::TextoGuion(VistaGuion &vista)
    : vista_(vista)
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
    QGraphicsTextItem::paint(pintor, &sinMarco, widget);
}

bool TextoGuion::esTeclaDeEdicion(QKeyEvent *evento) const
{
    static const QList<QKeySequence::StandardKey> atajos {QKeySequence::Copy,
                                                          QKeySequence::Cut,
                                                          QKeySequence::Paste,
                                                          QKeySequence::Delete,
                                                          QKeySequence::DeleteStartOfWord,
                                                          QKeySequence::DeleteEndOfWord,
                                                          QKeySequence::DeleteEndOfLine,
                                                          QKeySequence::DeleteCompleteLine,
                                                          QKeySequence::InsertParagraphSeparator,
                                                          QKeySequence::InsertLineSeparator,
                                                          QKeySequence::Backspace};
    for (const auto atajo : atajos) {
        if (evento->matches(atajo))
            return true;
    }
    switch (evento->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return esTextoEscrito(evento);
    }
}

bool TextoGuion::sceneEvent(QEvent *evento)
{
    // Claim the editing shortcuts before any window action sees them.
    if (evento->type() == QEvent::ShortcutOverride) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (esTeclaDeEdicion(tecla)) {
            tecla->accept();
            return true;
        }
    }
    return QGraphicsTextItem::sceneEvent(evento);
}

void TextoGuion::keyPressEvent(QKeyEvent *evento)
{
    if (!esTeclaDeEdicion(evento)) {
        const int antes = textCursor().position();
        QGraphicsTextItem::keyPressEvent(evento);
        salirDeOcultos(antes);
        return;
    }
    evento->accept();
    if (evento->matches(QKeySequence::Copy))
        vista_.copiar();
    else if (evento->matches(QKeySequence::Cut))
        vista_.cortar();
    else if (evento->matches(QKeySequence::Paste))
        vista_.pegar();
    else if (evento->matches(QKeySequence::DeleteStartOfWord))
        vista_.borrar(QTextCursor::PreviousWord);
    else if (evento->matches(QKeySequence::DeleteEndOfWord))
        vista_.borrar(QTextCursor::NextWord);
    else if (evento->matches(QKeySequence::DeleteEndOfLine))
        vista_.borrar(QTextCursor::EndOfLine);
    else if (evento->matches(QKeySequence::DeleteCompleteLine))
        borrarParrafo();
    else if (evento->matches(QKeySequence::InsertLineSeparator))
        vista_.insertarSaltoDeLinea();
    else if (evento->key() == Qt::Key_Backspace)
        vista_.borrar(QTextCursor::PreviousCharacter);
    else if (evento->key() == Qt::Key_Delete || evento->matches(QKeySequence::Delete))
        vista_.borrar(QTextCursor::NextCharacter);
    else if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        vista_.insertarParrafo();
    else if (evento->key() == Qt::Key_Tab || evento->key() == Qt::Key_Backtab)
        vista_.tabular(evento->key() == Qt::Key_Backtab);
    else
        vista_.insertarTexto(evento->text());
}

void TextoGuion::borrarParrafo()
{
    QTextCursor rango = textCursor();
    rango.movePosition(QTextCursor::StartOfBlock);
    rango.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    if (rango.hasSelection())
        vista_.reemplazar(rango, QString());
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
    if (!vista_.editable()) {
        evento->ignore();
        return;
    }
    evento->accept();
    if (!evento->commitString().isEmpty() || evento->replacementLength() > 0) {
        QTextCursor rango = textCursor();
        if (evento->replacementLength() > 0) {
            const int desde = rango.position() + evento->replacementStart();
            rango.setPosition(desde);
            rango.setPosition(desde + evento->replacementLength(), QTextCursor::KeepAnchor);
        }
        vista_.reemplazar(rango, evento->commitString());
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
        return vista_.editable();
    return QGraphicsTextItem::inputMethodQuery(consulta);
}

int TextoGuion::posicionEn(const QPointF &punto) const
{
    return document()->documentLayout()->hitTest(punto, Qt::FuzzyHit);
}

void TextoGuion::mouseReleaseEvent(QGraphicsSceneMouseEvent *evento)
{
    if (evento->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        evento->accept();
        QTextCursor cursor(document());
        cursor.setPosition(std::max(posicionEn(evento->pos()), 0));
        setTextCursor(cursor);
        vista_.pegar(QClipboard::Selection);
        return;
    }
    QGraphicsTextItem::mouseReleaseEvent(evento);
}

void TextoGuion::dragEnterEvent(QGraphicsSceneDragDropEvent *evento)
{
    evento->setAccepted(vista_.editable() && evento->mimeData()->hasText());
}

void TextoGuion::dragMoveEvent(QGraphicsSceneDragDropEvent *evento)
{
    if (!vista_.editable() || !evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    evento->setDropAction(Qt::CopyAction);
    evento->accept();
    QTextCursor cursor(document());
    cursor.setPosition(std::max(posicionEn(evento->pos()), 0));
    setTextCursor(cursor);
}

void TextoGuion::dropEvent(QGraphicsSceneDragDropEvent *evento)
{
    if (!vista_.editable() || !evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    evento->setDropAction(Qt::CopyAction);
    evento->accept();
    vista_.soltar(evento->mimeData()->text(), std::max(posicionEn(evento->pos()), 0));
}

void TextoGuion::contextMenuEvent(QGraphicsSceneContextMenuEvent *evento)
{
    const bool haySeleccion = textCursor().hasSelection();
    QMenu menu;
    QAction *cortar = menu.addAction(tr("Cortar"), [this] { vista_.cortar(); });
    cortar->setEnabled(haySeleccion && vista_.editable());
    menu.addAction(tr("Copiar"), [this] { vista_.copiar(); })->setEnabled(haySeleccion);
    menu.addAction(tr("Pegar"), [this] { vista_.pegar(); })->setEnabled(vista_.editable());
    menu.addSeparator();
    menu.addAction(tr("Seleccionar todo"), [this] {
        QTextCursor todo(document());
        todo.select(QTextCursor::Document);
        setTextCursor(todo);
    });
    menu.exec(evento->screenPos());
    evento->accept();
}
