#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The date forms the reports and the calendar show, in the interface language. Qt derives no
// pattern from a template of fields, so each template's pattern is written out here per
// language. Dates are "yyyy-MM-dd" texts read as midnight at UTC.
namespace PatronesFecha {

enum class Plantilla {
    // "d MMM yyyy"
    corta,
    // "EEEE d MMMM yyyy"
    larga,
    // "EEEE d MMMM": weekday, day and month name
    diaLargo,
    // "d MMM"
    diaCorto,
};

// The Qt pattern of a template in the current interface language.
QString patron(Plantilla plantilla);

// The locale that writes dates in the current interface language.
QLocale localeInterfaz();

// The date in that pattern, as the locale writes it (not capitalised); nothing when the text is
// no date.
std::optional<QString> formatear(const QString &fecha, Plantilla plantilla);

// The month's name as it stands alone, a blank and the year ("marzo 2025"); not capitalised.
QString tituloMes(int anio, int mes);

// The short name of a weekday, 0 being Sunday, in the interface language.
QString diaSemanaCorto(int dia);
// Its one-letter symbol, as a month grid heads its columns.
QString diaSemanaInicial(int dia);

} // namespace PatronesFecha
