/*
 * Formats dates and names months and weekdays in one of two fixed locales: United States English
 * when the application's language is "en", Spain's Spanish for any other value. Pattern and locale
 * both follow enIngles, so word order and names agree.
 */
#include "PatronesFecha.h"

#include "calendario/CalendarioRodaje.h"
#include "comun/Idioma.h"

#include <QLocale>
#include <QTimeZone>

namespace PatronesFecha {

namespace {

bool enIngles()
{
    return Idioma::actual() == u"en";
}

QLocale idioma()
{
    return enIngles() ? QLocale(QLocale::English, QLocale::UnitedStates)
                      : QLocale(QLocale::Spanish, QLocale::Spain);
}

} // namespace

QString patron(Plantilla plantilla)
{
    const bool ingles = enIngles();
    switch (plantilla) {
    case Plantilla::corta:
        return ingles ? QStringLiteral("MMM d, yyyy") : QStringLiteral("d MMM yyyy");
    case Plantilla::larga:
        return ingles ? QStringLiteral("dddd, MMMM d, yyyy")
                      : QStringLiteral("dddd, d 'de' MMMM 'de' yyyy");
    case Plantilla::diaLargo:
        return ingles ? QStringLiteral("dddd, MMMM d") : QStringLiteral("dddd, d 'de' MMMM");
    case Plantilla::diaCorto:
        return ingles ? QStringLiteral("MMM d") : QStringLiteral("d MMM");
    }
    return {};
}

std::optional<QString> formatear(const QString &fecha, Plantilla plantilla)
{
    const std::optional<QDateTime> dia = CalendarioRodaje::dia(fecha);
    if (!dia)
        return std::nullopt;
    // The day is written as it stands in UTC, whatever the machine's time zone.
    return idioma().toString(dia->toTimeZone(QTimeZone::utc()), patron(plantilla));
}

// The year is padded to four digits, so 987 is written 0987, and gets no thousands separator.
QString tituloMes(int anio, int mes)
{
    return idioma().standaloneMonthName(mes, QLocale::LongFormat) + QLatin1Char(' ')
        + QStringLiteral("%1").arg(anio, 4, 10, QLatin1Char('0'));
}

// Here 0 is Sunday, which becomes Qt's 7; 1 to 6 mean the same day in both counts.
QString diaSemanaCorto(int dia)
{
    // Qt counts weekdays from Monday (1) to Sunday (7).
    return idioma().dayName(dia == 0 ? 7 : dia, QLocale::ShortFormat);
}

} // namespace PatronesFecha
