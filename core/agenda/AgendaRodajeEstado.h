#pragma once

#include "AgendaRodaje.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

// The engine's private working state: the input read once into positions and cleaned numbers,
// the per-day counters the search keeps up to date, and the cost functions that read them.
namespace AgendaRodaje::detalle {

// One column of the weight table.
struct Pesos
{
    double pesoSinLugar = 1000000;
    double pesoMinutoExtra = 60;
    double pesoDiaUsado = 4000;
    double pesoHueco = 3000;
    double pesoOctavoFalta = 5;
    double pesoOctavoSobra = 40;
    double pesoLocacionExtra = 900;
    double pesoKmDia = 15;
    double pesoKmEntreDias = 1;
    double pesoSetExtra = 100;
    double pesoMezcla = 1200;
    double pesoNocheDia = 3000;
    double pesoMomentoRepetido = 1500;
    double pesoEspera = 150;
};
Pesos pesosDe(Prioridad prioridad);

// Distinct keys (interned positions) in order of arrival, each with how many strips carry it.
// A key that drops out and comes back is appended at the end again.
class Conteo
{
public:
    void sumar(int clave);
    void restar(int clave);
    int distintas() const { return int(m_entradas.size()); }
    const std::vector<std::pair<int, int>> &entradas() const { return m_entradas; }

private:
    std::vector<std::pair<int, int>> m_entradas;
};

constexpr int numMomentos = 5;
constexpr int posicion(Momento momento)
{
    return int(momento);
}

struct EstadoDia
{
    double minutos = 0;
    qint64 octavos = 0;
    int n = 0;
    Conteo locs;
    Conteo sets;
    std::array<int, numMomentos> momentos {};

    // Night work together with day or dawn work; dusk and "otro" do not count.
    bool mezcla() const;
};

// The input, read once: numbers made safe, keys interned to positions, cast members in order of
// first appearance, and the availability answers.
struct Datos
{
    Datos(const QList<Strip> &strips, const QList<Dia> &dias, Prioridad prioridad);

    Pesos pesos;
    int numStrips = 0;
    int numDias = 0;

    QStringList ids;
    std::vector<double> numero;
    std::vector<double> minutos;
    std::vector<qint64> octavos;
    std::vector<int> momento;
    std::vector<int> loc;
    std::vector<int> set;
    std::vector<bool> fijo;
    std::vector<std::optional<QString>> fecha;
    std::vector<std::vector<int>> repartoDe;

    QStringList actores;
    std::vector<double> pesosActor;

    QStringList fechas;
    std::vector<double> capacidad;
    std::vector<double> jornada;
    std::vector<qint64> meta;
    std::vector<bool> consecutivo;
    QHash<QString, int> indiceDia;

    QStringList locs;
    QStringList sets;
    // Position of each set in the current locale's order; sets the locale holds equal share one.
    std::vector<int> rangoSet;
    // Position of each location key in plain code-unit order.
    std::vector<int> rangoLoc;
    std::vector<bool> locConCoords;
    std::vector<double> distanciaLoc;
    std::vector<std::optional<Coordenadas>> coordsPorLoc;
    // The most that the choice of main locations among tied keys can change the pair charges.
    double holguraPrincipal = 0;

    // strips × days, filled by `preguntar`.
    std::vector<char> permitido;

    void preguntar(const Disponible &disponible);
    bool permite(int strip, int dia) const { return permitido[size_t(strip) * numDias + dia]; }
    double distancia(int locA, int locB) const
    {
        return distanciaLoc[size_t(locA) * locs.size() + locB];
    }
};

struct TrabajoActor
{
    int primero = -1;
    int ultimo = -1;
    int trabaja = 0;
};

// A schedule under construction: the day of every strip and the counters it implies.
class Plan
{
public:
    explicit Plan(const Datos &datos);

    // Never checks capacity or availability.
    void poner(int strip, int dia);
    void quitar(int strip);
    bool cabe(int strip, int dia) const;

