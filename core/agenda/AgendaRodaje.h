#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

// The automatic scheduler's engine: places shooting strips into shooting days under a weighted
// cost model with a seeded, time-boxed search. Everything here is a pure function of its
// arguments (and of the monotonic clock for the budget): no state, no widgets, any thread.
namespace AgendaRodaje {

// Position in this list indexes the per-day counts of the cost model.
enum class Momento { amanecer, dia, atardecer, noche, otro };
enum class Prioridad { equilibrado, locaciones, reparto };
// `sinTiempo`: the budget ran out before the strip was tried, though some day has room for it.
enum class MotivoSinLugar { noCabe, sinDisponibilidad, sinTiempo };

QString texto(Momento momento);
QString texto(Prioridad prioridad);
QString texto(MotivoSinLugar motivo);
// A text that is not one of the raw values gives nothing.
std::optional<Momento> momentoDesdeTexto(const QString &texto);
std::optional<Prioridad> prioridadDesdeTexto(const QString &texto);
std::optional<MotivoSinLugar> motivoDesdeTexto(const QString &texto);

struct Coordenadas
{
    double lat = 0;
    double lng = 0;
    friend bool operator==(const Coordenadas &, const Coordenadas &) = default;
};

struct Actor
{
    QString id;
    // Weight of the member's idle days; 0 counts as 1.
    double peso = 1;
    friend bool operator==(const Actor &, const Actor &) = default;
};

// One strip to schedule: a scene or a duplicate of one.
struct Strip
{
    QString id;
    double numero = 0;
    double minutos = 0;
    int octavos = 0;
    Momento momento = Momento::otro;
    // Carried for the caller; no rule of the engine reads it.
    bool exterior = false;
    QString set;
    QString loc;
    std::optional<Coordenadas> coords;
    QList<Actor> cast;
    bool fijo = false;
    // Only read for pinned strips.
    std::optional<QString> fecha;
    friend bool operator==(const Strip &, const Strip &) = default;
};

struct Dia
{
    QString fecha;
    double capacidad = 0;
    // The whole working day; when absent, `capacidad` stands in for it.
    std::optional<double> jornada;
    int meta = 0;
    // No day off between this day and the previous one of the list.
    bool consecutivoDelAnterior = false;
    friend bool operator==(const Dia &, const Dia &) = default;
};

struct Asignacion
{
    std::optional<QString> fecha;
    int orden = 0;
    friend bool operator==(const Asignacion &, const Asignacion &) = default;
};

struct SinLugar
{
    QString id;
    MotivoSinLugar motivo = MotivoSinLugar::noCabe;
    friend bool operator==(const SinLugar &, const SinLugar &) = default;
};

struct Espera
{
    QString id;
    int trabaja = 0;
    int espera = 0;
    friend bool operator==(const Espera &, const Espera &) = default;
};

struct ResumenDia
{
    QString fecha;
    double minutos = 0;
    qint64 octavos = 0;
    int locaciones = 0;
    bool larga = false;
    bool mezcla = false;
    bool descansoSiguiente = false;
    friend bool operator==(const ResumenDia &, const ResumenDia &) = default;
};

struct Resultado
{
    QHash<QString, Asignacion> asignaciones;
    QList<SinLugar> sinLugar;
    int dias = 0;
    std::optional<QString> primerDia;
    std::optional<QString> ultimoDia;
    double octavosPorDia = 0;
    int jornadasLargas = 0;
    int mudanzas = 0;
    int descansos = 0;
    int mezclas = 0;
    QList<Espera> espera;
    QList<ResumenDia> resumenDias;
    int iteraciones = 0;
    double costo = 0;
    friend bool operator==(const Resultado &, const Resultado &) = default;
};

// Answers whether a strip (its id) may be shot on a date.
using Disponible = std::function<bool(const QString &stripId, const QString &fecha)>;

// How a caller steers one run of `agendar` from outside its arguments.
struct Control
{
    // A stop ends the call at the next clock read with an empty result, which the caller drops.
    std::stop_token parada;
    // Progress from 0 to 1, reported only where the clock is read.
    std::function<void(double)> progreso;
    // The monotonic clock, as time since an arbitrary origin; steady_clock when empty.
    std::function<std::chrono::nanoseconds()> reloj;
    // Returns the best schedule the improvement reached instead of the last one it accepted.
    bool mejorCopia = true;
};

// Places `strips` into `dias` (in shooting order). `disponible` is asked once per strip and day,
// before any placement; `semilla` seeds the random search (its low 32 bits; 0 counts as 1);
// `iteraciones` bounds the improvement (none: the default count); `milisegundos` is the budget,
// measured from the call on the monotonic clock. Never fails: what cannot be placed is reported.
Resultado agendar(const QList<Strip> &strips, const QList<Dia> &dias, const Disponible &disponible,
                  Prioridad prioridad, qint64 semilla, std::optional<int> iteraciones,
                  qint64 milisegundos, const Control &control = {});

// The improvement's iteration count when the caller gives none: movable strips × days × 25,
// at most 250000 and then at least 20000.
int iteracionesPorDefecto(qint64 movibles, qint64 dias);

// The published Mulberry32 generator: each call gives the next value in [0, 1).
class Mulberry32
{
public:
    explicit Mulberry32(std::uint32_t semilla)
        : m_estado(semilla)
    { }
    double operator()();

private:
    std::uint32_t m_estado;
};
inline Mulberry32 mulberry32(std::uint32_t semilla)
{
    return Mulberry32(semilla);
}

// Haversine distance on a sphere of diameter 12742 km; nothing when either side is missing.
std::optional<double> distanciaKm(const std::optional<Coordenadas> &a,
                                  const std::optional<Coordenadas> &b);

// Scene duration estimates.

// Base minutes of a scene from its eighths at the pace the daily target implies: a multiple of
// 15 between 30 and 300.
double minutosBase(int octavos, double capacidad, int metaOctavos);
// The time of day a heading's time text names.
Momento momentoDe(const std::optional<QString> &tiempo);

struct FactorDesglose
{
    double factor = 1.0;
    // The reasons, localised and joined with ", "; empty when no rule applied.
    QString motivo;
    friend bool operator==(const FactorDesglose &, const FactorDesglose &) = default;
};
// Multiplier for the base minutes from what the breakdown holds; `conteos` maps a breakdown
// category name to its number of distinct elements in the scene.
FactorDesglose factorPorDesglose(const QHash<QString, int> &conteos, Momento momento,
                                 bool exterior);

// Meal breaks of one shooting day.

struct EscenaComida
{
    QString id;
    double minutos = 0;
    Momento momento = Momento::otro;
};
struct Comidas
{
    // Every input id once, in the new order.
    QStringList orden;
    // The scenes before which a meal goes, in day order.
    QStringList comidasAntesDe;
    friend bool operator==(const Comidas &, const Comidas &) = default;
};
// Most minutes of work between meal breaks.
inline constexpr double limiteComida = 370;
Comidas repartirComidas(const QList<EscenaComida> &escenas, double limite);

} // namespace AgendaRodaje
