/*
 * Finds places by text, by kind around a point, or at a point, through a Nominatim-style HTTP
 * service. Each lookup builds its query on `base()`, awaits `pedir` and hands the body to
 * `leerBusqueda` or `leerInverso`. `pedir` first waits in `turno`, which spaces requests to one
 * host using state shared by the whole program. Failures travel as exceptions, while an empty list
 * means that the service answered and nothing usable was found.
 */
#include "plataforma/Geocodificador.h"

#include "comun/Error.h"
#include "comun/TemporizadorContinuo.h"
#include "servicio/ClienteAPI.h"
#include "servicio/TransporteHttp.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Geocodificador {

namespace {

const QString servicioPublico = QStringLiteral("https://nominatim.openstreetmap.org/");
// How many places a search asks for.
constexpr int limiteBusqueda = 10;
// `cercanos` filters the reply by kind and distance afterwards, so fewer than this may remain.
constexpr int limiteCercanos = 50;
// A reply larger than this is not a list of places.
constexpr qint64 tamanoMaximo = 4 * 1024 * 1024;
// Qt counts this as time without any data moving, not as a limit on the whole transfer.
constexpr int tiempoLimiteMs = 20000;

// The spacing between requests to one host: when the next request to each may go.
struct Espaciado
{
    // Replaceable clock and timer; whichever is unset falls back to the steady clock or a
    // `TemporizadorContinuo`.
    Espera espera;
    // Keyed by "host:port", with times on the clock that `ahora` reads.
    QHash<QString, std::chrono::milliseconds> siguiente;
};

Espaciado &espaciado()
{
    static Espaciado estado;
    return estado;
}

// The steady clock keeps the spacing right when the system's time of day is changed.
std::chrono::milliseconds ahora()
{
    const Espera &espera = espaciado().espera;
    if (espera.reloj)
        return espera.reloj();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// Read again for each request, so a changed setting applies from the next one. A value that is not
// a number gives 1000, and a negative one gives 0, which turns the spacing off.
std::chrono::milliseconds intervalo()
{
    bool leido = false;
    const int milisegundos
        = QSettings().value(QStringLiteral("tl.mapas.intervaloMs"), 1000).toInt(&leido);
    return std::chrono::milliseconds(leido ? std::max(0, milisegundos) : 1000);
}

// Waits for this request's turn at `host`. Each request takes the next free slot at once, so
// requests made together go out one interval apart, in the order they were made.
QCoro::Task<> turno(QString host)
{
    const std::chrono::milliseconds pausa = intervalo();
    if (pausa.count() == 0)
        co_return;
    Espaciado &estado = espaciado();
    const std::chrono::milliseconds momento = ahora();
    // With a pause of 1000, three requests made at 5000 leave at 5000, 6000 and 7000, and the next
    // slot is 8000. A request made at 9000 leaves at once: idle time is not saved up for a later
    // burst.
    const std::chrono::milliseconds salida
        = std::max(momento, estado.siguiente.value(host, momento));
    // The slot must be taken before the coroutine suspends; otherwise another request arriving
    // during the wait would read the same slot and leave at the same moment.
    estado.siguiente.insert(host, salida + pausa);
    if (salida <= momento)
        co_return;
    std::unique_ptr<Temporizador> temporizador = estado.espera.temporizador
        ? estado.espera.temporizador()
        : std::make_unique<TemporizadorContinuo>();
    temporizador->iniciar(salida - momento);
    co_await qCoro(temporizador.get(), &Temporizador::vencido);
}

// The coroutine can resume from inside one of the reply's own signals, where deleting the reply
// directly would destroy an object still emitting. `deleteLater` puts that off until the event
// loop runs again.
struct BorrarDespues
{
    void operator()(QNetworkReply *respuesta) const { respuesta->deleteLater(); }
};

// The body of a GET, after this host's turn. Throws `ErrorRed` for a transfer that failed and
// `Error` for a status that is not a success.
QCoro::Task<QByteArray> pedir(QUrl direccion)
{
    // `port()` is -1 for an address that names no port, which still makes a stable key.
    co_await turno(direccion.host() + u':' + QString::number(direccion.port()));
    QNetworkRequest peticion(direccion);
    peticion.setTransferTimeout(tiempoLimiteMs);
    peticion.setRawHeader("User-Agent", ClienteAPI::agente().toUtf8());
    peticion.setRawHeader("Accept", "application/json");
    // The service picks the language of names from this header; "es" stands in when the system
    // lists no language.
    peticion.setRawHeader("Accept-Language",
                          QLocale().uiLanguages().value(0, QStringLiteral("es")).toUtf8());
    std::unique_ptr<QNetworkReply, BorrarDespues> respuesta(
        ClienteAPI::sesionCompartida()->get(peticion));
    // Counts the bytes as they arrive, so the limit holds even when the reply announces no length.
    // Aborting finishes the reply with an error, which ends the wait below.
    QObject::connect(respuesta.get(), &QNetworkReply::downloadProgress, respuesta.get(),
                     [r = respuesta.get()](qint64 recibidos, qint64) {
                         if (recibidos > tamanoMaximo)
                             r->abort();
                     });
    co_await qCoro(respuesta.get()).waitForFinished();
    const int estado = TransporteHttp::estado(*respuesta);
    if (estado < 200 || estado > 299)
        throw Error(QCoreApplication::translate("Geocodificador",
                                                "El servicio de mapas respondió con un error (%1).")
                        .arg(estado));
    co_return respuesta->readAll();
}

// For a body whose JSON has the wrong shape, as opposed to a valid reply without places.
Error ilegible()
{
    return Error(QCoreApplication::translate(
        "Geocodificador", "El servicio de mapas respondió algo que no se puede leer."));
}

// The first of the keys whose value is a non-empty text.
std::optional<QString> parte(const QJsonObject &objeto, std::initializer_list<const char *> claves)
{
    // The order of the keys is the order of preference: a place with both "town" and "village"
    // gives its town. Trimming only serves the test; the text is returned with its spaces.
    for (const char *clave : claves) {
        const QJsonValue valor = objeto.value(QLatin1String(clave));
        if (valor.isString() && !valor.toString().trimmed().isEmpty())
            return valor.toString();
    }
    return std::nullopt;
}

// A degree value as the service writes it: a JSON number or a decimal text. The C locale reads
// "NaN" and "inf" as numbers, and a text such as "1e400" overflows to infinity: none of them is a
// degree.
std::optional<double> grados(const QJsonValue &valor)
{
    double numero = 0;
    if (valor.isDouble()) {
        numero = valor.toDouble();
    } else if (valor.isString()) {
        bool leido = false;
        numero = QLocale::c().toDouble(valor.toString(), &leido);
        if (!leido)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return std::isfinite(numero) ? std::optional(numero) : std::nullopt;
}

// Only the coordinates are required; every other field may stay empty.
std::optional<Lugar> leerLugar(const QJsonValue &valor)
{
    if (!valor.isObject())
        return std::nullopt;
    const QJsonObject lugar = valor.toObject();
    const std::optional<double> latitud = grados(lugar.value(u"lat"));
    const std::optional<double> longitud = grados(lugar.value(u"lon"));
    if (!latitud || !longitud)
        return std::nullopt;
    // A place without a valid point would sit at distance 0 from everything.
    const QGeoCoordinate coordenada(*latitud, *longitud);
    if (!coordenada.isValid())
        return std::nullopt;
    // A missing block becomes an empty object, so the fields read from it come out empty without
    // further checks.
    const QJsonObject direccion = lugar.value(u"address").toObject();
    const QJsonObject extras = lugar.value(u"extratags").toObject();
    Lugar resultado;
    resultado.nombre = parte(lugar, {"name"});
    resultado.calle = parte(direccion, {"road", "pedestrian", "footway", "path", "square"});
    resultado.numero = parte(direccion, {"house_number"});
    resultado.colonia = parte(direccion, {"suburb", "neighbourhood", "quarter", "city_district"});
    resultado.ciudad = parte(direccion, {"city", "town", "village", "municipality"});
    resultado.pais = parte(direccion, {"country"});
    resultado.telefono = parte(extras, {"phone", "contact:phone"});
    resultado.categoria = parte(lugar, {"category"});
    resultado.tipo = parte(lugar, {"type"});
    resultado.coordenada = coordenada;
    return resultado;
}

// Ten significant digits leave seven decimals on a three-digit longitude, about a centimetre.
// `QString::number` ignores the locale and writes a decimal point, which matters because commas
// separate the values of "viewbox".
QString decimal(double numero)
{
    return QString::number(numero, 'g', 10);
}

} // namespace

// `lado` is in metres: 1000 reaches 500 to each side. The points due north and west supply the top
// left corner's latitude and longitude, those due south and east the bottom right's.
QGeoRectangle cuadrado(const QGeoCoordinate &centro, double lado)
{
    const double mitad = lado / 2;
    return QGeoRectangle(QGeoCoordinate(centro.atDistanceAndAzimuth(mitad, 0).latitude(),
                                        centro.atDistanceAndAzimuth(mitad, 270).longitude()),
                         QGeoCoordinate(centro.atDistanceAndAzimuth(mitad, 180).latitude(),
                                        centro.atDistanceAndAzimuth(mitad, 90).longitude()));
}

QUrl base()
{
    const QByteArray entorno = qgetenv("TAVORLINE_MAPAS_GEOCODIFICADOR");
    QString texto = !entorno.isEmpty()
        ? QString::fromUtf8(entorno)
        : QSettings().value(QStringLiteral("tl.mapas.geocodificador"), servicioPublico).toString();
    if (!texto.endsWith(u'/'))
        texto += u'/';
    return QUrl(texto);
}

// Nothing means the reply was not an array; an empty list means no matches. An entry that cannot
// be read is skipped and the others are kept.
std::optional<QList<Lugar>> leerBusqueda(const QByteArray &respuesta)
{
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta);
    if (!documento.isArray())
        return std::nullopt;
    QList<Lugar> lugares;
    for (const QJsonValue &valor : documento.array())
        if (std::optional<Lugar> lugar = leerLugar(valor))
            lugares.append(std::move(*lugar));
    return lugares;
}

// This reply is a single object, so the list holds one place at most, and none when its
// coordinates cannot be used.
std::optional<QList<Lugar>> leerInverso(const QByteArray &respuesta)
{
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta);
    if (!documento.isObject())
        return std::nullopt;
    // {"error": "Unable to geocode"}: nothing known at that point.
    if (documento.object().contains(u"error"))
        return QList<Lugar>();
    QList<Lugar> lugares;
    if (std::optional<Lugar> lugar = leerLugar(documento.object()))
        lugares.append(std::move(*lugar));
    return lugares;
}

