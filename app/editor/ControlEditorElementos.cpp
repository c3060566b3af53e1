#include "ControlEditor.h"

#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include <QTextBlock>
#include <QTextDocument>

void ControlEditor::anadirElemento()
{
    if (!vista || !sesion || sesion->soloLectura())
        return;
    const QTextCursor seleccion = vista->cursor();
    QString texto = seleccion.selectedText();
    texto.replace(QChar::LineSeparator, u' ');
    texto = texto.trimmed();
    const QString sinTexto = tr("Selecciona un texto en el guion antes de añadir un elemento.");
    QTextDocument *documento = vista->documento();
    const int inicio = seleccion.selectionStart();
    if (texto.isEmpty() || inicio >= documento->characterCount() - 1) {
        if (alertar)
            alertar(sinTexto);
        return;
    }
    const QString renglonId
        = EstiloGuion::textoDe(documento->findBlock(inicio).blockFormat(), EstiloGuion::renglonId);
    if (renglonId.isEmpty()) {
        if (alertar)
            alertar(sinTexto);
        return;
    }
    // Only where the selection starts decides the scene.
    const QList<Renglon> &renglones = sesion->renglones();
    std::optional<QString> escena;
    bool hallado = false;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == u"scene_heading")
            escena = renglon.id;
        if (renglon.id == renglonId) {
            hallado = true;
            break;
        }
    }
    if (!hallado || !escena) {
        if (alertar)
            alertar(tr("Este texto no pertenece a ninguna escena todavía — agrega un encabezado "
                       "de escena antes de usar \"Añadir elemento\"."));
        return;
    }
    peticionElemento = PeticionElemento {QUuid::createUuid(), texto, *escena};
}

std::optional<QString> ControlEditor::escenaDelCursor() const
{
    if (!vista)
        return std::nullopt;
    const std::optional<VistaGuion::Escena> escena = vista->escenaEnCursor();
    if (!escena)
        return std::nullopt;
    return escena->id;
}
