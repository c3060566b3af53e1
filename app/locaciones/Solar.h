#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The sun over one day at one place, as the sun diagram draws it: its elevation at any hour, the
// day's curve with sunrise, sunset and the highest point, the golden and blue stretches, where the
// sun sits on the chart and the shadow of a post.
//
// Units: a date is "yyyy-MM-dd"; an hour is in solar hours since local solar midnight (12.0 is
// solar noon); elevations and latitudes are in degrees (north positive, below the horizon
// negative). The chart is 420 × 200 units and the shadow figure 200 × 120, y growing downwards.
//
// The model is a plain approximation (a cosine law for the declination, a fixed horizon of
// −0.833° for sunrise and sunset, no terrain): close to published tables within a few minutes.
namespace Solar {

struct Punto
{
    double hora = 0;
    double elevacion = 0;

    bool operator==(const Punto &) const = default;
};

struct Curva
{
    // 97 samples, every quarter hour from 0:00 to 24:00.
    QList<Punto> puntos;
    // The first sunrise and the first sunset of the day; absent when the sun does not cross the
    // horizon that way.
    std::optional<double> orto;
    std::optional<double> ocaso;
    // The highest sample, the earliest of equals.
    Punto mediodia;

    bool operator==(const Curva &) const = default;
};

// The chart's span of hours and the elevation at the top of its scale.
struct Escala
{
    Curva curva;
    double inicio = 0;
    double fin = 24;
    double elevacionMax = 10;

    bool operator==(const Escala &) const = default;
};

// The light at a moment, in this order.
enum class Momento { dia, dorada, azul, noche };

// The sun marker for one hour.
struct Posicion
{
    double x = 0;
    double y = 0;
    // Not clamped to the chart.
    double elevacion = 0;
    Momento momento = Momento::noche;
    // Whether the sun is drawn: inside the chart's span and above the blue hour's lower bound.
    bool sobreHorizonte = false;

    bool operator==(const Posicion &) const = default;
};

// The sun's place and the tip of the post's shadow in the shadow figure.
struct Sombra
{
    double xSol = 0;
    double ySol = 0;
    double xSombra = 0;
    double ySombra = 0;

    bool operator==(const Sombra &) const = default;
};

// A stretch of golden or blue light: its kind and its samples.
using Tramo = std::pair<Momento, QList<Punto>>;

// The day of the year of a date, 1 to 366; 1 for a text that is not a date.
int diaDelAnio(const QString &fecha);

double elevacion(double latitud, int dia, double hora);

Curva curvaDelDia(double latitud, const QString &fecha);

// The chart's scale for a curve: 45 minutes around sunrise and sunset, the whole day when the sun
// does not cross the horizon, and at least 10° of elevation.
Escala escala(const Curva &curva);

// Chart coordinates of an hour and an elevation (elevations below −8° sit at −8°).
double x(const Escala &escala, double hora);
double y(const Escala &escala, double elevacion);

Posicion posicion(const Escala &escala, double latitud, const QString &fecha, double hora);

// The golden and blue stretches of an ordered list of samples. Each stretch starts with the last
// sample of the light before it; stretches of one sample are dropped.
QList<Tramo> tramos(const QList<Punto> &puntos);

Sombra sombra(double hora, double elevacion);

// "hh:mm" of an hour, wrapped into one day; "—" for none.
QString horaCorta(std::optional<double> hora);

} // namespace Solar
