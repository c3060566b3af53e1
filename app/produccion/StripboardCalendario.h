#pragma once

#include "Strip.h"
#include "produccion/CalendarioRodaje.h"

#include <QHash>
#include <QSet>

// The rows of the scheduled stripboard, worked out from the shooting calendar: each date with a
// strip lists its strips and banners in shooting order, then its end-of-day line. Pure: nothing
// here writes.
namespace StripboardCalendario {

struct Fila
{
    enum class Tipo { item, fin };
    Tipo tipo = Tipo::item;
    // Set on item rows only.
    std::optional<CalendarioRodaje::Item> item;
    QString fecha;

    // The item's id, or "fin-" and the date for an end-of-day row.
    QString id() const;
};

// The inputs every derived value reads; the window fills it from the session on each redraw.
struct Fuentes
{
    QList<FilaEscena> filas;
    QList<Renglon> renglones;
    QList<QJsonObject> catalogo;
    QHash<QString, QString> colores;
    QJsonObject configuracion;
};

// Every row in display order; `unidad` empty shows all units.
QList<Fila> filasDe(const CalendarioRodaje &calendario, const QList<QJsonObject> &unidades,
                    const QString &unidad);
// The strip an item row shows; none for a banner or a scene the rows do not know.
std::optional<Strip> strip(const CalendarioRodaje::Item &item, const Fuentes &fuentes);
// The text of a date's end-of-day row, with the units' breakdown when all units show.
QString finDeDia(const QString &fecha, const CalendarioRodaje &calendario,
                 const QList<QJsonObject> &unidades, const QString &unidad);
// The same, reading the day's strips from `todos`, the calendar's `todos()` taken once for every
// end-of-day row of a board.
QString finDeDia(const QString &fecha, const QList<CalendarioRodaje::Item> &todos,
                 const CalendarioRodaje &calendario, const QList<QJsonObject> &unidades,
                 const QString &unidad);
// Ids of the rows matching the query, in row order.
QStringList buscar(const QString &busqueda, const QList<Fila> &filas,
                   const CalendarioRodaje &calendario, const Fuentes &fuentes);

// The item ids a dropped text names: split at commas and line breaks, trimmed, each once; ids
// of no item and the drop target itself are left out.
QStringList idsSoltados(const QString &texto, const QSet<QString> &items, const QString &destino);

} // namespace StripboardCalendario
