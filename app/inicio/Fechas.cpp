/*
 * Turns an internet date-time into a Spanish or English phrase relative to a given moment.
 * `relativa` parses the text with `leerIso` and takes the signed seconds from now to that date;
 * `frase` words them once `medir` has picked unit and amount.
 */
#include "Fechas.h"

#include "comun/Idioma.h"

#include <QRegularExpression>

#include <cstdlib>

namespace Fechas {

namespace {

// The values index the four phrase tables below, so a unit added or moved here needs the same
// change in each of them.
enum Unidad { segundo, minuto, hora, dia, semana, mes, ano };

struct Nombres
{
    const char *uno;
    const char *varios;
};

// Qt has no relative date formatter: these are the phrases of the two languages the
// application speaks, with full unit names.
constexpr Nombres unidadesEs[] = {
    {"segundo", "segundos"}, {"minuto", "minutos"}, {"hora", "horas"}, {"día", "días"},
    {"semana", "semanas"},   {"mes", "meses"},      {"año", "años"},
};
constexpr Nombres unidadesEn[] = {
    {"second", "seconds"}, {"minute", "minutes"}, {"hour", "hours"}, {"day", "days"},
    {"week", "weeks"},     {"month", "months"},   {"year", "years"},
};

// The names of the nearest moments, one step back and one ahead; none where the language has
// no name of its own.
struct Nombrados
{
    // `frase` tests only this pointer before using either, so both must be set or both null.
    const char *atras;
    const char *adelante;
};
constexpr Nombrados nombradosEs[] = {
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"ayer", "mañana"},
    {"la semana pasada", "la próxima semana"},
    {"el mes pasado", "el próximo mes"},
    {"el año pasado", "el próximo año"},
};
constexpr Nombrados nombradosEn[] = {
    {nullptr, nullptr},         {nullptr, nullptr},         {nullptr, nullptr},
    {"yesterday", "tomorrow"},  {"last week", "next week"}, {"last month", "next month"},
    {"last year", "next year"},
};

constexpr qint64 minutoS = 60;
constexpr qint64 horaS = 60 * minutoS;
constexpr qint64 diaS = 24 * horaS;

// The largest unit that fits, and how many of it.
std::pair<Unidad, qint64> medir(qint64 segundos)
{
    // Expects a count that is not negative. Divisions drop the remainder: 7199 seconds are 1 hour.
    if (segundos < minutoS)
        return {segundo, segundos};
    if (segundos < horaS)
        return {minuto, segundos / minutoS};
    if (segundos < diaS)
        return {hora, segundos / horaS};
    const qint64 dias = segundos / diaS;
    if (dias < 7)
        return {dia, dias};
    // Months count as 30 days and years as 365, whatever the calendar says: 29 days give 4 weeks,
    // 30 give 1 month and 364 give 12 months.
    if (dias < 30)
        return {semana, dias / 7};
    if (dias < 365)
        return {mes, dias / 30};
    return {ano, dias / 365};
}

} // namespace

std::optional<QDateTime> leerIso(const QString &texto)
{
    static const QRegularExpression forma(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2})$)"));
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    const QDateTime fecha = QDateTime::fromString(texto, Qt::ISODate);
    // The pattern checks only the shape; a month 13 passes it and is refused here.
    if (!fecha.isValid())
        return std::nullopt;
    return fecha;
}

QString frase(qint64 segundos, Estilo estilo, const QString &idioma)
{
    // Any language other than "en" gets Spanish.
    const bool ingles = idioma == u"en";
    const bool pasado = segundos < 0;
    const auto [unidad, cantidad] = medir(std::llabs(segundos));

    if (estilo == Estilo::nombrado) {
        if (cantidad == 0 && unidad == segundo)
            return ingles ? QStringLiteral("now") : QStringLiteral("ahora");
        // The tables name only a distance of one, so the Spanish words for two days are handled
        // before them.
        if (!ingles && unidad == dia && cantidad == 2)
            return pasado ? QStringLiteral("anteayer") : QStringLiteral("pasado mañana");
        const Nombrados &nombre = (ingles ? nombradosEn : nombradosEs)[unidad];
        // With -100000 seconds `medir` gives 1 day, which reads "ayer" or "yesterday"; the numeric
        // style skips this and says "hace 1 día".
        if (cantidad == 1 && nombre.atras)
            return QString::fromUtf8(pasado ? nombre.atras : nombre.adelante);
    }

    const Nombres &nombres = (ingles ? unidadesEn : unidadesEs)[unidad];
    // The singular is for exactly 1, so zero takes the plural.
    const QString numero = QString::number(cantidad) + u' '
        + QString::fromUtf8(cantidad == 1 ? nombres.uno : nombres.varios);
    if (ingles)
        return pasado ? numero + QStringLiteral(" ago") : QStringLiteral("in ") + numero;
    return pasado ? QStringLiteral("hace ") + numero : QStringLiteral("dentro de ") + numero;
}

std::optional<QString> relativa(const std::optional<QString> &texto, Estilo estilo,
                                const QDateTime &ahora, const QString &idioma)
{
    if (!texto)
        return std::nullopt;
    const std::optional<QDateTime> fecha = leerIso(*texto);
    if (!fecha)
        return std::nullopt;
    // Instants are compared, so the offset counts: "12:00:00+02:00" seen at 11:00 UTC the same day
    // gives -3600, "hace 1 hora".
    return frase(ahora.secsTo(*fecha), estilo, idioma);
}

std::optional<QString> relativa(const std::optional<QString> &texto, Estilo estilo,
                                const QDateTime &ahora)
{
    // The language is read on each call, so a phrase already returned keeps the one it was made
    // in.
    return relativa(texto, estilo, ahora, Idioma::actual());
}

} // namespace Fechas
