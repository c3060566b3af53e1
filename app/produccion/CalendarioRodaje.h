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
#include <functional>
#include <optional>

// The shooting calendar of one script: a plain value built on demand from the session's lines,
// the script configuration and the eighths of each scene, changed in memory by the calendar's
// operations and handed back to the session as one calendar change
// (`ControlEditor::cambiarCalendario`). It keeps nothing between builds.
//
// Its rules for dates: a date is a text "yyyy-MM-dd"; as an instant it is midnight at UTC of that
// day, so no local time zone or daylight-saving change ever moves it.
//
// Scene groups (CalendarioGrupos.cpp): a group is a record of "grupos_escenas"; a scene belongs
// to it when its heading line carries the record's id under "grupoEscenas". Membership is
// always derived from the lines, never stored as a list.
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

        // The strip's number: its scenes' numbers joined by " · ", then the suffix.
        QString numero(const QHash<QString, QString> &numeros) const;
    };

    // A strip's time and whether any part of it is an estimate.
    struct Tiempo
    {
        qint64 minutos = 0;
        bool estimado = false;

        bool operator==(const Tiempo &) const = default;
    };

    // The date an edit gives a strip: left as it is, taken away (unscheduled) or a date text.
    class CambioFecha
    {
    public:
        static CambioFecha igual() { return CambioFecha(false, std::nullopt); }
        static CambioFecha quitar() { return CambioFecha(true, std::nullopt); }
        static CambioFecha en(const QString &fecha) { return CambioFecha(true, fecha); }
        // The unscheduled column is no date, so moving there takes the date away.
        static CambioFecha hacia(const std::optional<QString> &fecha)
        {
            return CambioFecha(true, fecha);
        }

        bool cambia() const { return m_cambia; }
        const std::optional<QString> &fecha() const { return m_fecha; }

    private:
        CambioFecha(bool cambia, std::optional<QString> fecha)
            : m_cambia(cambia)
            , m_fecha(std::move(fecha))
        { }

        bool m_cambia;
        std::optional<QString> m_fecha;
    };

    // The palette of new groups, in the order they are handed out.
    static const QStringList coloresGrupos;

    CalendarioRodaje(QList<Renglon> renglones, QJsonObject configuracion,
                     QHash<QString, qint64> octavos);

    // Every line of the script, in order; the operations change them in place.
    QList<Renglon> renglones;
    QList<QJsonObject> banners;
    QList<QJsonObject> duplicados;
    // The records of the three arrays as read: elements that are no record are left out, so one
    // stray value neither hides the others nor gets them written away by the next change.
    QList<QJsonObject> grupos;
    // The configuration the value was built from; never changed, it is what the changes are
    // compared against.
    QJsonObject configuracion;
    QHash<QString, qint64> octavos;

    // The configuration arrays this value changed, each under its key, to be saved whole.
    QJsonObject cambiosConfiguracion() const;

    // Every strip, archived ones included: scenes in script order, then duplicates, then
    // banners, each in stored order.
    QList<Item> todos() const;
    // The strips of one date (none: the unscheduled column) that are not archived, in day order.
    QList<Item> items(const std::optional<QString> &fecha) const;
    // The same, picked from a list `todos` gave, for callers that walk many dates.
    static QList<Item> delDia(const QList<Item> &todos, const std::optional<QString> &fecha);
    // The shooting unit id of a scene or duplicate strip; with no units given, the script's.
    QString unidadDe(const Item &item, const QList<QJsonObject> &unidades) const;
    // Pinned: any member line of a scene strip, or a duplicate's own record.
    bool fijado(const Item &item) const;
    // The positions in `renglones` of the heading lines of a strip's members, in member order.
    QList<qsizetype> indicesDeMiembros(const QString &id) const;
    // The day's type ("libre", "viaje", "feriado", another stored text, or "semana" for a
    // weekly day off); nothing for a working day.
    std::optional<QString> tipoDia(const QString &fecha) const;
    // Whether strips may be placed on a date; the unscheduled column always takes them.
    bool puedeAgendar(const std::optional<QString> &fecha) const;
    QList<qint64> diasLibresSemana() const;
    // The working minutes of one shooting day, after its meal breaks. A workday that is no
    // finite number of hours, or whose minutes do not fit 32 bits, counts as 12 hours.
    qint64 capacidadJornada() const;

    // Day reads (CalendarioRodajeDias.cpp).
    // The dates holding a scene or duplicate strip that is not archived, ascending; banners make
    // no date count.
    QStringList fechasConStrips() const;
    // The shooting day number of a date: the days strips may be placed on (no day off or travel
    // day) from the first shooting day to the date, counted from 1. Nothing without a first
    // shooting day, before it, for a date that takes no strips, or when either text is no date.
    std::optional<qint64> numeroDeDia(const QString &fecha) const;
    // The minutes of a date as written: banners' "tiempoEstimado" (meals included) and the
    // "tiempoRodaje" of each scene; no estimate is made. With a unit, only that unit's scene
    // strips count, while banners always do.
    qint64 horasDeDia(const QString &fecha, const std::optional<QString> &unidad,
                      const QList<QJsonObject> &unidades) const;
    // The eighths of a date's scene and duplicate strips, of one unit when given.
    qint64 octavosDeDia(const QString &fecha, const std::optional<QString> &unidad,
                        const QList<QJsonObject> &unidades) const;
    // The same three figures from a day's strips as `delDia` picks them, for callers that walk
    // many dates over one `todos`.
    qint64 horasDeDia(const QList<Item> &delDia, const std::optional<QString> &unidad,
                      const QList<QJsonObject> &unidades) const;
    qint64 octavosDeDia(const QList<Item> &delDia, const std::optional<QString> &unidad,
                        const QList<QJsonObject> &unidades) const;
    // A scene's shooting time as written, or estimated from its eighths when none is.
    Tiempo tiempoDeEscena(const QString &escenaId) const;
    Tiempo tiempoDe(const Item &item) const;
    // The working time a date's strips take, meal banners left out.
    Tiempo tiempoDeDia(const QString &fecha) const;
    Tiempo tiempoDeDia(const QList<Item> &delDia) const;

    // Edits (CalendarioRodajeEdiciones.cpp). An id that matches nothing changes nothing.
    // One strip's date, order and archive flag; a scene's change reaches every group member.
    void poner(const QString &id, const CambioFecha &fecha, std::optional<qint64> orden = {},
               std::optional<bool> archivado = {});
    // Places strips on a date (none: the unscheduled column) before `antesDe`, or at the end,
    // and renumbers that date; the list they left keeps its gaps.
    void mover(const QStringList &ids, const std::optional<QString> &a,
               const std::optional<QString> &antesDe = {});
    void desplazar(const QString &id, qint64 paso);
    // The new duplicate's id; none for a banner, a grouped strip or a scene out of suffixes.
    std::optional<QString> duplicar(const QString &id);
    void archivar(const QStringList &ids);
    void alternarFijado(const QStringList &ids);
    void asignarUnidad(const QString &id, const QString &unidad,
                       const QList<QJsonObject> &unidades);
    // Removes banners and duplicates, never scenes; whether any record went.
    bool borrar(const QStringList &ids);
    void guardarBanner(const QJsonObject &banner);
    void duplicarBanner(const QString &id);
    // Sorts the unscheduled column's scenes and duplicates by a key, the way a file manager
    // sorts names, and puts its banners after them.
    using ClaveOrden = std::function<QString(const Item &)>;
    void ordenarPorAsignar(const ClaveOrden &clave);

    // 0 for Sunday to 6 for Saturday; nothing when the text is no date.
    static std::optional<int> diaDeLaSemana(QStringView texto);
    // Minutes of a time text "h:mm"; anything but two pieces around one colon reads 0.
    static qint64 minutos(const std::optional<QString> &texto);
    static QString tiempo(qint64 minutos);
    // The stored "h:mm" of an hours and a minutes field; nothing when both are empty. Hours that
    // are negative or no 64-bit whole number count as 0; minutes are held to 0 through 59.
    static std::optional<QString> tiempoGuardado(const QString &horas, const QString &minutos);
    static bool esComida(const QJsonObject &banner);

    // The lenient readers of stored calendar values.
    static std::optional<QString> fechaDe(const QJsonValue &valor);
    static qint64 entero(const QJsonValue &valor);
    static bool bandera(const QJsonValue &valor);
    // The first record with a text "id" equal to `id`.
    static std::optional<QJsonObject> registro(const QList<QJsonObject> &lista, const QString &id);
    // The same first record of `banners` or `duplicados`, found through an index by id that is
    // kept while the list stays the one it was built for; nothing when no record has that id.
    const QJsonObject *banner(const QString &id) const;
    const QJsonObject *duplicado(const QString &id) const;
    // The first line with that id, found the same way.
    const Renglon *renglon(const QString &id) const;

    // Group queries.
    struct Encabezado
    {
        QString locacion;
        QString tiempo;

        bool operator==(const Encabezado &) const = default;
    };
    // Location and time of day of a heading, upper-cased, as the scene index reads headings.
    static Encabezado encabezado(const QString &texto);
    // "NOCHE", "TARDE", "DÍA" or "OTRO" for an upper-cased time of day.
    static QString momento(const QString &tiempo);
    std::optional<QJsonObject> grupoDe(const QString &escenaId) const;
    QStringList miembros(const QString &escenaId) const;
    // Group id to its members in script order, only groups of two or more.
    QHash<QString, QStringList> miembrosPorGrupo() const;
    // Why `escena` cannot share a group with `referencia`; nothing when it can.
    static std::optional<QString> motivoIncompatible(const Renglon &referencia,
                                                     const Renglon &escena, const QString &numero);

    // Group changes; a text is a refusal to show, and then nothing changed.
    std::optional<QString> agrupar(const QStringList &ids, const QHash<QString, QString> &numeros);
    std::optional<QString> editarGrupo(const std::optional<QString> &grupo,
                                       const QStringList &escenas,
                                       const QHash<QString, QString> &numeros);
    void cambiarGrupo(const QString &grupo, const std::optional<QString> &nombre,
                      const std::optional<QString> &color);
    void separar(const QString &escenaId);
    void desagrupar(const QString &grupo);
    void sincronizarProgramacion(const QString &grupo);

