#pragma once

#include <QCoroTask>
#include <QGeoCoordinate>
#include <QGeoRectangle>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Temporizador;

// Places from addresses and addresses from points, through a Nominatim-compatible HTTP service:
// "search" for a text, "reverse" for a point. The service's address comes from the setting
// "tl.mapas.geocodificador" (the public OpenStreetMap service by default), and the environment
// variable TAVORLINE_MAPAS_GEOCODIFICADOR overrides it. No token is sent: a typed address or a
// clicked point is all the service learns. Requests to one host are spaced at least
// "tl.mapas.intervaloMs" apart (one second by default, the public service's rule).
namespace Geocodificador {

// One place as the service describes it. A part the service does not give is none, never empty.
struct Lugar
{
    std::optional<QString> nombre;
    // The street (thoroughfare) and the house number on it.
    std::optional<QString> calle;
    std::optional<QString> numero;
    // The neighbourhood or district.
    std::optional<QString> colonia;
    std::optional<QString> ciudad;
    std::optional<QString> pais;
    std::optional<QString> telefono;
    // What kind of place it is, as the service classes it ("amenity" and "hospital").
    std::optional<QString> categoria;
    std::optional<QString> tipo;
    // Always a valid coordinate: places without one are left out.
    QGeoCoordinate coordenada;

    bool operator==(const Lugar &) const = default;
};

// The places a text names, best first; `region` favours places inside it without excluding
// others. Throws `ErrorRed` when the service cannot be reached and `Error` when it answers with
// a failure or something unreadable.
QCoro::Task<QList<Lugar>> buscar(QString texto, std::optional<QGeoRectangle> region = std::nullopt);

// The places at a point, nearest first; empty when the service knows none there. Throws as
// `buscar` does.
QCoro::Task<QList<Lugar>> inverso(QGeoCoordinate coordenada);

// The places of one kind ("hospital") within `radioMetros` in a straight line of `centro`,
// as the service lists them (at most 50). Throws as `buscar` does.
QCoro::Task<QList<Lugar>> cercanos(QGeoCoordinate centro, double radioMetros, QString tipo);

// The square of `lado` metres a side centred on a point, as north-west and south-east corners.
QGeoRectangle cuadrado(const QGeoCoordinate &centro, double lado);

// The service's base address, as the setting and the environment say.
QUrl base();

// The service's replies read into places (exposed for the tests): a search answers a JSON array
// of places, a reverse lookup one place or {"error": …}. None when the reply is not of that
// shape.
std::optional<QList<Lugar>> leerBusqueda(const QByteArray &respuesta);
std::optional<QList<Lugar>> leerInverso(const QByteArray &respuesta);

// The clock and the timer the spacing between requests waits with; by default the monotonic
// clock and a continuous timer. Tests drive them by hand.
struct Espera
{
    std::function<std::chrono::milliseconds()> reloj;
    std::function<std::unique_ptr<Temporizador>()> temporizador;
};
void usarEspera(Espera espera);

} // namespace Geocodificador
