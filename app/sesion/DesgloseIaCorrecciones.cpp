// The assistant's corrections of the existing breakdown: a new category, a new name, an item
// that is no element, and two items that are one.

#include "DesgloseIa.h"

#include <QJsonArray>

namespace DesgloseIa {

namespace {

using Desglose::comoTexto;

const QString claveElementos = QStringLiteral("elementosDesglose");

// The position of the first item with that id; an item without a text "id" is never found.
std::optional<qsizetype> posicion(const QString &id, const QList<QJsonObject> &catalogo)
{
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        if (comoTexto(catalogo.at(i).value(u"id")) == id)
            return i;
    }
    return std::nullopt;
}

bool tipoConocido(const QString &tipo)
{
    return tipo == u"categoria" || tipo == u"nombre" || tipo == u"no_es_elemento"
        || tipo == u"duplicado";
}

// Every element of the item, on whatever line, moves to the category; a line without one is
// left as it was.
void recategorizar(const QString &id, const QString &categoria, QList<Renglon> &renglones)
{
    for (Renglon &renglon : renglones) {
        const QJsonValue valor = renglon.resto.value(claveElementos);
        if (!valor.isArray())
            continue;
        QJsonArray lista = valor.toArray();
        bool cambiada = false;
        for (qsizetype i = 0; i < lista.size(); ++i) {
            QJsonObject elemento = lista.at(i).toObject();
            if (!lista.at(i).isObject() || comoTexto(elemento.value(u"catalogoId")) != id)
                continue;
            elemento.insert(QStringLiteral("categoria"), categoria);
            lista.replace(i, elemento);
            cambiada = true;
        }
        if (cambiada)
            renglon.resto.insert(claveElementos, lista);
    }
}

// The duplicate's elements become elements of the kept item, with every spelling they had; its
// description goes to the kept item when that has none; then the duplicate leaves the breakdown.
void fusionar(qsizetype duplicado, qsizetype conservado, QList<Renglon> &renglones,
              QList<QJsonObject> &catalogo)
{
    const QJsonObject viejo = catalogo.at(duplicado);
    const QString viejoId = comoTexto(viejo.value(u"id")).value_or(QString());
    const QString nuevoId = comoTexto(catalogo.at(conservado).value(u"id")).value_or(QString());
    const QString categoria
        = comoTexto(catalogo.at(conservado).value(u"categoria")).value_or(QString());

    // Spellings moved scene by scene, each line read as it was before its own changes.
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const QList<QJsonObject> antes = Desglose::elementos(renglones.at(i));
        for (const QJsonObject &elemento : antes) {
            if (comoTexto(elemento.value(u"catalogoId")) != viejoId)
                continue;
            for (const QString &texto : Desglose::textos(elemento))
                Desglose::agregarReferencia(i, nuevoId, categoria, texto, renglones);
        }
    }

    const std::optional<QString> descripcion = comoTexto(viejo.value(u"descripcion"));
    const std::optional<QString> suya = comoTexto(catalogo.at(conservado).value(u"descripcion"));
    if (descripcion && !descripcion->isEmpty() && (!suya || suya->isEmpty()))
        catalogo[conservado].insert(QStringLiteral("descripcion"), *descripcion);

    // A scene's location (or other single reference) named the duplicate: the user said both
    // items are one, so it names the kept item, as long as that is of the same kind. Otherwise
    // the removal below drops the reference.
    const QString viejaCategoria = comoTexto(viejo.value(u"categoria")).value_or(QString());
    if (viejaCategoria == categoria) {
        for (Renglon &renglon : renglones) {
            if (renglon.tipo != u"scene_heading")
                continue;
            for (const QString &campo : Desglose::referenciasUnicas()) {
                if (comoTexto(renglon.resto.value(campo)) == viejoId)
                    renglon.resto.insert(campo, nuevoId);
            }
        }
    }

    Desglose::borrarDelCatalogo(viejoId, renglones, catalogo);
}

} // namespace

bool aplicable(const QJsonObject &correccion, const QList<QJsonObject> &catalogo)
{
    if (catalogo.isEmpty())
        return false;
    const std::optional<QString> catalogoId = comoTexto(correccion.value(u"catalogoId"));
    if (!catalogoId || !posicion(*catalogoId, catalogo))
        return false;
    // Applying a kind of correction this client does not know would change nothing, and the
    // review would report it applied.
    const std::optional<QString> tipo = comoTexto(correccion.value(u"tipo"));
    if (!tipo || !tipoConocido(*tipo))
        return false;
    if (*tipo != u"duplicado")
        return true;
    // An item merged into itself would only be removed from everywhere.
    const std::optional<QString> con = comoTexto(correccion.value(u"con"));
    return con && *con != *catalogoId && posicion(*con, catalogo);
}

void aplicarCorreccion(const QJsonObject &correccion, QList<Renglon> &renglones,
                       QList<QJsonObject> &catalogo)
{
    if (!aplicable(correccion, catalogo))
        return;
    const QString catalogoId = correccion.value(u"catalogoId").toString();
    const QString tipo = correccion.value(u"tipo").toString();
    const qsizetype objetivo = *posicion(catalogoId, catalogo);

    if (tipo == u"categoria") {
        const std::optional<QString> categoria = comoTexto(correccion.value(u"categoria"));
        if (!categoria)
            return;
        catalogo[objetivo].insert(QStringLiteral("categoria"), *categoria);
        recategorizar(catalogoId, *categoria, renglones);
    } else if (tipo == u"nombre") {
        // The scenes keep their words: they are the script's.
        const std::optional<QString> nombre = comoTexto(correccion.value(u"nombre"));
        if (!nombre || nombre->isEmpty())
            return;
        catalogo[objetivo].insert(QStringLiteral("nombre"), *nombre);
    } else if (tipo == u"no_es_elemento") {
        Desglose::borrarDelCatalogo(catalogoId, renglones, catalogo);
    } else if (tipo == u"duplicado") {
        const std::optional<qsizetype> conservado
            = posicion(correccion.value(u"con").toString(), catalogo);
        if (conservado)
            fusionar(objetivo, *conservado, renglones, catalogo);
    }
}

} // namespace DesgloseIa
