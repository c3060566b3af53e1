#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Dates as the home window shows them next to a script.
namespace Fechas {

// How a relative date reads: in numbers ("hace 3 días", the cards) or with the language's
// names for the nearest ones where it has them ("ayer", the rows of recent scripts).
enum class Estilo { numerico, nombrado };

// An internet date-time: date, "T", time to the second and "Z" or an offset. Qt alone would
// also take fractional seconds or a date without a time; those are refused here.
std::optional<QDateTime> leerIso(const QString &texto);

// The date of an internet date-time relative to `ahora` in the language `idioma` ("es" or
// "en"); none without a text or with one that is not in that form.
std::optional<QString> relativa(const std::optional<QString> &texto,
                                Estilo estilo = Estilo::numerico,
                                const QDateTime &ahora = QDateTime::currentDateTimeUtc());
std::optional<QString> relativa(const std::optional<QString> &texto, Estilo estilo,
                                const QDateTime &ahora, const QString &idioma);

// The phrase for a moment `segundos` away from now: negative in the past, positive ahead.
QString frase(qint64 segundos, Estilo estilo, const QString &idioma);

} // namespace Fechas
