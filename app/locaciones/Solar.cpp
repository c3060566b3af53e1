#include "locaciones/Solar.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Solar {

namespace {

constexpr double inclinacionAxial = 23.44;
// The declination's cosine law: one turn per 365 days, shifted by ten days from 1 January.
constexpr double anguloPorDia = 2 * std::numbers::pi / 365;
constexpr double desplazamientoDias = 10;
constexpr double gradosPorHora = 15;
// The sun's centre sits this far below the horizon when its rim touches it, refraction included.
constexpr double horizonte = -0.833;
constexpr int muestras = 97;
constexpr int pasosBiseccion = 20;

constexpr double margenHoras = 0.75;
constexpr double techoMinimo = 10;
constexpr double xInicio = 34;
constexpr double anchoGrafico = 352;
constexpr double yHorizonte = 162;
constexpr double altoGrafico = 132;
constexpr double elevacionMinimaDibujada = -8;

// The shadow figure: a post 36 units high standing at (100, 108).
constexpr double xPoste = 100;
constexpr double ySuelo = 108;
constexpr double altoPoste = 36;

double radianes(double grados)
{
    return grados * std::numbers::pi / 180;
}

double grados(double radianes)
{
    return radianes * 180 / std::numbers::pi;
}

bool sobreElHorizonte(double elevacion)
{
    return elevacion > horizonte;
}

// The hour between `a` and `b` (one above the horizon, the other not) where the sun crosses it.
double cruce(double latitud, int dia, const Punto &a, const Punto &b)
{
    double bajo = a.hora;
    double alto = b.hora;
    const bool subiendo = elevacion(latitud, dia, bajo) < elevacion(latitud, dia, alto);
    for (int paso = 0; paso < pasosBiseccion; ++paso) {
        const double medio = (bajo + alto) / 2;
        const bool debajo = elevacion(latitud, dia, medio) <= horizonte;
        if (subiendo != debajo)
            alto = medio;
        else
            bajo = medio;
    }
    return (bajo + alto) / 2;
}

Momento momentoDe(double elevacion)
{
    if (elevacion > 6)
        return Momento::dia;
    if (elevacion > -4)
        return Momento::dorada;
    if (elevacion > -6)
        return Momento::azul;
    return Momento::noche;
}

// The stretch class of a sample: golden, blue, or none (day and night).
std::optional<Momento> claseDeTramo(double elevacion)
{
    const Momento momento = momentoDe(elevacion);
    if (momento == Momento::dorada || momento == Momento::azul)
        return momento;
    return std::nullopt;
}

} // namespace

int diaDelAnio(const QString &fecha)
{
    QList<int> numeros;
    for (const QString &pieza : fecha.split(u'-', Qt::SkipEmptyParts)) {
        bool esNumero = false;
        const int numero = pieza.toInt(&esNumero, 10);
        if (esNumero)
            numeros.append(numero);
    }
    if (numeros.size() != 3)
        return 1;
    const QDate dia(numeros.at(0), numeros.at(1), numeros.at(2));
    return dia.isValid() ? dia.dayOfYear() : 1;
}

double elevacion(double latitud, int dia, double hora)
{
    const double declinacion
        = -inclinacionAxial * std::cos(anguloPorDia * (dia + desplazamientoDias));
    const double anguloHorario = (hora - 12) * gradosPorHora;
    const double phi = radianes(latitud);
    const double delta = radianes(declinacion);
    const double seno = std::sin(phi) * std::sin(delta)
        + std::cos(phi) * std::cos(delta) * std::cos(radianes(anguloHorario));
    return grados(std::asin(std::clamp(seno, -1.0, 1.0)));
}

