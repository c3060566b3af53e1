#pragma once

#include "agenda/AgendaRodaje.h"
#include "calendario/CalendarioRodaje.h"
#include "editor/FilaEscena.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One automatic scheduling proposal: where the movable strips of the shooting calendar go, what
// banners change, the durations and summaries it was built with and the figures the user judges
// it by. A plain value, never stored; its statics are pure reads of a calendar value, callable
// from the scheduling worker thread.
struct PropuestaAgenda
{
    struct Opciones
    {
        // "todo": every unpinned strip may move; any other text schedules only undated strips.
        QString alcance = QStringLiteral("por-asignar");
        AgendaRodaje::Prioridad prioridad = AgendaRodaje::Prioridad::equilibrado;
        bool comidas = true;
        bool diasRodaje = false;
        // A unit id; none means the first unit.
        std::optional<QString> unidad;
        bool guardarDuraciones = true;

        bool todo() const { return alcance == u"todo"; }
        friend bool operator==(const Opciones &, const Opciones &) = default;
    };

    struct Duracion
    {
        double base = 0;
        double minutos = 0;
        QString motivo;
        // "base" for the local estimate, "ia" for the assistant's.
        QString fuente;
        friend bool operator==(const Duracion &, const Duracion &) = default;
    };

    struct SinLugar
    {
        QString id;
        QString numero;
        AgendaRodaje::MotivoSinLugar motivo = AgendaRodaje::MotivoSinLugar::noCabe;
        bool teniaFecha = false;
        friend bool operator==(const SinLugar &, const SinLugar &) = default;
    };

    struct Espera
    {
        QString nombre;
        int trabaja = 0;
        int espera = 0;
        friend bool operator==(const Espera &, const Espera &) = default;
    };

    qint64 semilla = 1;
    QHash<QString, AgendaRodaje::Asignacion> asignaciones;
    QHash<QString, qint64> ordenes;
    QHash<QString, double> ordenesBanners;
    QHash<QString, QString> bannersTexto;
    QStringList bannersQuitar;
    QList<QJsonObject> banners;
    QHash<QString, Duracion> duraciones;
    QHash<QString, QString> resumenes;
    bool guardarDuraciones = true;
    QString firma;
    int movidos = 0;
    QList<SinLugar> sinLugar;
    QStringList avisos;
    QList<Espera> espera;
    int dias = 0;
    std::optional<QString> primerDia;
    std::optional<QString> ultimoDia;
    double octavosPorDia = 0;
    int jornadasLargas = 0;
    int mudanzas = 0;
    int descansos = 0;

    friend bool operator==(const PropuestaAgenda &, const PropuestaAgenda &) = default;

    // Three statics carry "De" in their names: a field of the value holds what each returns.

    // The calendar's signature: id, date, order and archived flag of every strip, in order.
    static QString firmaDe(const CalendarioRodaje &cal);
    // The strips the scheduler may move, in calendar order.
    static QList<CalendarioRodaje::Item> movibles(const CalendarioRodaje &cal,
                                                  const Opciones &opciones);
    // The local estimate of each scene's shooting time from its eighths and breakdown.
    static QHash<QString, Duracion> duracionesDe(const CalendarioRodaje &cal,
                                                 const QStringList &ids,
                                                 const QHash<QString, FilaEscena> &filas);
    // The shooting days the engine may fill, from the production's start.
    static QList<AgendaRodaje::Dia> diasDe(const CalendarioRodaje &cal, double minutosTotales,
                                           const std::optional<QString> &ultimaFija);
    // Scene ids of the items without a shooting time, each once.
    static QStringList sinTiempo(const CalendarioRodaje &cal,
                                 const QList<CalendarioRodaje::Item> &items);
    // Scene ids of the items without a summary, each once.
    static QStringList sinResumen(const CalendarioRodaje &cal,
                                  const QList<CalendarioRodaje::Item> &items);
    // Whether a banner record is a shooting-day header ("Día 12").
    static bool esDiaRodaje(const QJsonObject &banner);
};
