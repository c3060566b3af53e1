#include "HistorialFoco.h"

#include "editor/CampoDeTexto.h"
#include "editor/ControlEditor.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace {

void historiaDelCampo(QWidget *campo, bool rehacer)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        rehacer ? linea->redo() : linea->undo();
    else if (auto *rico = qobject_cast<QTextEdit *>(campo))
        rehacer ? rico->redo() : rico->undo();
    else if (auto *plano = qobject_cast<QPlainTextEdit *>(campo))
        rehacer ? plano->redo() : plano->undo();
}

// Whether the field has its own typing to take back (or to put again).
bool tieneHistoria(QWidget *campo, bool rehacer)
{
    if (auto *linea = qobject_cast<QLineEdit *>(campo))
        return rehacer ? linea->isRedoAvailable() : linea->isUndoAvailable();
    const QTextDocument *documento = nullptr;
    if (auto *rico = qobject_cast<QTextEdit *>(campo))
        documento = rico->isReadOnly() ? nullptr : rico->document();
    else if (auto *plano = qobject_cast<QPlainTextEdit *>(campo))
        documento = plano->isReadOnly() ? nullptr : plano->document();
    if (!documento)
        return false;
    return rehacer ? documento->isRedoAvailable() : documento->isUndoAvailable();
}

bool dentroDe(const QWidget *contenedor, const QWidget *widget)
{
    return contenedor && widget && (contenedor == widget || contenedor->isAncestorOf(widget));
}

void historia(ControlEditor *control, bool rehacer)
{
    QWidget *foco = QApplication::focusWidget();
    QWidget *campo = CampoDeTexto::enFoco(foco);
    if (!control) {
        historiaDelCampo(campo, rehacer);
        return;
    }
    // A field of the editor window itself (the consultant's compose box, a bar's search) shares
    // the window's history: its own typing goes back first, then the script's steps. A field of
    // a sheet or another window keeps to its own typing.
    if (campo && !dentroDe(control->vista, foco)) {
        const bool deLaVentana = control->vista && campo->window() == control->vista->window();
        if (!deLaVentana || tieneHistoria(campo, rehacer)) {
            historiaDelCampo(campo, rehacer);
            return;
        }
    }
    // A controller without the editor bridge (a board over its session alone) goes back in the
    // session's history.
    if (!control->deshacer(rehacer) && control->sesion)
        control->sesion->cambiarHistorial(rehacer);
}

} // namespace

namespace HistorialFoco {

void deshacer(ControlEditor *control)
{
    historia(control, false);
}

void rehacer(ControlEditor *control)
{
    historia(control, true);
}

} // namespace HistorialFoco