QCoro::Task<QList<Lugar>> buscar(QString texto, std::optional<QGeoRectangle> region)
{
    QUrlQuery consulta;
    // Encoded here: the query would leave a "+" as it is, and the service reads it as a space.
    consulta.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(texto)));
    consulta.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    consulta.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    consulta.addQueryItem(QStringLiteral("extratags"), QStringLiteral("1"));
    consulta.addQueryItem(QStringLiteral("limit"), QString::number(limiteBusqueda));
    if (region && region->isValid()) {
        // A bias only: places outside the box still come back.
        const QGeoCoordinate arriba = region->topLeft();
        const QGeoCoordinate abajo = region->bottomRight();
        // Longitude comes before latitude in each corner: west, north, east, south.
        consulta.addQueryItem(QStringLiteral("viewbox"),
                              QStringList {decimal(arriba.longitude()), decimal(arriba.latitude()),
                                           decimal(abajo.longitude()), decimal(abajo.latitude())}
                                  .join(u','));
    }
    QUrl direccion = base().resolved(QUrl(QStringLiteral("search")));
    direccion.setQuery(consulta);
    const std::optional<QList<Lugar>> lugares = leerBusqueda(co_await pedir(direccion));
    if (!lugares)
        throw ilegible();
    co_return *lugares;
}

