#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The shooting calendar's rules for dates. A date is a text "yyyy-MM-dd"; as an instant it is
// midnight at UTC of that day, so no local time zone or daylight-saving change ever moves it.
// This version has the date rules that the calendar settings use.
class CalendarioRodaje
{
public:
    // One row of a month grid, Sunday first; nothing outside the month.
    using Semana = std::array<std::optional<QString>, 7>;

    CalendarioRodaje() = delete;

    // The Gregorian calendar every conversion uses, always at UTC.
    static const QCalendar &calendario();
    // The day a date text names, at midnight UTC: the text split at "-" (empty pieces dropped),
    // the pieces that read as whole numbers kept; exactly three give year, month and day, and a
    // month or day beyond its range rolls over into the next. Anything else gives nothing.
    static std::optional<QDateTime> dia(QStringView texto);
    // The date text of an instant's day at UTC.
    static QString texto(const QDateTime &instante);
    // The month's grid: empty entries before the first day, the date text of every day, empty
    // entries to fill the last week. Nothing when the first day cannot be formed.
    static QList<Semana> semanas(int anio, int mes);
};