private:
    friend class tst_CalendarioRodajeEdiciones;

    std::optional<Item> strip(const QString &id) const;
    QStringList idsDelDia(const std::optional<QString> &fecha) const;
    void renumerar(const QStringList &ids);
    QJsonObject nuevoGrupo(const Renglon &primera) const;
    QString nuevoIdGrupo() const;
    std::optional<QString> revisarCompatibles(const QList<qsizetype> &indices,
                                              const QHash<QString, QString> &numeros) const;

    // The arrays as they were read, so an untouched array is never written back.
    QList<QJsonObject> bannersLeidos_;
    QList<QJsonObject> duplicadosLeidos_;
    QList<QJsonObject> gruposLeidos_;
    // Where new group ids come from: random, unless a test needs them to repeat.
    std::function<QString()> m_azarGrupo;
    // Where each line id first stands, for `renglon`; built for the lines as they were then.
    mutable QHash<QString, qsizetype> m_indiceRenglones;
    mutable const Renglon *m_indiceDatos = nullptr;
    mutable qsizetype m_indiceTamano = -1;
    // Where each banner and duplicate id first stands, kept the same way.
    struct IndiceRegistros
    {
        QHash<QString, qsizetype> posiciones;
        const QJsonObject *datos = nullptr;
        qsizetype tamano = -1;
    };
    qsizetype posicion(const QList<QJsonObject> &lista, IndiceRegistros &indice,
                       const QString &id) const;
    mutable IndiceRegistros m_indiceBanners;
    mutable IndiceRegistros m_indiceDuplicados;
};
