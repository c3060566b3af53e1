// Addresses and points through the stand-in's geocoder on loopback: what is asked exactly, how
// the service's address parts become a place's, what is left out, how failures arrive, and the
// spacing between requests to one host.
#include "plataforma/Geocodificador.h"

#include "EntornoSesion.h"

#include "comun/Temporizador.h"
#include "servicio/ErrorRed.h"

#include "RegistroPruebas.h"

#include <QSettings>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using Lugar = Geocodificador::Lugar;

// Drives the geocoder against a local service whose answers each test chooses, then checks both
// what came back and what was asked. A typical test loads a canned reply with responder(), runs
// one search to its end through Tareas::esperar or Tareas::error, and reads the recorded requests
// back with pedidas() and consulta(). The reply parsers are also called directly on bytes, with no
// request involved. Settings and the geocoder's clock and timer factory are state shared by the
// whole process, so init() puts them back before each test. The metatype lets the data-driven test
// carry an expected place as a column.
Q_DECLARE_METATYPE(Geocodificador::Lugar)

namespace {

// A timer driven by hand, which remembers the wait it was armed with.
class EsperaDeMano : public Temporizador
{
    Q_OBJECT

public:
    void iniciar(std::chrono::milliseconds espera) override
    {
        // Neither detener() nor vencer() clears this, so a test can still read the wait after the
        // timer has stopped or fired.
        armada = espera;
        m_activo = true;
    }
    void detener() override { m_activo = false; }
    bool activo() const override { return m_activo; }
    // Plays the part of time running out: the test decides when the wait ends, so no real time has
    // to pass.
    void vencer()
    {
        // Cleared before the signal, so a slot that asks activo() sees an idle timer and one that
        // calls iniciar() again is not undone on return.
        m_activo = false;
        Q_EMIT vencido();
    }

    // Empty until the first iniciar(), which tells "never armed" apart from a wait of zero.
    std::optional<std::chrono::milliseconds> armada;

private:
    bool m_activo = false;
};

// Builds one result as the service would send it. The degrees are JSON values, not doubles, so a
// test can pass numbers, text or nonsense.
QJsonObject lugar(const QJsonValue &lat, const QJsonValue &lon, const QJsonObject &direccion = {},
                  const QJsonObject &extras = {})
{
    QJsonObject resultado {{"lat", lat}, {"lon", lon}, {"name", "Sitio"}};
    // An empty object leaves the key out altogether, so a place without an address is tested as a
    // missing "address", not as an empty one.
    if (!direccion.isEmpty())
        resultado.insert(u"address"_s, direccion);
    if (!extras.isEmpty())
        resultado.insert(u"extratags"_s, extras);
    return resultado;
}

// A value that is neither array nor object comes out as an empty object, since toObject() falls
// back to that.
QByteArray json(const QJsonValue &valor)
{
    return valor.isArray() ? QJsonDocument(valor.toArray()).toJson()
                           : QJsonDocument(valor.toObject()).toJson();
}

} // namespace

