#pragma once

#include "sesion/MarcaRevision.h"

#include "modelo/Renglon.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Revision colours and what changed since a revision set began.
namespace RevisionGuion {

// The revision colours by the name the service stores, each with its page tint, in the order
// the sets follow one another ("blanco" first, which no set is offered in).
const QList<std::pair<QString, QString>> &colores();

// The page tint of a colour name; none for a name the table does not hold.
std::optional<QColor> tinte(const QString &nombre);

// One changed span of a current line, in UTF-16 units of its text. "cambio": text changed,
// inserted or removed within the range; "borrado": base lines right before this one were deleted
// (always 0 to 0); "final": the last base lines were deleted (the end of the line's text).
struct Tramo
{
    QString id;
    int inicio = 0;
    int fin = 0;
    QString tipo;

    bool operator==(const Tramo &) const = default;
};

// The range of the current text that differs from the base text, by common prefix and suffix
// of code points; none when the texts are canonically equivalent.
std::optional<std::pair<int, int>> tramoCambiado(const QString &base, const QString &actual);

// The changed spans of the current lines against the base snapshot ("id", "tipo", "texto" per
// line), in the order of the lines and, within one line, "cambio", "borrado", "final".
QList<Tramo> tramos(const QList<QJsonObject> &base, const QList<Renglon> &actuales);

} // namespace RevisionGuion
