#pragma once

#include "agenda/AgendaRodaje.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/FilaEscena.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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

    // Building a proposal (PropuestaAgendaArmar.cpp).

    // The texts of new banners: a meal's, and a day header's with ":numero" for its number.
    struct Textos
    {
        QString comida;
        QString dia;
    };
    // Whether the cast and location of a strip can be had on a date. It runs on the build's
    // thread, so it must read only copies.
    using Disponible = std::function<bool(const CalendarioRodaje::Item &, const QString &fecha)>;
    // The engine run: strips, days, availability, priority and seed in, schedule out.
    using Motor = std::function<AgendaRodaje::Resultado(
        const QList<AgendaRodaje::Strip> &, const QList<AgendaRodaje::Dia> &,
        const AgendaRodaje::Disponible &, AgendaRodaje::Prioridad, qint64 semilla)>;
    // The engine as a build runs it: a 4000 ms budget and no iteration count, under `control`
    // (a stop, progress). The control is copied into the run.
    static Motor motor(const AgendaRodaje::Control &control = {});

    // The proposal, or the text that says why there is none.
    struct Armado;
    // Everything one build reads, as copies.
    struct Entrada;
    // Builds a proposal for the calendar. It reads only the input it is given, so it may run on
    // any thread.
    static Armado armar(const Entrada &entrada);
    // The engine's strip of a calendar strip: its time, eighths, set, location and cast.
    static AgendaRodaje::Strip stripDe(const CalendarioRodaje &cal,
                                       const CalendarioRodaje::Item &item,
                                       const QHash<QString, Duracion> &duraciones,
                                       const QHash<QString, FilaEscena> &filas,
                                       const QList<QJsonObject> &catalogo,
                                       const QHash<QString, AgendaRodaje::Coordenadas> &coordenadas,
                                       const QHash<QString, int> &posiciones, bool fijo);

    // Writes the proposal into a calendar (PropuestaAgendaAplicar.cpp): dates, orders, banners,
    // and the times and summaries the lines lack. The same proposal on two calendars built
    // from the same lines gives equal calendars.
    void aplicar(CalendarioRodaje &cal) const;
};

struct PropuestaAgenda::Entrada
{
    CalendarioRodaje cal;
    Opciones opciones;
    qint64 semilla = 1;
    // The scenes' shooting times and summaries the proposal brings, by scene id.
    QHash<QString, Duracion> duraciones;
    QHash<QString, QString> resumenes;
    // The laid-out scene rows by scene id: set, time of day and number.
    QHash<QString, FilaEscena> filas;
    // The breakdown catalogue, for the cast of each strip.
    QList<QJsonObject> catalogo;
    // Where each catalogued location is, by its id.
    QHash<QString, AgendaRodaje::Coordenadas> coordenadas;
    Textos textos;
    // None: every strip is available on every day.
    Disponible disponible;
    // None: the engine as `motor()` gives it.
    Motor motor;
};

struct PropuestaAgenda::Armado
{
    std::optional<PropuestaAgenda> propuesta;
    std::optional<QString> fallo;
};