class tst_Geocodificador : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    void responder(const QJsonObject &respuestas)
    {
        m_entorno.servicio.gancho("POST", u"mapas"_s, respuestas);
    }

    // The geocoder's requests to the stand-in, in order.
    QJsonArray pedidas() { return m_entorno.servicio.peticiones(u"geo/"_s, u"GET"_s); }

    // Lets a test watch a search that is still waiting. The text is taken by value because the
    // coroutine outlives the call's temporaries, and the flag must outlive the task. A search that
    // throws never sets it.
    static QCoro::Task<> buscarYMarcar(QString texto, bool *hecha)
    {
        co_await Geocodificador::buscar(texto);
        *hecha = true;
    }

    static QUrlQuery consulta(const QJsonValue &peticion)
    {
        return QUrlQuery(peticion.toObject().value(u"consulta").toString());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_Geocodificador").isEmpty(), "entorno"); }
    void init()
    {
        // One test stops the service, so the next relies on this call to have it answering again.
        // It comes before base() is read below.
        m_entorno.reiniciar();
        // Written each time because one test removes the setting. It has no final slash on
        // purpose: base() is expected to add it.
        QSettings().setValue(u"tl.mapas.geocodificador"_s,
                             QString(m_entorno.servicio.base().toString() + u"geo"_s));
        // With no interval, tests that send several requests in a row don't wait between them.
        QSettings().setValue(u"tl.mapas.intervaloMs"_s, 0);
        Geocodificador::usarEspera({});
    }

    void laBaseSaleDelAjusteODelEntorno()
    {
        QCOMPARE(Geocodificador::base(), m_entorno.servicio.base().resolved(QUrl(u"geo/"_s)));
        // The setting from init() is still in place here, so this shows that the environment wins
        // over it. The missing slash matters: a relative "search" resolved against ".../api" would
        // replace "api" instead of going under it.
        qputenv("TAVORLINE_MAPAS_GEOCODIFICADOR", "http://geo.example/api");
        QCOMPARE(Geocodificador::base(), QUrl(u"http://geo.example/api/"_s));
        // Must go before the last check, or the environment would hide the default that applies
        // when the setting is gone too.
        qunsetenv("TAVORLINE_MAPAS_GEOCODIFICADOR");
        QSettings().remove(u"tl.mapas.geocodificador"_s);
        QCOMPARE(Geocodificador::base(), QUrl(u"https://nominatim.openstreetmap.org/"_s));
    }

    void laConsultaVaTalCual()
    {
        // The outer spaces would reveal trimming, the ampersand a query cut in two, and the Ñ and
        // ú a wrong encoding.
        const QString texto = u"  Calle 5+6 & Ñandú, 3 "_s;
        QVERIFY(Tareas::esperar(Geocodificador::buscar(texto)).isEmpty());
        // Top left corner first, then bottom right, each as latitude and longitude. The query
        // turns this round: longitude first, giving -3.8,40.5,-3.6,40.3.
        const QGeoRectangle caja(QGeoCoordinate(40.5, -3.8), QGeoCoordinate(40.3, -3.6));
        Tareas::esperar(Geocodificador::buscar(u"Casa"_s, caja));
        Tareas::esperar(Geocodificador::inverso(QGeoCoordinate(40.4168, -3.7038)));

        const QJsonArray registro = pedidas();
        QCOMPARE(registro.size(), 3);
        const QJsonObject primera = registro.at(0).toObject();
        QCOMPARE(primera.value(u"ruta").toString(), u"geo/search"_s);
        // The text as typed, spaces and the plus sign included.
        QCOMPARE(consulta(primera).queryItemValue(u"q"_s, QUrl::FullyDecoded), texto);
        // QUrlQuery leaves a bare plus as a plus, so the check above would pass either way.
        // Servers that decode forms read a bare plus as a space, hence the look at the raw text.
        QVERIFY(primera.value(u"consulta").toString().contains(u"%2B"_s));
        const QUrlQuery sinCaja = consulta(primera);
        QCOMPARE(sinCaja.queryItemValue(u"format"_s), u"jsonv2"_s);
        QCOMPARE(sinCaja.queryItemValue(u"addressdetails"_s), u"1"_s);
        QCOMPARE(sinCaja.queryItemValue(u"extratags"_s), u"1"_s);
        QCOMPARE(sinCaja.queryItemValue(u"limit"_s), u"10"_s);
        QVERIFY(!sinCaja.hasQueryItem(u"viewbox"_s));
        // No token goes to the geocoder; the application says who it is.
        const QJsonObject cabeceras = primera.value(u"cabeceras").toObject();
        QVERIFY(!cabeceras.contains(u"authorization"));
        QCOMPARE(cabeceras.value(u"user-agent").toString(), ClienteAPI::agente());

        QCOMPARE(consulta(registro.at(1)).queryItemValue(u"viewbox"_s, QUrl::FullyDecoded),
                 u"-3.8,40.5,-3.6,40.3"_s);
        const QJsonObject inversa = registro.at(2).toObject();
        QCOMPARE(inversa.value(u"ruta").toString(), u"geo/reverse"_s);
        // Compared whole, so any extra parameter or a change in their order fails here.
        QCOMPARE(inversa.value(u"consulta").toString(),
                 u"lat=40.4168&lon=-3.7038&format=jsonv2&addressdetails=1"_s);
    }

    void lasPartesDeLaDireccion_data()
    {
        QTest::addColumn<QJsonObject>("lugar");
        QTest::addColumn<Lugar>("esperado");
        const QGeoCoordinate punto(19.43, -99.13);
        // Starts from the name and point that lugar() gives in the rows, so each row states only
        // the parts it expects. The rest must stay unset.
        const auto con = [&punto](auto poner) {
            Lugar l;
            l.nombre = u"Sitio"_s;
            l.coordenada = punto;
            poner(l);
            return l;
        };
        const auto texto = [](const char *t) {
            return std::optional(QString::fromUtf8(t));
        };
        // The degrees come as text here and as numbers in the other rows; both must give the same
        // point.
        QTest::newRow("calle y número")
            << lugar(u"19.43"_s, u"-99.13"_s, {{"road", "Reforma"}, {"house_number", "222"}})
            << con([&](Lugar &l) {
                   l.calle = texto("Reforma");
                   l.numero = texto("222");
               });
        for (const char *clave : {"pedestrian", "footway", "path", "square"})
            QTest::addRow("calle de %s", clave)
                << lugar(19.43, -99.13, {{QLatin1String(clave), "Zócalo"}})
                << con([&](Lugar &l) { l.calle = texto("Zócalo"); });
        // QJsonObject keeps its keys sorted, so "pedestrian" comes before "road" whichever is
        // written first. Taking the first street-like key found would give "Peatonal".
        QTest::newRow("road antes que pedestrian")
            << lugar(19.43, -99.13, {{"pedestrian", "Peatonal"}, {"road", "Avenida"}})
            << con([&](Lugar &l) { l.calle = texto("Avenida"); });
        for (const char *clave : {"suburb", "neighbourhood", "quarter", "city_district"})
            QTest::addRow("colonia de %s", clave)
                << lugar(19.43, -99.13, {{QLatin1String(clave), "Roma Norte"}})
                << con([&](Lugar &l) { l.colonia = texto("Roma Norte"); });
        for (const char *clave : {"city", "town", "village", "municipality"})
            QTest::addRow("ciudad de %s", clave)
                << lugar(19.43, -99.13, {{QLatin1String(clave), "Ciudad de México"}})
                << con([&](Lugar &l) { l.ciudad = texto("Ciudad de México"); });
        QTest::newRow("país y teléfono")
            << lugar(19.43, -99.13, {{"country", "México"}}, {{"phone", "+52 55 1234 5678"}})
            << con([&](Lugar &l) {
                   l.pais = texto("México");
                   l.telefono = texto("+52 55 1234 5678");
               });
        // The number is also accepted under this second key when "phone" is absent.
        QTest::newRow("teléfono de contacto")
            << lugar(19.43, -99.13, {}, {{"contact:phone", "555"}})
            << con([&](Lugar &l) { l.telefono = texto("555"); });
        QTest::newRow("sin dirección") << lugar(19.43, -99.13) << con([](Lugar &) {});
        // An empty text, a number and a text of blanks all count as no value: the place is kept
        // and the parts stay unset.
        QTest::newRow("partes vacías o que no son texto")
            << lugar(19.43, -99.13, {{"road", ""}, {"city", 5}, {"country", "  "}})
            << con([](Lugar &) {});
    }
    void lasPartesDeLaDireccion()
    {
        QFETCH(QJsonObject, lugar);
        QFETCH(Lugar, esperado);
        responder({{"buscar", QJsonArray {lugar}}});
        const QList<Lugar> lugares = Tareas::esperar(Geocodificador::buscar(u"x"_s));
        QCOMPARE(lugares.size(), 1);
        // Compares whole places, so a part filled in by mistake fails as much as one missing.
        QCOMPARE(lugares.constFirst(), esperado);
    }

    void losLugaresSinCoordenadaSeDejan()
    {
        // Dropped in turn: text that is no number, a latitude over 90, a longitude under -180, a
        // missing latitude and an entry that is no object. The poles and the 180th meridian are
        // still valid, so the last two entries stay, in their order.
        const QJsonArray lista {lugar(u"abc"_s, 1.0),       lugar(91.0, 0.0), lugar(0.0, -181.0),
                                QJsonObject {{"lon", 2}},   QJsonValue(3),    lugar(-90.0, 180.0),
                                lugar(u"1.5"_s, u"-2.25"_s)};
        const std::optional<QList<Lugar>> lugares = Geocodificador::leerBusqueda(json(lista));
        QVERIFY(lugares);
        QCOMPARE(lugares->size(), 2);
        QCOMPARE(lugares->at(0).coordenada, QGeoCoordinate(-90, 180));
        QCOMPARE(lugares->at(1).coordenada, QGeoCoordinate(1.5, -2.25));
        // The wrong kind of outer value refuses the whole reply, which is not the same as an empty
        // list: a search needs an array, a reverse lookup an object.
        QVERIFY(!Geocodificador::leerBusqueda(json(QJsonObject {{"lat", 1}})));
        QVERIFY(!Geocodificador::leerInverso(json(QJsonArray {})));
    }

    // Degrees a hostile or broken service may send, as the reply's own bytes: a text the C
    // locale reads as a number that is none, a point off the globe. None of them is a place; the
    // valid place beside them is kept. A JSON number past the double's range makes the reply
    // unreadable JSON: the whole reply is refused.
    void losGradosQueNoSonNumerosNoDanLugar_data()
    {
        QTest::addColumn<QByteArray>("lat");
        QTest::addColumn<QByteArray>("lon");
        QTest::addColumn<bool>("legible");
        QTest::addColumn<bool>("lugar");
        // The degrees are raw JSON fragments: R"("NaN")" keeps its inner quotes and is a text,
        // while 1e400 without them is a number. "legible" is whether the reply parses at all,
        // "lugar" whether the place survives.
        const auto fila
            = [](const char *nombre, const char *lat, const char *lon, bool legible, bool lugar) {
                  QTest::newRow(nombre) << QByteArray(lat) << QByteArray(lon) << legible << lugar;
              };
        fila("texto NaN", R"("NaN")", R"("NaN")", true, false);
        fila("texto nan en la longitud", "19.43", R"("nan")", true, false);
        fila("texto inf", R"("inf")", "-99.13", true, false);
        fila("texto -inf", "19.43", R"("-inf")", true, false);
        fila("texto Infinity", R"("Infinity")", R"("Infinity")", true, false);
        fila("texto 1e400", R"("1e400")", "-99.13", true, false);
        fila("texto -1e400", "19.43", R"("-1e400")", true, false);
        fila("latitud apenas fuera", "90.0000001", "0", true, false);
        fila("longitud apenas fuera", "0", R"("-180.0000001")", true, false);
        fila("null", "null", "-99.13", true, false);
        fila("número 1e400", "1e400", "-99.13", false, false);
        fila("número -1e400", "19.43", "-1e400", false, false);
        // The limits themselves are in range, in contrast with the two rows that pass them by
        // 0.0000001.
        fila("en los bordes", "-90", R"("180")", true, true);
        fila("texto con exponente", R"("1.943e1")", "-99.13", true, true);
    }
    void losGradosQueNoSonNumerosNoDanLugar()
    {
        QFETCH(QByteArray, lat);
        QFETCH(QByteArray, lon);
        QFETCH(bool, legible);
        QFETCH(bool, lugar);
        // Joined by hand because a QJsonObject could not carry an out-of-range number such as
        // 1e400 to the parser as written.
        const QByteArray hostil
            = R"({"lat": )" + lat + R"(, "lon": )" + lon + R"(, "name": "Hostil"})";
        const QByteArray valido = R"({"lat": "1.5", "lon": "-2.25", "name": "Sitio"})";

        // The valid place goes last, so constLast() finds it whether the list holds one place or
        // two.
        const std::optional<QList<Lugar>> lista
            = Geocodificador::leerBusqueda("[" + hostil + ", " + valido + "]");
        const std::optional<QList<Lugar>> inversa = Geocodificador::leerInverso(hostil);
        QCOMPARE(lista.has_value(), legible);
        QCOMPARE(inversa.has_value(), legible);
        // Both optionals are empty in this case, so nothing below may dereference them.
        if (!legible)
            return;
        QCOMPARE(lista->size(), lugar ? 2 : 1);
        QCOMPARE(lista->constLast().coordenada, QGeoCoordinate(1.5, -2.25));
        for (const Lugar &leido : *lista)
            QVERIFY(leido.coordenada.isValid());
        // A readable reply whose only place is dropped gives an empty list, not a refusal.
        QCOMPARE(inversa->size(), lugar ? 1 : 0);
    }

    // A place at "NaN" would be at distance 0 from the centre: it is not among the nearest.
    void unCercanoSinCoordenadaNoSeLista()
    {
        const QGeoCoordinate centro(19.4326, -99.1332);
        const QGeoCoordinate cerca = centro.atDistanceAndAzimuth(3000, 90);
        QJsonObject hostil {{"lat", "NaN"},
                            {"lon", "NaN"},
                            {"category", "amenity"},
                            {"type", "hospital"},
                            {"name", "Hostil"}};
        // Copied so that both share category and type: only the coordinate can tell them apart.
        QJsonObject real = hostil;
        real.insert(u"lat"_s, cerca.latitude());
        real.insert(u"lon"_s, cerca.longitude());
        real.insert(u"name"_s, u"Real"_s);
        responder({{"buscar", QJsonArray {hostil, real}}});
        const QList<Lugar> lugares
            = Tareas::esperar(Geocodificador::cercanos(centro, 25000, u"hospital"_s));
        QCOMPARE(lugares.size(), 1);
        QCOMPARE(lugares.constFirst().nombre, std::optional(u"Real"_s));
    }

    void losCercanosSonDeEseTipoYDentroDelCirculo()
    {
        const QGeoCoordinate centro(19.4326, -99.1332);
        const auto hospital = [&centro](double metros, double rumbo, const char *categoria,
                                        const char *tipo, const char *nombre) {
            const QGeoCoordinate punto = centro.atDistanceAndAzimuth(metros, rumbo);
            QJsonObject lugar {{"lat", punto.latitude()},
                               {"lon", punto.longitude()},
                               {"category", categoria},
                               {"type", tipo},
                               {"name", nombre}};
            return lugar;
        };
        // Only the first and last remain. The clinic fails on type and the building on category.
        // The corner one, 30 km away at 45 degrees, lies about 21.2 km north and 21.2 km east,
        // within the 25 km box but beyond the 25 km radius, so the box alone is not enough.
        responder({{"buscar",
                    QJsonArray {hospital(4200, 10, "amenity", "hospital", "Cerca"),
                                hospital(1000, 90, "amenity", "clinic", "Clínica"),
                                hospital(1000, 90, "building", "hospital", "Edificio"),
                                // Inside the box's corner, outside the circle.
                                hospital(30000, 45, "amenity", "hospital", "Esquina"),
                                hospital(24000, 200, "amenity", "hospital", "Lejos")}}});
        const QList<Lugar> lugares
            = Tareas::esperar(Geocodificador::cercanos(centro, 25000, u"hospital"_s));
        QCOMPARE(lugares.size(), 2);
        QCOMPARE(lugares.at(0).nombre, std::optional(u"Cerca"_s));
        QCOMPARE(lugares.at(1).nombre, std::optional(u"Lejos"_s));

        const QUrlQuery pedida = consulta(pedidas().last());
        QCOMPARE(pedida.queryItemValue(u"q"_s), u"hospital"_s);
        QCOMPARE(pedida.queryItemValue(u"bounded"_s), u"1"_s);
        QCOMPARE(pedida.queryItemValue(u"limit"_s), u"50"_s);
        const QStringList caja
            = pedida.queryItemValue(u"viewbox"_s, QUrl::FullyDecoded).split(u',');
        QCOMPARE(caja.size(), 4);
        // West, north, east, south: 25 km each way.
        QVERIFY(caja.at(0).toDouble() < centro.longitude()
                && caja.at(2).toDouble() > centro.longitude());
        QVERIFY(caja.at(1).toDouble() > centro.latitude()
                && caja.at(3).toDouble() < centro.latitude());
        // Taking the north edge at the centre's own longitude measures along the meridian only, so
        // the distance must be the radius to within a metre.
        QVERIFY(
            std::abs(QGeoCoordinate(caja.at(1).toDouble(), centro.longitude()).distanceTo(centro)
                     - 25000)
            < 1);
    }

    void laInversaSinLugarNoDaNada()
    {
        // With no reply set, finding nothing is an empty list and not an error.
        QVERIFY(Tareas::esperar(Geocodificador::inverso(QGeoCoordinate(0, 0))).isEmpty());
        responder({{"inverso", lugar(40.0, -3.0, {{"road", "Atocha"}})}});
        const QList<Lugar> lugares
            = Tareas::esperar(Geocodificador::inverso(QGeoCoordinate(40, -3)));
        QCOMPARE(lugares.size(), 1);
        QCOMPARE(lugares.constFirst().calle, std::optional(u"Atocha"_s));
    }

    void losFallosLleganTipados()
    {
        // An error status or an unreadable reply: an error the views can show.
        m_entorno.servicio.fallar({{"ruta", "geo/search"}, {"estado", 500}});
        const std::optional<Error> estado = Tareas::error<Error>(Geocodificador::buscar(u"x"_s));
        QVERIFY(estado);
        QVERIFY(!dynamic_cast<const ErrorRed *>(&*estado));
        QVERIFY(estado->descripcion().contains(u"500"_s));
        // Valid JSON with status 200 can still be the wrong shape: an object where a list is due
        // is an error, not an empty result.
        responder({{"buscar", QJsonObject {{"no", "es una lista"}}}});
        QVERIFY(Tareas::error<Error>(Geocodificador::buscar(u"x"_s)));

        // A body cut short and a service that is not there are failed transfers.
        m_entorno.servicio.fallar(
            {{"ruta", "geo/reverse"}, {"anunciados", 1000}, {"enviados", 10}});
        QVERIFY(Tareas::error<ErrorRed>(Geocodificador::inverso(QGeoCoordinate(1, 1))));
        // Kept for the end, since nothing is answered from here on.
        m_entorno.servicio.detener();
        QVERIFY(Tareas::error<ErrorRed>(Geocodificador::buscar(u"x"_s)));
    }

    void unaSegundaPeticionEsperaSuTurno()
    {
        QSettings().setValue(u"tl.mapas.intervaloMs"_s, 1000);
        // Plain pointers for watching only: the geocoder owns the timers, so one may be used only
        // while the search waiting on it is alive.
        QList<EsperaDeMano *> esperas;
        // The clock stands still at 5000 ms, so no time has passed between the two requests and
        // the second must wait the full interval: 1000 - (5000 - 5000) = 1000.
        Geocodificador::usarEspera({[] { return std::chrono::milliseconds(5000); },
                                    [&esperas] {
                                        auto espera = std::make_unique<EsperaDeMano>();
                                        esperas.append(espera.get());
                                        return std::unique_ptr<Temporizador>(std::move(espera));
                                    }});
        Tareas::esperar(Geocodificador::buscar(u"una"_s));
        QCOMPARE(pedidas().size(), 1);
        // The first request has nothing to wait for, so no timer is even created.
        QVERIFY(esperas.isEmpty());

        bool hecha = false;
        // The coroutine runs at once up to its first suspension, so the timer is already armed
        // when this returns. The task is held in a variable while the test goes on.
        QCoro::Task<> segunda = buscarYMarcar(u"dos"_s, &hecha);
        QCOMPARE(esperas.size(), 1);
        QCOMPARE(esperas.constFirst()->armada, std::optional(std::chrono::milliseconds(1000)));
        // Nothing leaves before the turn, whatever the loop does meanwhile.
        for (int vuelta = 0; vuelta < 20; ++vuelta)
            QCoreApplication::processEvents();
        QCOMPARE(pedidas().size(), 1);
        // Ends the wait by hand; the request then needs the event loop, which QTRY_VERIFY keeps
        // running until the flag is set.
        esperas.constFirst()->vencer();
        QTRY_VERIFY(hecha);
        QCOMPARE(pedidas().size(), 2);
        QCOMPARE(consulta(pedidas().at(1)).queryItemValue(u"q"_s), u"dos"_s);
        // The factory holds a reference to the local list, so it must not stay installed once this
        // function returns.
        Geocodificador::usarEspera({});
    }
};

REGISTRAR_PRUEBA(tst_Geocodificador)
#include "tst_Geocodificador.moc"