    int diaDe(int strip) const { return m_diaDe[strip]; }
    const std::vector<int> &diasDeStrips() const { return m_diaDe; }
    const EstadoDia &estado(int dia) const { return m_estados[dia]; }
    int trabajo(int actor, int dia) const
    {
        return m_trabajo[size_t(actor) * m_datos->numDias + dia];
    }

    std::optional<int> lugarPrincipal(int dia) const;
    // The main location as a count made in input order would name it: among the most frequent
    // keys, the one whose first strip comes first in the input.
    std::optional<int> lugarPrincipalCanonico(int dia) const;
    TrabajoActor trabajoActor(int actor) const;
    double costoEspera(int actor) const;
    double costoEspera(int actor, const TrabajoActor &trabajo) const;
    double costoSinLugar() const;
    // Days in use and the last of them (−1 when none): the empty days before the last one are
    // the schedule's gaps.
    struct Ocupacion
    {
        int usados = 0;
        int ultimo = -1;
    };
    Ocupacion ocupacion() const;
    double costoHuecos() const;
    double costoHuecos(const Ocupacion &ocupacion) const;
    double costoDia(int dia) const;
    double costoPar(int a) const;
    // The unplaced and gap charges are always over the whole schedule.
    double costoLocal(const std::vector<int> &dias, const std::vector<int> &actores) const;
    // The same sum with the two parts that read every day (the gaps and each member's idle
    // days) given by the caller, who may know them without a walk over the days.
    double costoLocal(const std::vector<int> &dias, double huecos,
                      const std::vector<double> &esperas) const;
    double costoTotal() const;
    // The total as if every day's counters had been filled in input order: only the main
    // location of a day can tell the two apart.
    double costoTotalCanonico() const;

private:
    double costoPar(int a, std::optional<int> lugarHoy, std::optional<int> lugarManana) const;

    const Datos *m_datos;
    std::vector<int> m_diaDe;
    std::vector<EstadoDia> m_estados;
    std::vector<int> m_trabajo;
    int m_movilesSinDia = 0;
};

// The schedule `diaDe` with every day's counters filled in input order, so that its cost does
// not depend on the order in which the search happened to move strips.
Plan planCanonico(const Datos &datos, const std::vector<int> &diaDe);

// Reads the caller's clock against the budget and answers stops and progress.
class Cronometro
{
public:
    // Reads the clock: the budget runs from here.
    Cronometro(const Control &control, qint64 milisegundos);
    // Reports the start of the work; false when the caller asked to stop.
    bool empezar();
    // Reads the clock; false when the caller asked to stop.
    bool leer(double avance);
    bool vencido() const { return m_ultimaLectura >= m_limite; }
    double fraccionGastada() const;

private:
    std::chrono::nanoseconds ahora() const;

    const Control &m_control;
    std::chrono::nanoseconds m_inicio {};
    std::chrono::nanoseconds m_limite {};
    std::chrono::nanoseconds m_ultimaLectura {};
};

// The search's outcome: the final schedule and the improvement iterations run; nothing when a
// stop arrived.
struct Busqueda
{
    std::vector<int> diaDe;
    std::vector<int> movibles;
    int iteraciones = 0;
    // The strips the greedy placement did not reach before the budget ran out.
    std::vector<int> sinProbar;
};

// The order of greedy insertion: location by location along the travel chain, each by set and
// scene number, night strips of a location after the rest.
std::vector<int> secuenciaColocacion(const Datos &datos, const std::vector<int> &movibles);

// When the budget runs out during the greedy placement, the strips it did not reach stay without
// a day (`sinProbar`) and nothing else runs; nothing when a stop arrived.
std::optional<Busqueda> buscar(const Datos &datos, qint64 semilla, std::optional<int> iteraciones,
                               Cronometro &cronometro, const Control &control);

template<typename T>
std::vector<T> sinRepetir(const std::vector<T> &lista)
{
    std::vector<T> unicos;
    unicos.reserve(lista.size());
    for (const T &x : lista) {
        if (std::find(unicos.begin(), unicos.end(), x) == unicos.end())
            unicos.push_back(x);
    }
    return unicos;
}

} // namespace AgendaRodaje::detalle
