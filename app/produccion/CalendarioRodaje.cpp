/*
 * Turns date texts into UTC midnights and back, and lays a month out as weeks of date texts. Every
 * conversion goes through one Gregorian calendar object. The instant-to-text path and the month
 * grid share one zero-padded formatter, so the same day gives the same text from either and can be
 * matched as a string.
 */
#include "CalendarioRodaje.h"

#include "comun/Numeros.h"

#include <QTimeZone>

#include <limits>

namespace {

QString textoDeFecha(int anio, int mes, int dia)
{
    return QStringLiteral("%1-%2-%3")
        .arg(anio, 4, 10, QLatin1Char('0'))
        .arg(mes, 2, 10, QLatin1Char('0'))
        .arg(dia, 2, 10, QLatin1Char('0'));
}

bool cabeEnInt(std::int64_t valor)
{
    return valor >= std::numeric_limits<int>::min() && valor <= std::numeric_limits<int>::max();
}

} // namespace

const QCalendar &CalendarioRodaje::calendario()
{
    static const QCalendar gregoriano(QCalendar::System::Gregorian);
    return gregoriano;
}

std::optional<QDateTime> CalendarioRodaje::dia(QStringView texto)
{
    QList<std::int64_t> numeros;
    for (QStringView pieza : texto.split(u'-', Qt::SkipEmptyParts)) {
        if (const std::optional<std::int64_t> numero = Numeros::entero(pieza))
            numeros.append(*numero);
    }
    // The range check must come before the cast to int: a year of 4294967297 would otherwise
    // narrow to 1 and pass as valid.
    if (numeros.size() != 3 || !cabeEnInt(numeros.at(0)))
        return std::nullopt;
    const QDate enero(int(numeros.at(0)), 1, 1, calendario());
    if (!enero.isValid())
        return std::nullopt;
    // Month and day past their range carry over, as the calendar adds them.
    const std::int64_t meses = numeros.at(1) - 1;
    const std::int64_t dias = numeros.at(2) - 1;
    if (!cabeEnInt(meses))
        return std::nullopt;
    // Months go first, from day 1, so no short month clamps the day. "2024-02-30" adds 1 month and
    // 29 days to 1 January and lands on 2024-03-01.
    const QDate fecha = enero.addMonths(int(meses), calendario()).addDays(dias);
    if (!fecha.isValid())
        return std::nullopt;
    return QDateTime(fecha, QTime(0, 0), QTimeZone::utc());
}

QString CalendarioRodaje::texto(const QDateTime &instante)
{
    const QDate fecha = instante.toTimeZone(QTimeZone::utc()).date();
    const QCalendar::YearMonthDay partes = calendario().partsFromDate(fecha);
    return textoDeFecha(partes.year, partes.month, partes.day);
}

QList<CalendarioRodaje::Semana> CalendarioRodaje::semanas(int anio, int mes)
{
    const QDate primero(anio, mes, 1, calendario());
    if (!primero.isValid())
        return {};
    // Qt counts Monday as 1 and Sunday as 7; the grid starts on Sunday.
    const int antes = calendario().dayOfWeek(primero) % 7;
    const int dias = calendario().daysInMonth(mes, anio);
    QList<std::optional<QString>> celdas(antes);
    for (int dia = 1; dia <= dias; ++dia)
        celdas.append(textoDeFecha(anio, mes, dia));
    // Padding to a multiple of seven is what lets the loop below read seven cells per week without
    // running past the end.
    while (celdas.size() % 7 != 0)
        celdas.append(std::nullopt);
    QList<Semana> resultado;
    for (qsizetype i = 0; i < celdas.size(); i += 7) {
        Semana semana;
        for (qsizetype j = 0; j < 7; ++j)
            semana[size_t(j)] = celdas.at(i + j);
        resultado.append(semana);
    }
    return resultado;
}
