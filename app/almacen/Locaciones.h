#pragma once

#include "modelo/Renglon.h"

#include <QGeoCoordinate>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The location helpers every location view shares: the states of a location record and their
// names, the typed reads of records as the service sends them, the breakdown sync operations
// that the service's replies carry, and the summary of the scenes shot at one location.
//
// A location record is a loose record kept exactly as the service sent it; it is tied to one
// catalogue entry of category "Locaciones" ("catalogoId"), and scene headings name the entry of
// their location in their attribute "locacionCatalogoId".
namespace Locaciones {

// The five state keys, in display order.
const QStringList &estados();

// The display name of a state key, in the interface's language. Only the four other states have
// names of their own: any other text ("candidata", the empty text, "Visitada") is "Candidata".
QString nombreEstado(const QString &estado);

// Typed reads of a record's values: a missing key or one of another type is absent, never a
// failure. `entero` takes a JSON number with an integral value that fits 64 bits (12.0 yes,
// 12.5 no); `numero` any finite JSON number.
std::optional<qint64> entero(const QJsonValue &valor);
std::optional<QString> texto(const QJsonValue &valor);
std::optional<double> numero(const QJsonValue &valor);
// A number stored as a JSON number or as a text that is exactly a decimal number with a period
// ("12.5"; not "12,5" nor " 12.5"), as forms and older clients may have written it.
std::optional<double> decimal(const QJsonValue &valor);

// The place a location record or photo holds: "latitud" and "longitud" both JSON numbers making a
// valid coordinate, else none (a text does not count).
std::optional<QGeoCoordinate> punto(const QJsonObject &registro);

// The "id" of a record or photo, which its sub-paths carry. None when it has no integer id: then
// no request may name it, since any number put in its place would address another record.
std::optional<qint64> id(const QJsonObject &registro);
// What a view tells the user instead of sending a request for such a record or photo.
QString avisoSinId();

// Applies the sync operations ("crear", "renombrar", "fusionar"), in order and each to the result
// of the ones before, to the lines and the catalogue. True when at least one changed something.
// An operation without a "catalogoId" text or an "accion" text is skipped, and so is an action
// this code does not know.
bool aplicar(const QList<QJsonObject> &operaciones, QList<Renglon> &renglones,
             QList<QJsonObject> &catalogo);

// The scenes shot at one location.
struct Resumen
{
    // The location's scene headings that are not omitted, in script order.
    QList<Renglon> escenas;
    // Their total length in eighths of a page.
    qint64 octavos = 0;
    // The distinct non-empty shooting dates among them.
    int jornadas = 0;

    bool operator==(const Resumen &) const = default;
};

// The summary of the location whose catalogue entry is `catalogoId` (none: an empty summary).
// `octavos` maps a scene heading's line id to its length; a scene missing from it counts 0.
Resumen resumen(const std::optional<QString> &catalogoId, const QList<Renglon> &renglones,
                const QHash<QString, qint64> &octavos);

} // namespace Locaciones