Curva curvaDelDia(double latitud, const QString &fecha)
{
    const int dia = diaDelAnio(fecha);
    Curva curva;
    curva.puntos.reserve(muestras);
    for (int i = 0; i < muestras; ++i) {
        const double hora = i * 15 / 60.0;
        curva.puntos.append({hora, elevacion(latitud, dia, hora)});
    }

    // Only the first crossing each way counts; later ones (none on Earth within a day, but the
    // samples could say otherwise at the poles) are ignored.
    for (qsizetype i = 0; i + 1 < curva.puntos.size(); ++i) {
        const Punto &a = curva.puntos.at(i);
        const Punto &b = curva.puntos.at(i + 1);
        const bool aArriba = sobreElHorizonte(a.elevacion);
        const bool bArriba = sobreElHorizonte(b.elevacion);
        if (aArriba && !bArriba && !curva.ocaso)
            curva.ocaso = cruce(latitud, dia, a, b);
        else if (!aArriba && bArriba && !curva.orto)
            curva.orto = cruce(latitud, dia, a, b);
    }

    curva.mediodia = curva.puntos.constFirst();
    for (const Punto &punto : std::as_const(curva.puntos))
        if (punto.elevacion > curva.mediodia.elevacion)
            curva.mediodia = punto;
    return curva;
}

Escala escala(const Curva &curva)
{
    Escala resultado;
    resultado.curva = curva;
    resultado.inicio = curva.orto && *curva.orto - margenHoras >= 0 ? *curva.orto - margenHoras : 0;
    resultado.fin = curva.ocaso ? std::min(*curva.ocaso + margenHoras, 24.0) : 24;
    resultado.elevacionMax = std::max(curva.mediodia.elevacion, techoMinimo);
    return resultado;
}

double x(const Escala &escala, double hora)
{
    return (hora - escala.inicio) / (escala.fin - escala.inicio) * anchoGrafico + xInicio;
}

double y(const Escala &escala, double elevacion)
{
    return yHorizonte
        - std::max(elevacion, elevacionMinimaDibujada) / escala.elevacionMax * altoGrafico;
}

Posicion posicion(const Escala &escala, double latitud, const QString &fecha, double hora)
{
    Posicion resultado;
    resultado.elevacion = elevacion(latitud, diaDelAnio(fecha), hora);
    resultado.x = x(escala, std::min(escala.fin, std::max(hora, escala.inicio)));
    resultado.y = y(escala, resultado.elevacion);
    resultado.momento = momentoDe(resultado.elevacion);
    resultado.sobreHorizonte
        = escala.inicio <= hora && hora <= escala.fin && resultado.elevacion > -6;
    return resultado;
}

QList<Tramo> tramos(const QList<Punto> &puntos)
{
    QList<Tramo> resultado;
    // The open stretch; an empty list of samples means none is open.
    Tramo abierto;
    const auto cerrar = [&] {
        if (abierto.second.size() >= 2)
            resultado.append(abierto);
        abierto.second.clear();
    };
    for (qsizetype i = 0; i < puntos.size(); ++i) {
        const std::optional<Momento> clase = claseDeTramo(puntos.at(i).elevacion);
        if (!clase) {
            cerrar();
            continue;
        }
        if (!abierto.second.isEmpty() && abierto.first == *clase) {
            abierto.second.append(puntos.at(i));
            continue;
        }
        cerrar();
        abierto.first = *clase;
        if (i > 0)
            abierto.second.append(puntos.at(i - 1));
        abierto.second.append(puntos.at(i));
    }
    cerrar();
    return resultado;
}

Sombra sombra(double hora, double elevacion)
{
    if (elevacion <= 0)
        return {xPoste, ySuelo - altoPoste, xPoste, ySuelo};
    const double s = std::sin(radianes((hora - 12) * gradosPorHora));
    // Below 5° the shadow would run off the figure: it is drawn as at 5°, at most three posts long.
    const double a = elevacion <= 5 ? 5 : elevacion;
    const double c = 1 / std::tan(radianes(a));
    const double largo = c < 3 ? c * altoPoste : 3 * altoPoste;
    return {xPoste + 55 * s, ySuelo - altoPoste - 45 * elevacion / 90, xPoste - s * largo, ySuelo};
}

QString horaCorta(std::optional<double> hora)
{
    if (!hora)
        return QStringLiteral("—");
    // std::round takes halves away from zero.
    long long minutos = std::llround(*hora * 60) % 1440;
    if (minutos < 0)
        minutos += 1440;
    return QString::asprintf("%02lld:%02lld", minutos / 60, minutos % 60);
}

} // namespace Solar
