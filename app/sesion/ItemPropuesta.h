#pragma once

#include "modelo/Renglon.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One proposal of the script as the notes panel and the page canvas list it: a line's own
// "propuesta", or one entry of the "propuestasNuevas" of the line a proposed new line follows.
struct ItemPropuesta
{
    // The line that holds the proposal.
    QString elementoId;
    // The entry's id for a proposed new line; none for the line's own proposal and for an entry
    // without a text id.
    std::optional<QString> propuestaId;
    // The "propuesta" record, or the entry.
    QJsonObject propuesta;
    // The line's text for its own proposal; empty for a proposed new line.
    QString original;
    // An entry of "propuestasNuevas".
    bool nueva = false;

    bool operator==(const ItemPropuesta &) const = default;

    // Every proposal of the lines, in order; a line's own proposal comes before its proposed new
    // lines. Values of the wrong type count as absent.
    static QList<ItemPropuesta> lista(const QList<Renglon> &renglones);

    // "Agregar: «…»", "Borrar: «…»" or "Cambiar «…» por «…»", each text cut at 60 characters as
    // the reader counts them, followed by "…".
    QString descripcion() const;

    // Whether accepting or rejecting can name it: an entry without an id of its own cannot be told
    // from the line's own proposal, so nothing resolves it.
    bool resoluble() const { return !nueva || propuestaId.has_value(); }

    // The key of its card on the canvas: "propuesta:" and its id (nothing after the colon for the
    // line's own proposal).
    QString clave() const;
    static const QString prefijoClave;
};
