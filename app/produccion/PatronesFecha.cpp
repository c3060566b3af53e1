/*
 * Writes dates, month titles and weekday names in the interface language by pairing a Qt locale
 * with a pattern for it. Only `formatear` checks its input and can return nothing; the month and
 * weekday functions pass their numbers to the locale.
 */
#include "PatronesFecha.h"

#include "comun/Idioma.h"
#include "produccion/CalendarioRodaje.h"

#include <QLocale>
#include <QTimeZone>

namespace PatronesFecha {

namespace {

bool enIngles()
{
    // Any language code but "en" gets the Spanish forms.
    return Idioma::actual() == u"en";
}

QLocale idioma(bool ingles)
{
    return ingles ? QLocale(QLocale::English, QLocale::UnitedStates)
                  : QLocale(QLocale::Spanish, QLocale::Spain);
}

QLocale idioma()
{
    return idioma(enIngles());
}

QString patron(Plantilla plantilla, bool ingles)
{
    // The quotes keep 'de' literal; a bare d would be read as the day field.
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

} // namespace

QString patron(Plantilla plantilla)
{
    return patron(plantilla, enIngles());
}

QLocale localeInterfaz()
{
    return idioma();
}

std::optional<QString> formatear(const QString &fecha, Plantilla plantilla)
{
    const std::optional<QDateTime> dia = CalendarioRodaje::dia(fecha);
    if (!dia)
        return std::nullopt;
    // The language is read once: reading it goes through the settings file.
    const bool ingles = enIngles();
    // The value must be in UTC when written: in a zone behind UTC, its midnight falls on the
    // previous date.
    return idioma(ingles).toString(dia->toTimeZone(QTimeZone::utc()), patron(plantilla, ingles));
}

QString tituloMes(int anio, int mes)
{
    // The year is padded to four digits without a group separator: 987 gives "0987".
    return idioma().standaloneMonthName(mes, QLocale::LongFormat) + QLatin1Char(' ')
        + QStringLiteral("%1").arg(anio, 4, 10, QLatin1Char('0'));
}

QString diaSemanaCorto(int dia)
{
    // Qt counts weekdays from Monday (1) to Sunday (7).
    return idioma().dayName(dia == 0 ? 7 : dia, QLocale::ShortFormat);
}

QString diaSemanaInicial(int dia)
{
    // Sunday's 0 becomes Qt's 7, as in `diaSemanaCorto`.
    return idioma().dayName(dia == 0 ? 7 : dia, QLocale::NarrowFormat);
}

} // namespace PatronesFecha
