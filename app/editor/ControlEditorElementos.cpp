/*
 * Adds, removes and opens for editing the breakdown elements of a scene. Adding takes two steps:
 * the first overload turns the selection into a PeticionElemento with its text and scene, and the
 * second takes such a request with a category and either creates an item or links an existing one.
 * Scenes travel between steps by id and are turned into indexes only against the lines at hand.
 * Writes go through the session, which passes its lines to a callback that reports whether it
 * changed them.
 */
#include "ControlEditor.h"

#include "plataforma/Escritorio.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include <QJsonArray>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// White space and line breaks off both ends, as the catalogue's names are compared.
QString clave(const QString &texto)
{
    // Case is dropped too, so " Mesa " and "mesa" share a key, while accents still count: "sofá"
    // and "sofa" differ.
    return texto.trimmed().toLower();
}

// Gives the position of the first line with that id, or -1, which callers must rule out before
// indexing.
qsizetype indiceDe(const QString &id, const QList<Renglon> &renglones)
{
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        if (renglones.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

void ControlEditor::anadirElemento()
{
    if (!vista || !sesion || sesion->soloLectura())
        return;
    const QTextCursor seleccion = vista->cursor();
    QString texto = seleccion.selectedText();
    // A line break inside a paragraph becomes a space, so the words on either side of it don't run
    // together.
    texto.replace(QChar::LineSeparator, u' ');
    texto = texto.trimmed();
    const QString sinTexto = tr("Selecciona un texto en el guion antes de añadir un elemento.");
    QTextDocument *documento = vista->documento();
    const int inicio = seleccion.selectionStart();
    // characterCount includes the final paragraph separator: a document holding just "Mesa" counts
    // 5, so a selection may start at 0 to 3 and 4 is already past the text.
    if (texto.isEmpty() || inicio >= documento->characterCount() - 1) {
        Escritorio::actual().alertar(sinTexto);
        return;
    }
    const QString renglonId
        = EstiloGuion::textoDe(documento->findBlock(inicio).blockFormat(), EstiloGuion::renglonId);
    if (renglonId.isEmpty()) {
        Escritorio::actual().alertar(sinTexto);
        return;
    }
    // Only where the selection starts decides the scene.
    const QList<Renglon> &renglones = sesion->renglones();
    std::optional<QString> escena;
    // Keeps "line not in the session" apart from "line found"; without it, an unknown id would end
    // the loop holding the script's last heading.
    bool hallado = false;
    for (const Renglon &renglon : renglones) {
        // The heading is noted before the id is compared, so text selected in a heading belongs to
        // that heading's own scene.
        if (renglon.tipo == u"scene_heading")
            escena = renglon.id;
        if (renglon.id == renglonId) {
            hallado = true;
            break;
        }
    }
    if (!hallado || !escena) {
        Escritorio::actual().alertar(
            tr("Este texto no pertenece a ninguna escena todavía — agrega un encabezado "
               "de escena antes de usar \"Añadir elemento\"."));
        return;
    }
    peticionElemento = PeticionElemento {QUuid::createUuid(), texto, *escena};
}

void ControlEditor::anadirElemento(const PeticionElemento &peticion, const QString &categoria)
{
    if (!sesion)
        return;
    // The translated name is only for the question below; the stored category stays as it was
    // received.
    const QString nombreCategoria = QCoreApplication::translate("Desglose", categoria.toUtf8());
    const QString texto = peticion.texto.trimmed();
    const QString buscado = clave(texto);

    // The first item of that category and name, in catalogue order.
    const QList<QJsonObject> catalogo = sesion->catalogoDesglose();
    // Points into the local catalogue copy, so it stays valid while the session's own catalogue
    // changes.
    const QJsonObject *igual = nullptr;
    for (const QJsonObject &item : catalogo) {
        if (item.value(u"categoria") != QJsonValue(categoria))
            continue;
        if (clave(Desglose::comoTexto(item.value(u"nombre")).value_or(QString())) == buscado) {
            igual = &item;
            break;
        }
    }

    const QString escenaId = peticion.escenaId;
    const auto crear = [&]() {
        sesion->cambiarDesglose([&](QList<Renglon> &renglones, QList<QJsonObject> &lista) {
            // The index is looked up inside the change, as lines may have moved since the request
            // was made; a scene that is gone makes the callback return false.
            const qsizetype escena = indiceDe(escenaId, renglones);
            return escena >= 0 && Desglose::crear(categoria, texto, escena, renglones, lista);
        });
    };
    // A match without a usable id can't be linked to, so it is handled like no match and a new
    // item is created.
    const std::optional<QString> itemId
        = igual ? Desglose::comoTexto(igual->value(u"id")) : std::nullopt;
    if (!itemId) {
        crear();
        return;
    }
    // Stays false unless the callback runs and adds the reference, which is how the code below
    // learns the outcome.
    bool asociado = false;
    const auto asociar = [&]() {
        sesion->cambiarDesglose([&](QList<Renglon> &renglones, QList<QJsonObject> &) {
            const qsizetype escena = indiceDe(escenaId, renglones);
            asociado = escena >= 0
                && Desglose::agregarReferencia(escena, *itemId, categoria, texto, renglones);
            return asociado;
        });
    };

    // Does the scene refer to the item already?
    bool yaEsta = false;
    const QList<Renglon> &renglones = sesion->renglones();
    if (const qsizetype escena = indiceDe(escenaId, renglones); escena >= 0) {
        for (const QJsonValue &valor :
             renglones.at(escena).resto.value(u"elementosDesglose").toArray()) {
            if (Desglose::comoTexto(valor.toObject().value(u"catalogoId")) == itemId) {
                yaEsta = true;
                break;
            }
        }
    }
    // No question is needed when the scene already refers to the item. The link is still tried,
    // and the notice appears only if nothing was added.
    if (yaEsta) {
        asociar();
        if (!asociado) {
            const QString nombre
                = Desglose::comoTexto(igual->value(u"nombre")).value_or(peticion.texto);
            Escritorio::actual().alertar(tr("\"%1\" ya está agregado a esta escena.").arg(nombre));
        }
        return;
    }

    // The answer is the button's position: 0 links, 1 creates, and any other value changes
    // nothing. Both texts go into one arg call, so a "%2" typed in the element's name is not
    // replaced.
    const int respuesta = Escritorio::actual().preguntar(
        tr("¿Es el mismo elemento?"),
        tr("Ya existe \"%1\" en %2. ¿Es el mismo elemento (se agregará también a esta escena) o "
           "uno distinto que sólo coincide en el nombre?")
            .arg(peticion.texto, nombreCategoria),
        {tr("Es el mismo — asociar"), tr("Es distinto — crear uno nuevo"), tr("Cancelar")});
    // Tested again because the session may have gone while the question was open, and both lambdas
    // use it.
    if (!sesion)
        return;
    if (respuesta == 0)
        asociar();
    else if (respuesta == 1)
        crear();
}

std::optional<QString> ControlEditor::escenaDelCursor() const
{
    const std::optional<qsizetype> linea = renglonDelCursor();
    if (!linea)
        return std::nullopt;
    // The session's lines, not the paragraphs: an omitted scene's heading counts as any other.
    const QList<Renglon> &renglones = sesion->renglones();
    for (qsizetype i = *linea; i >= 0; --i) {
        if (renglones.at(i).tipo == u"scene_heading")
            return renglones.at(i).id;
    }
    return std::nullopt;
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
        // The type is tested first because toString gives an empty string for a non-string id,
        // which would match an empty itemId.
        if (!id.isString() || id.toString() != itemId)
            continue;
        const QJsonValue catalogoId = elemento.value(u"catalogoId");
        const QJsonValue categoria = elemento.value(u"categoria");
        // Only records what to edit, leaving the script untouched. The fresh UUID sets apart two
        // requests for the same element, and a missing category falls back to "Varios".
        elementoEditando = ElementoEditando {
            QUuid::createUuid(),
            catalogoId.isString() ? std::optional(catalogoId.toString()) : std::nullopt,
            categoria.isString() ? categoria.toString() : QStringLiteral("Varios"),
            Desglose::nombre(elemento, sesion->catalogoDesglose())};
        return;
    }
}
