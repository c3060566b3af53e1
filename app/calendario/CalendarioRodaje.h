#pragma once

#include "modelo/Renglon.h"

#include <QCalendar>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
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

    // The calendar value: the strips of one script built from its lines and configuration, and
    // the reads of them that scheduling uses.

    enum class Tipo { escena, duplicado, banner };

    struct Grupo
    {
        QString id;
        QString nombre;
        QString color;
    };

    // One strip: a scene (or a group of scenes on its first member), a duplicate or a banner.
    struct Item
    {
        QString id;
        Tipo tipo = Tipo::escena;
        std::optional<QString> escenaId;
        std::optional<QString> fecha;
        qint64 orden = 0;
        bool archivado = false;
        QString sufijo;
        QStringList miembros;
        std::optional<Grupo> grupo;

        // Identity and place only: kind, scene, suffix, members and group take no part.
        friend bool operator==(const Item &a, const Item &b)
        {
            return a.id == b.id && a.fecha == b.fecha && a.orden == b.orden
                && a.archivado == b.archivado;
        }
    };

    CalendarioRodaje(QList<Renglon> renglones, QJsonObject configuracion,
                     QHash<QString, qint64> octavos);

    QList<Renglon> renglones;
    QList<QJsonObject> banners;
    QList<QJsonObject> duplicados;
    QList<QJsonObject> grupos;
    QJsonObject configuracion;
    QHash<QString, qint64> octavos;

    // Every strip, archived ones included: scenes in script order, then duplicates, then
    // banners, each in stored order.
    QList<Item> todos() const;
    // The strips of one date (none: the unscheduled column) that are not archived, in day order.
    QList<Item> items(const std::optional<QString> &fecha) const;
    // The shooting unit id of a scene or duplicate strip; with no units given, the script's.
    QString unidadDe(const Item &item, const QList<QJsonObject> &unidades) const;
    // Pinned: any member line of a scene strip, or a duplicate's own record.
    bool fijado(const Item &item) const;
    // The day's type ("libre", "viaje", "feriado", another stored text, or "semana" for a
    // weekly day off); nothing for a working day.
    std::optional<QString> tipoDia(const QString &fecha) const;
    QList<qint64> diasLibresSemana() const;
    // The working minutes of one shooting day, after its meal breaks.
    qint64 capacidadJornada() const;

    // 0 for Sunday to 6 for Saturday; nothing when the text is no date.
    static std::optional<int> diaDeLaSemana(QStringView texto);
    // Minutes of a time text "h:mm"; anything but two pieces around one colon reads 0.
    static qint64 minutos(const std::optional<QString> &texto);
    static QString tiempo(qint64 minutos);
    static bool esComida(const QJsonObject &banner);

    // The lenient readers of stored calendar values.
    static std::optional<QString> fechaDe(const QJsonValue &valor);
    static qint64 entero(const QJsonValue &valor);
    static bool bandera(const QJsonValue &valor);
    // The first record with a text "id" equal to `id`.
    static std::optional<QJsonObject> registro(const QList<QJsonObject> &lista, const QString &id);

private:
    const Renglon *renglon(const QString &id) const;
    QHash<QString, QStringList> miembrosPorGrupo() const;
    std::optional<QJsonObject> grupoDe(const QString &escenaId) const;
};
