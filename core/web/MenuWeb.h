#pragma once

#include "web/Atajo.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One entry of a menu that the service's web app declares. What it is follows from its fields,
// in this order: a separator when `separador` is true, a submenu when `items` is present (even
// empty), a check entry when `marcado` is present, a command otherwise.
struct ElementoMenuWeb
{
    // Handed back to the page when the entry is chosen; an entry without one does nothing.
    std::optional<QString> id;
    std::optional<QString> titulo;
    std::optional<Atajo> atajo;
    // False shows the entry disabled; true or absent leaves it enabled.
    std::optional<bool> activo;
    std::optional<bool> marcado;
    std::optional<QList<ElementoMenuWeb>> items;
    std::optional<bool> separador;

    enum class Forma { separador, submenu, casilla, orden };
    Forma forma() const;
    bool esSeparador() const { return separador.value_or(false); }

    // Defaulted in the source: the entry holds a list of itself, so its comparison can only be
    // made once the type is complete.
    bool operator==(const ElementoMenuWeb &) const;

    // A JSON null counts as absent and unknown keys are ignored. A key of the wrong type throws,
    // except "atajo": a value that is not a shortcut text only leaves the entry without one.
    static ElementoMenuWeb desdeJson(const QJsonValue &valor, const QString &ruta);
};

// One top-level menu of the web app.
struct MenuWeb
{
    QString id;
    QString titulo;
    QList<ElementoMenuWeb> items;

    bool operator==(const MenuWeb &) const = default;

    // "id", "titulo" and "items" are required; a missing one, or an entry that fails, throws.
    static MenuWeb desdeJson(const QJsonValue &valor, const QString &ruta);

    // The page's menus text: a JSON array of menus. Anything wrong anywhere in it (not JSON, not
    // an array, one malformed menu or entry) gives no menus at all, as the bar must never show
    // half of what the page meant.
    static QList<MenuWeb> lista(const QByteArray &texto);
};

// The entries without loose separators: none at the start or the end, and a run of them shrunk
// to one. Entries inside submenus are left as they are.
QList<ElementoMenuWeb> sinSeparadoresSueltos(const QList<ElementoMenuWeb> &items);
