#include "locaciones/ClimaJornada.h"

#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The _data tables use optionals as columns, and QTest stores columns and fetches them by
// metatype.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QString sinPronostico = u"Sin pronóstico (fecha fuera de rango)"_s;

// The values go in as JSON numbers. That matters because a maximum written as text makes the whole
// reply unreadable, which has a row of its own further down.
QJsonObject temperaturas(double maxima, double minima, const QString &icono = u"☀️"_s)
{
    return QJsonObject {{"temperaturaMax", maxima}, {"temperaturaMin", minima}, {"icono", icono}};
}

} // namespace

// The weather badge of a shooting day, shown offscreen against the stand-in service, with the
// weather cache's clock set to 1 March 2025.
class tst_ClimaJornada : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // The cache's clock returns this member at each call, so assigning it moves the cache's time
    // without installing a new clock.
    QDateTime m_ahora;
    // The program's weather cache is never emptied, so each test shows a place of its own.
    double m_latitud = 0;

    void responder(double lat, double lon, const QString &fecha, const QJsonValue &respuesta)
    {
        // The coordinates are rounded and written with the same functions that name a place in the
        // request, so the reply is found for any point of that place. Longitude -99.1351, for
        // example, is registered as -99.14.
        m_entorno.servicio.gancho(
            "POST", u"clima"_s,
            QJsonObject {{"lat", ClienteAPI::textoCoordenada(ClimaLocacion::redondear(lat))},
                         {"lon", ClienteAPI::textoCoordenada(ClimaLocacion::redondear(lon))},
                         {"fecha", fecha},
                         {"respuesta", respuesta}});
    }

    // Tests compare this with absolute numbers, which relies on `reiniciar` in `init` starting the
    // count from zero.
    qsizetype peticiones() { return m_entorno.peticiones(u"clima"_s, u"GET"_s); }

    // The next weather request reaches the stand-in and waits there until `soltar`.
    void retenerLaSiguiente()
    {
        // `retener` gives the hold a name, and `soltar` must use the same one. Call this before
        // showing the badge, because showing it is what sends the request.
        m_entorno.servicio.fallar({{"ruta", "clima"}, {"retener", "clima"}});
    }

    // Lets the held request go and waits until its load has reached every badge waiting on it:
    // asking for the same day again joins that load, and the badges' turns come with the same
    // pass of the event loop.
    void soltarYEsperar(double lat, double lon, const QString &fecha)
    {
        // The release comes first: waiting on the load while its request is still held would be
        // waiting for a reply that cannot come.
        m_entorno.servicio.soltar(u"clima"_s);
        Tareas::esperar(ClimaLocacion::deFecha(lat, lon, fecha));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_entorno.iniciar(u"tst_ClimaJornada"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ClimaLocacion::cache().setReloj([this] { return m_ahora; });
    }

    // QTest runs this before every test and also before every data row. A step of one whole degree
    // is far wider than the two-decimal rounding of the cache key, so no two runs can share a
    // place by accident.
    void init()
    {
        m_entorno.reiniciar();
        m_ahora = QDateTime(QDate(2025, 3, 1), QTime(8, 0));
        m_latitud += 1;
    }

    void muestraElIconoYLaMediaRedondeada_data()
    {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("texto");
        // The badge shows the mean of both temperatures: (25.6 + 14.4) / 2 = 20.
        QTest::newRow("25.6 y 14.4") << temperaturas(25.6, 14.4) << u"☀️ 20°C"_s;
        QTest::newRow("15 y 14: la mitad sube") << temperaturas(15, 14, u"⛅"_s) << u"⛅ 15°C"_s;
        // Halves round away from zero, on both sides of it: 14.5 above becomes 15, and -0.5 here
        // becomes -1.
        QTest::newRow("-0.4 y -0.6: la mitad baja")
            << temperaturas(-0.4, -0.6, u"❄️"_s) << u"❄️ -1°C"_s;
        QTest::newRow("-2.5 y -2.5") << temperaturas(-2.5, -2.5, u"❄️"_s) << u"❄️ -3°C"_s;
        // The mean is -0.05, which rounds to zero from below. The text must read 0 and not -0.
        QTest::newRow("una media apenas bajo cero es 0")
            << temperaturas(-0.4, 0.3, u"☁️"_s) << u"☁️ 0°C"_s;
        // With no icon in the reply the badge still shows one, the question mark that decoding
        // puts in its place.
        QTest::newRow("sin icono")
            << QJsonObject {{"temperaturaMax", 21}, {"temperaturaMin", 9}} << u"❓ 15°C"_s;
    }
    void muestraElIconoYLaMediaRedondeada()
    {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, texto);
        responder(m_latitud, -99.1, u"2025-03-01"_s, respuesta);
        ClimaJornada insignia(m_latitud, -99.1, u"2025-03-01"_s);
        insignia.show();
        QTRY_VERIFY(insignia.cargado());
        QCOMPARE(insignia.text(), texto);
        QVERIFY(!insignia.font().italic());
    }

    void sinAmbasTemperaturasDiceQueNoHayPronostico_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QJsonValue>("respuesta");
        QTest::addColumn<QJsonObject>("fallo");
        QTest::addColumn<int>("pedidas");
        // An undefined value marks the rows that register no reply at all. It is kept apart from
        // JSON null, which would be a value to register.
        const QJsonValue ninguna(QJsonValue::Undefined);
        QTest::newRow("sólo horas")
            << u"2025-03-02"_s << QJsonValue(QJsonObject {{"porHora", QJsonObject()}})
            << QJsonObject() << 1;
        // One temperature is not enough, since the mean needs both, even though this reply does
        // count as weather.
        QTest::newRow("sólo la máxima")
            << u"2025-03-02"_s << QJsonValue(QJsonObject {{"temperaturaMax", 20}}) << QJsonObject()
            << 1;
        QTest::newRow("un día sin respuesta") << u"2025-03-02"_s << ninguna << QJsonObject() << 1;
        QTest::newRow("una respuesta que no se lee")
            << u"2025-03-02"_s << QJsonValue(QJsonObject {{"temperaturaMax", "25"}})
            << QJsonObject() << 1;
        QTest::newRow("un error del servicio")
            << u"2025-03-02"_s << ninguna << QJsonObject {{"ruta", "clima"}, {"estado", 500}} << 1;
        // 17 March is 16 days after the clock's 1 March, one past the window. A reply is
        // registered, yet the badge must give up without asking, hence 0 requests.
        QTest::newRow("más allá de la ventana")
            << u"2025-03-17"_s << QJsonValue(temperaturas(20, 10)) << QJsonObject() << 0;
    }
    void sinAmbasTemperaturasDiceQueNoHayPronostico()
    {
        QFETCH(QString, fecha);
        QFETCH(QJsonValue, respuesta);
        QFETCH(QJsonObject, fallo);
        QFETCH(int, pedidas);
        if (!respuesta.isUndefined())
            responder(m_latitud, 2, fecha, respuesta);
        if (!fallo.isEmpty())
            m_entorno.servicio.fallar(fallo);
        ClimaJornada insignia(m_latitud, 2, fecha);
        insignia.show();
        // `cargado` means that the load has ended, not that it brought weather: it turns true
        // after a 500 and for a day that is never requested.
        QTRY_VERIFY(insignia.cargado());
        QCOMPARE(insignia.text(), sinPronostico);
        QVERIFY(insignia.font().italic());
        QCOMPARE(peticiones(), pedidas);
    }

    void mientrasCargaNoMuestraNada()
    {
        responder(m_latitud, 2, u"2025-03-01"_s, temperaturas(20, 10));
        retenerLaSiguiente();
        ClimaJornada insignia(m_latitud, 2, u"2025-03-01"_s);
        insignia.show();
        // Waiting for the request to arrive proves that the load is under way. Otherwise the empty
        // text checked next could belong to a badge that had not started yet.
        QTRY_COMPARE(peticiones(), 1);
        QCOMPARE(insignia.text(), QString());
        QVERIFY(!insignia.cargado());
        QVERIFY(!insignia.font().italic());
        soltarYEsperar(m_latitud, 2, u"2025-03-01"_s);
        QTRY_COMPARE(insignia.text(), u"☀️ 15°C"_s);
    }

    void sinCoordenadasOSinFechaNoMuestraNadaNiPide_data()
    {
        QTest::addColumn<std::optional<double>>("latitud");
        QTest::addColumn<std::optional<double>>("longitud");
        QTest::addColumn<std::optional<QString>>("fecha");
        QTest::newRow("sin latitud")
            << std::optional<double>() << std::optional(2.0) << std::optional(u"2025-03-01"_s);
        QTest::newRow("sin longitud")
            << std::optional(1.0) << std::optional<double>() << std::optional(u"2025-03-01"_s);
        QTest::newRow("sin fecha")
            << std::optional(1.0) << std::optional(2.0) << std::optional<QString>();
        // A date that is present but empty counts as missing, just like an absent one.
        QTest::newRow("con la fecha vacía")
            << std::optional(1.0) << std::optional(2.0) << std::optional(QString());
    }
    void sinCoordenadasOSinFechaNoMuestraNadaNiPide()
    {
        QFETCH(std::optional<double>, latitud);
        QFETCH(std::optional<double>, longitud);
        QFETCH(std::optional<QString>, fecha);
        ClimaJornada insignia(latitud, longitud, fecha);
        insignia.show();
        // A badge with all it needs, shown after it, whose request is the only one.
        responder(m_latitud, 2, u"2025-03-01"_s, temperaturas(20, 10));
        ClimaJornada testigo(m_latitud, 2, u"2025-03-01"_s);
        testigo.show();
        // A request that is never made cannot be waited for. The wait is on the second badge
        // instead, which keeps the event loop running while any request of the first would go out
        // and be counted.
        QTRY_VERIFY(testigo.cargado());
        QCOMPARE(peticiones(), 1);
        QVERIFY(!insignia.cargado());
        QCOMPARE(insignia.text(), QString());
    }

    void laIdentidadNombraLoQueFalta_data()
    {
        QTest::addColumn<std::optional<double>>("latitud");
        QTest::addColumn<std::optional<double>>("longitud");
        QTest::addColumn<std::optional<QString>>("fecha");
        QTest::addColumn<QString>("identidad");
        // The identity keeps the coordinates as given, without the rounding of the cache key. Two
        // badges can therefore differ in identity and still share one request.
        QTest::newRow("completa") << std::optional(19.4349) << std::optional(-99.1351)
                                  << std::optional(u"2025-03-01"_s)
                                  << u"19.4349,-99.1351,2025-03-01"_s;
        QTest::newRow("un entero") << std::optional(19.0) << std::optional(-99.0)
                                   << std::optional(u"2025-03-01"_s) << u"19.0,-99.0,2025-03-01"_s;
        // A missing coordinate is written as nan and a missing date as nothing, so the two commas
        // are there in every case.
        QTest::newRow("sin coordenadas")
            << std::optional<double>() << std::optional<double>() << std::optional(u"2025-03-01"_s)
            << u"nan,nan,2025-03-01"_s;
        QTest::newRow("sin fecha") << std::optional(1.5) << std::optional(2.5)
                                   << std::optional<QString>() << u"1.5,2.5,"_s;
    }
    void laIdentidadNombraLoQueFalta()
    {
        QFETCH(std::optional<double>, latitud);
        QFETCH(std::optional<double>, longitud);
        QFETCH(std::optional<QString>, fecha);
        QFETCH(QString, identidad);
        // The badge is never shown, so the identity has to come from the constructor's arguments
        // alone, without a load.
        QCOMPARE(ClimaJornada(latitud, longitud, fecha).identidad(), identidad);
    }

    void dosInsigniasDelMismoDiaHacenUnaPeticion()
    {
        // Registered once for both badges: -99.1351 and -99.1449 both round to -99.14, and the
        // small offsets in latitude round away.
        responder(m_latitud, -99.14, u"2025-03-03"_s, temperaturas(25.6, 14.4));
        retenerLaSiguiente();
        ClimaJornada una(m_latitud + 0.0049, -99.1351, u"2025-03-03"_s);
        una.show();
        QTRY_COMPARE(peticiones(), 1);
        // Another point of the same place, shown while the first request is held.
        ClimaJornada otra(m_latitud + 0.0001, -99.1449, u"2025-03-03"_s);
        otra.show();
        // The second badge has joined the held load, so it has nothing to show yet. Had it sent a
        // request of its own, that one would not be held and the final count would be 2.
        QVERIFY(!otra.cargado());
        m_entorno.servicio.soltar(u"clima"_s);
        QTRY_VERIFY(una.cargado());
        QTRY_VERIFY(otra.cargado());
        QCOMPARE(una.text(), u"☀️ 20°C"_s);
        QCOMPARE(otra.text(), u"☀️ 20°C"_s);
        QCOMPARE(peticiones(), 1);
    }

    void unaInsigniaQueCambiaDeFechaMuestraLaNueva()
    {
        responder(m_latitud, 2, u"2025-03-04"_s, temperaturas(30, 20, u"☀️"_s));
        responder(m_latitud, 2, u"2025-03-05"_s, temperaturas(10, 0, u"🌧️"_s));
        retenerLaSiguiente();
        ClimaJornada insignia(m_latitud, 2, u"2025-03-04"_s);
        insignia.show();
        // The hold catches whichever request comes next. Changing the date before the first
        // request has arrived could leave the second day's request held instead.
        QTRY_COMPARE(peticiones(), 1);
        insignia.setFecha(u"2025-03-05"_s);
        QTRY_VERIFY(insignia.cargado());
        QCOMPARE(insignia.text(), u"🌧️ 5°C"_s);
        // The first day's answer lands afterwards and is dropped.
        soltarYEsperar(m_latitud, 2, u"2025-03-04"_s);
        QCOMPARE(insignia.text(), u"🌧️ 5°C"_s);
        // The stored weather is checked as well as the text: a late first answer would put 30
        // here.
        QCOMPARE(insignia.clima()->temperaturaMax, std::optional(10.0));
    }

    void cambiarElLugarVuelveACargar()
    {
        responder(m_latitud, 2, u"2025-03-01"_s, temperaturas(20, 10));
        responder(m_latitud, 3, u"2025-03-01"_s, temperaturas(4, 2));
        ClimaJornada insignia(m_latitud, 2, u"2025-03-01"_s);
        insignia.show();
        QTRY_COMPARE(insignia.text(), u"☀️ 15°C"_s);
        insignia.setLongitud(3.0);
        QTRY_COMPARE(insignia.text(), u"☀️ 3°C"_s);
        insignia.setLongitud(std::nullopt);
        // Compared without waiting: clearing a coordinate empties the badge at once, with no load
        // and no further request.
        QCOMPARE(insignia.text(), QString());
        QVERIFY(!insignia.cargado());
        QCOMPARE(peticiones(), 2);
    }

    void alVolverAMostrarseCargaOtraVezDesdeLaCache()
    {
        responder(m_latitud, 2, u"2025-03-01"_s, temperaturas(20, 10));
        ClimaJornada insignia(m_latitud, 2, u"2025-03-01"_s);
        QSignalSpy cargas(&insignia, &ClimaJornada::cargadoCambiado);
        insignia.show();
        QTRY_COMPARE(cargas.size(), 1);
        insignia.hide();
        insignia.show();
        // The signal count rises to 2 while the requests stay at 1, so the second load was served
        // by the cache. The clock stands still, so the stored day cannot expire in between.
        QTRY_COMPARE(cargas.size(), 2);
        QCOMPARE(insignia.text(), u"☀️ 15°C"_s);
        QCOMPARE(peticiones(), 1);
    }

    void loQueLlegaConLaInsigniaOcultaSeDescarta()
    {
        responder(m_latitud, 2, u"2025-03-01"_s, temperaturas(20, 10));
        retenerLaSiguiente();
        ClimaJornada insignia(m_latitud, 2, u"2025-03-01"_s);
        insignia.show();
        QTRY_COMPARE(peticiones(), 1);
        insignia.hide();
        // The load has to be over before the checks below, or they would pass simply because
        // nothing had arrived yet.
        soltarYEsperar(m_latitud, 2, u"2025-03-01"_s);
        QVERIFY(!insignia.cargado());
        QCOMPARE(insignia.text(), QString());
    }

    void unaInsigniaQueSeVaMientrasCargaNoRecibeNada()
    {
        responder(m_latitud, 2, u"2025-03-01"_s, temperaturas(20, 10));
        retenerLaSiguiente();
        // Held by pointer so that the test can destroy the badge in the middle of its load. When
        // the load resumes it must not touch the widget that is gone.
        auto insignia = std::make_unique<ClimaJornada>(m_latitud, 2, u"2025-03-01"_s);
        insignia->show();
        QTRY_COMPARE(peticiones(), 1);
        insignia.reset();
        soltarYEsperar(m_latitud, 2, u"2025-03-01"_s);
        // The load still ended and was kept for the next badge of that day.
        ClimaJornada otra(m_latitud, 2, u"2025-03-01"_s);
        otra.show();
        // No waiting here: a day already in the cache is loaded by the time `show` returns.
        QVERIFY(otra.cargado());
        QCOMPARE(otra.text(), u"☀️ 15°C"_s);
        QCOMPARE(peticiones(), 1);
    }
};

// The .moc included below holds the meta-object code of the class, which is needed because a
// Q_OBJECT class is declared in a .cpp file.
REGISTRAR_PRUEBA(tst_ClimaJornada)
#include "tst_ClimaJornada.moc"
