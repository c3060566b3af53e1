/*
 * Decodes the page's menus text into typed menus and tidies separators. `MenuWeb::lista` walks the
 * top array, `MenuWeb::desdeJson` reads one menu, and `ElementoMenuWeb::desdeJson` reads its
 * entries, passing itself as the decoder for nested ones. Failures travel up as exceptions until
 * `lista` turns them into an empty result.
 */
#include "MenuWeb.h"

#include "servicio/DecodificacionEstricta.h"

#include <QJsonArray>

ElementoMenuWeb ElementoMenuWeb::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    ElementoMenuWeb elemento;
    elemento.id = campos.textoOpcional(u"id");
    elemento.titulo = campos.textoOpcional(u"titulo");
    try {
        elemento.atajo = campos.registroOpcional(u"atajo", &Atajo::desdeJson);
    } catch (const ErrorDatosCorruptos &) {
        // The entry stays, without a shortcut.
    }
    elemento.activo = campos.booleanoOpcional(u"activo");
    elemento.marcado = campos.booleanoOpcional(u"marcado");
    elemento.items = campos.listaOpcional(u"items", &ElementoMenuWeb::desdeJson);
    elemento.separador = campos.booleanoOpcional(u"separador");
    return elemento;
}

bool ElementoMenuWeb::operator==(const ElementoMenuWeb &) const = default;

ElementoMenuWeb::Forma ElementoMenuWeb::forma() const
{
    if (esSeparador())
        return Forma::separador;
    if (items)
        return Forma::submenu;
    // Presence is tested, not the value: a `marcado` of false still makes a check entry.
    if (marcado)
        return Forma::casilla;
    return Forma::orden;
}

MenuWeb MenuWeb::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    return {campos.texto(u"id"), campos.texto(u"titulo"),
            campos.lista(u"items", &ElementoMenuWeb::desdeJson)};
}

QList<MenuWeb> MenuWeb::lista(const QByteArray &texto)
{
    try {
        const QJsonValue json = DecodificacionEstricta::json(texto);
        if (!json.isArray())
            return {};
        const QJsonArray menus = json.toArray();
        QList<MenuWeb> resultado;
        resultado.reserve(menus.size());
        // The index becomes the start of the error path, so the third menu is read at "[2]".
        for (qsizetype i = 0; i < menus.size(); ++i)
            resultado.append(desdeJson(menus.at(i), u'[' + QString::number(i) + u']'));
        return resultado;
    } catch (const Error &) {
        return {};
    }
}

QList<ElementoMenuWeb> sinSeparadoresSueltos(const QList<ElementoMenuWeb> &items)
{
    QList<ElementoMenuWeb> limpios;
    for (const ElementoMenuWeb &elemento : items) {
        // Looks at the last kept entry, so separator, A, separator, separator, B, separator
        // becomes A, separator, B, separator here.
        if (elemento.esSeparador() && (limpios.isEmpty() || limpios.last().esSeparador()))
            continue;
        limpios.append(elemento);
    }
    // One removal is enough, since the loop never keeps two separators in a row.
    if (!limpios.isEmpty() && limpios.last().esSeparador())
        limpios.removeLast();
    return limpios;
}
