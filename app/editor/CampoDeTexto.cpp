/*
 * Finds the text field behind a focused widget and applies clipboard and selection operations to
 * it. QLineEdit, QTextEdit and QPlainTextEdit share no base class that offers these operations, so
 * each function tries the casts one after another. A null or unrelated widget matches none of
 * them: the queries then answer false and the operations do nothing.
 */
#include "CampoDeTexto.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace CampoDeTexto {

QWidget *enFoco(QWidget *foco)
{
    if (!foco)
        return nullptr;
    if (qobject_cast<QLineEdit *>(foco) || qobject_cast<QTextEdit *>(foco)
        || qobject_cast<QPlainTextEdit *>(foco))
        return foco;
    // The box is not itself a QLineEdit, so its editor is looked up among its descendants; the
    // result is null if it has none.
    if (qobject_cast<QAbstractSpinBox *>(foco))
        return foco->findChild<QLineEdit *>();
    QWidget *padre = foco->parentWidget();
    // The viewport is a direct child of its text edit, so one step up is enough. A widget without
    // a parent gives null here, which fails both casts.
    if (qobject_cast<QTextEdit *>(padre) || qobject_cast<QPlainTextEdit *>(padre))
        return padre;
    return nullptr;
}

bool haySeleccion(const QWidget *campo)
{
    // QLineEdit copies nothing in the other echo modes, even with text selected.
    if (auto *linea = qobject_cast<const QLineEdit *>(campo))
        return linea->hasSelectedText() && linea->echoMode() == QLineEdit::Normal;
    if (auto *rico = qobject_cast<const QTextEdit *>(campo))
        return rico->textCursor().hasSelection();
    if (auto *plano = qobject_cast<const QPlainTextEdit *>(campo))
        return plano->textCursor().hasSelection();
    return false;
}

bool editable(const QWidget *campo)
{
    if (auto *linea = qobject_cast<const QLineEdit *>(campo))
        return !linea->isReadOnly();
    if (auto *rico = qobject_cast<const QTextEdit *>(campo))
        return !rico->isReadOnly();
    if (auto *plano = qobject_cast<const QPlainTextEdit *>(campo))
        return !plano->isReadOnly();
    return false;
}

void cortar(QWidget *campo)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        linea->cut();
    else if (auto *rico = qobject_cast<QTextEdit *>(campo))
        rico->cut();
    else if (auto *plano = qobject_cast<QPlainTextEdit *>(campo))
        plano->cut();
}

void copiar(QWidget *campo)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        linea->copy();
    else if (auto *rico = qobject_cast<QTextEdit *>(campo))
        rico->copy();
    else if (auto *plano = qobject_cast<QPlainTextEdit *>(campo))
        plano->copy();
}

void pegar(QWidget *campo)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        linea->paste();
    else if (auto *rico = qobject_cast<QTextEdit *>(campo))
        rico->paste();
    else if (auto *plano = qobject_cast<QPlainTextEdit *>(campo))
        plano->paste();
}

// Afterwards `haySeleccion` is true for a field with text, unless it is a line edit whose echo
// mode is not Normal.
void seleccionarTodo(QWidget *campo)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        linea->selectAll();
    else if (auto *rico = qobject_cast<QTextEdit *>(campo))
        rico->selectAll();
    else if (auto *plano = qobject_cast<QPlainTextEdit *>(campo))
        plano->selectAll();
}

} // namespace CampoDeTexto
