#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class CalendarioRodaje;

// The day-out-of-days chart: for one row group (the cast, a breakdown category, the sets or the
// shooting units) a code on every day of the shoot for each member, and each member's totals.
// Everything is computed on demand from the shooting calendar and the breakdown catalogue;
// nothing is cached or stored here. Manual marks live in the script configuration under
// "day_out_of_days_extras": group title → row id → date → mark key.
namespace DayOutOfDays {

struct Abreviatura
{
    QString clave; // the key a code is stored and looked up under
    QString valor; // the default code
    QString titulo; // the label shown for it
};

// A mark a user may put on a free day.
struct Extra
{
    QString clave;
    // Untranslated: shown through `titulo`.
    const char *titulo;
};

// A row group: its title (also the key of its manual marks) and the breakdown categories whose
// catalogue items form its rows; "Set" and "Unidades" have none and are built by their own rules.
struct Categoria
{
    // Untranslated: shown through `titulo`, stored and compared as it is.
    const char *etiqueta;
    QStringList categorias;
};

struct Celda
{
    QString codigo; // empty when the day has nothing
    bool editable = false;

    bool operator==(const Celda &) const = default;
};

// One calendar day of the chart, from the first to the last day with strips.
struct Columna
{
    QString fecha; // "yyyy-MM-dd"
    QString mesDia; // "MM/dd"
    std::optional<int> numeroDia; // the shooting-day number, none on a day without strips
    bool sinRodaje = false;
    // A special day other than travel, or a weekly day off.
    bool descanso = false;
};

// One member of a group.
struct Fila
{
    QString idVisible;
    // The catalogue item's id, "set:" + name or "unidad:" + id; marks are stored under it.
    QString idInterno;
    QString nombre;
    QList<Celda> celdas; // one per column
    int diasTrabajo = 0;
    int hold = 0;
    int viaje = 0;
    int festivos = 0;
    QString inicio;
    QString fin;

    // What the chart and the exports show as the grand total.
    int total() const { return diasTrabajo + hold + viaje + festivos; }
};

// The nine codes, in the chart's order.
const QList<Abreviatura> &abreviaturas();
// The five manual marks, in menu order.
const QList<Extra> &extrasManuales();
// The twenty row groups, in the order windows list them.
const QList<Categoria> &categorias();
// A group or mark title as the user reads it.
QString titulo(const char *texto);
QString titulo(const QString &texto);

// A date's short weekday name in the application's language, on the UTC calendar; empty when
// the text is no date.
QString diaSemana(const QString &fecha);

// Every code's text for a script configuration: the override under
// "day_out_of_days_abreviaturas" when that is a map of texts and the entry is not empty,
// otherwise the default.
QMap<QString, QString> siglas(const QJsonObject &configuracion);
// A name in title case: lower-cased, then the first character after each space upper-cased.
// Runs of spaces, and spaces at either end, stay where they were.
QString nombrePropio(const QString &nombre);

// Every day from the first to the last date with strips; none when nothing is scheduled.
QList<Columna> columnas(const CalendarioRodaje &cal);
// The rows of a group; with a unit, only that unit's strips count (except for "Unidades", which
// always covers every unit). No rows without columns, or for a title no group has.
QList<Fila> filas(const QString &etiqueta, const CalendarioRodaje &cal,
                  const QList<QJsonObject> &catalogo, const std::optional<QString> &unidad);
// The value of "day_out_of_days_extras" with one mark set (`tipo` given) or removed; emptied
// levels are dropped, every other entry is kept.
QJsonObject conExtra(QJsonObject extras, const QString &etiqueta, const QString &id,
                     const QString &fecha, const std::optional<QString> &tipo);

// The chart as CSV text: a header record, one record per row, LF after every record, no byte
// order mark. Each field is written as the report tables write theirs.
QString csv(const QList<Fila> &filas, const QList<Columna> &columnas);
} // namespace DayOutOfDays