// `tipo` is both the text searched for and the exact type a result must have, so it has to be a
// tag value such as "cafe". For a radius of 500 the box is 1000 wide and its corners lie some 707
// from the centre, which is why distances are checked again.
QCoro::Task<QList<Lugar>> cercanos(QGeoCoordinate centro, double radioMetros, QString tipo)
{
    // The circle's bounding box, to which the search is bounded.
    const QGeoRectangle caja = cuadrado(centro, 2 * radioMetros);
    const double norte = caja.topLeft().latitude();
    const double oeste = caja.topLeft().longitude();
    const double sur = caja.bottomRight().latitude();
    const double este = caja.bottomRight().longitude();
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(tipo)));
    consulta.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    consulta.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    consulta.addQueryItem(QStringLiteral("extratags"), QStringLiteral("1"));
    consulta.addQueryItem(QStringLiteral("limit"), QString::number(limiteCercanos));
    consulta.addQueryItem(
        QStringLiteral("viewbox"),
        QStringList {decimal(oeste), decimal(norte), decimal(este), decimal(sur)}.join(u','));
    // Makes the box a hard limit, where `buscar` uses it as a preference.
    consulta.addQueryItem(QStringLiteral("bounded"), QStringLiteral("1"));
    QUrl direccion = base().resolved(QUrl(QStringLiteral("search")));
    direccion.setQuery(consulta);
    const std::optional<QList<Lugar>> lugares = leerBusqueda(co_await pedir(direccion));
    if (!lugares)
        throw ilegible();
    // Only places of that kind, and only inside the circle: the box's corners lie outside it.
    QList<Lugar> dentro;
    for (const Lugar &lugar : *lugares) {
        // An empty optional differs from any text, so a place without a category or type is
        // dropped too.
        if (lugar.categoria != u"amenity" || lugar.tipo != tipo)
            continue;
        if (centro.distanceTo(lugar.coordenada) <= radioMetros)
            dentro.append(lugar);
    }
    co_return dentro;
}

// Unlike the two searches, this does not request "extratags", the block `telefono` is read from.
QCoro::Task<QList<Lugar>> inverso(QGeoCoordinate coordenada)
{
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("lat"), decimal(coordenada.latitude()));
    consulta.addQueryItem(QStringLiteral("lon"), decimal(coordenada.longitude()));
    consulta.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    consulta.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    QUrl direccion = base().resolved(QUrl(QStringLiteral("reverse")));
    direccion.setQuery(consulta);
    const std::optional<QList<Lugar>> lugares = leerInverso(co_await pedir(direccion));
    if (!lugares)
        throw ilegible();
    co_return *lugares;
}

// The slots are cleared because they were measured on the previous clock: one at 6000000 would
// hold up requests for ages on a clock that starts at 0. Requests already waiting keep the timer
// they started with.
void usarEspera(Espera espera)
{
    espaciado().espera = std::move(espera);
    espaciado().siguiente.clear();
}

} // namespace Geocodificador
