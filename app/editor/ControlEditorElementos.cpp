#include "ControlEditor.h"

#include "desglose/Desglose.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include <QJsonArray>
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

void ControlEditor::quitarElemento(const QString &itemId, const QString &escenaId)
{
    // The session hands back the pending typing first and refuses a read-only script.
    cambiarEscena(escenaId,
                  [&itemId](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
                      return Desglose::quitar(itemId, indice, renglones);
                  });
}

void ControlEditor::editarElemento(const QString &itemId, const QString &escenaId)
{
    if (!sesion)
        return;
    const QList<Renglon> &renglones = sesion->renglones();
    const auto escena = std::find_if(renglones.cbegin(), renglones.cend(),
                                     [&escenaId](const Renglon &r) { return r.id == escenaId; });
    if (escena == renglones.cend())
        return;
    for (const QJsonValue &valor : escena->resto.value(u"elementosDesglose").toArray()) {
        const QJsonObject elemento = valor.toObject();
        const QJsonValue id = elemento.value(u"id");
        if (!id.isString() || id.toString() != itemId)
            continue;
        const QJsonValue catalogoId = elemento.value(u"catalogoId");
        const QJsonValue categoria = elemento.value(u"categoria");
        elementoEditando = ElementoEditando {
            QUuid::createUuid(),
            catalogoId.isString() ? std::optional(catalogoId.toString()) : std::nullopt,
            categoria.isString() ? categoria.toString() : QStringLiteral("Varios"),
            Desglose::nombre(elemento, sesion->catalogoDesglose())};
        return;
    }
}
