#include "locaciones/ClimaLocacion.h"

#include "EntornoSesion.h"

#include "servicio/ErrorAPI.h"

#include "RegistroPruebas.h"

#include <QPromise>
#include <QTest>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

// The decoding table has a column of this type, and QTest stores its columns by metatype.
Q_DECLARE_METATYPE(std::optional<Clima>)

namespace {

// Built in local time, because the forecast window is counted in the device's own dates.
QDateTime aLas(int anio, int mes, int dia, int hora)
{
    return QDateTime(QDate(anio, mes, dia), QTime(hora, 0));
}

Clima::Hora hora(std::optional<double> temperatura, const QString &texto, const QString &icono)
{
    return Clima::Hora {temperatura, texto, icono};
}

// What decoding yields for a reply that holds only a maximum: the text and icon take their
// defaults and the rest stays empty. Results are compared whole, so a change to those defaults has
// to be repeated here.
Clima conMaxima(double maxima)
{
    Clima clima;
    clima.temperaturaMax = maxima;
    clima.texto = QStringLiteral("Sin datos");
    clima.icono = QStringLiteral("❓");
    return clima;
}

// A load for a cache of the test's own, held until the test opens its gate, that counts how many
// times the cache started it.
class CargaRetenida
{
public:
    // Qt expects a promise to be started before it gets results. From here on its future stays
    // pending until `abrir`.
    CargaRetenida() { m_puerta.start(); }

    ClimaLocacion::Cache::Carga carga()
    {
        // Captures `this`, so the object must outlive every load the cache starts from it. A
        // lambda coroutine reads its captures through the closure, which might be gone once the
        // load is suspended; that is why both members are used before the `co_await` and only a
        // local future after it.
        return [this]() -> QCoro::Task<std::optional<Clima>> {
            ++m_veces;
            QFuture<std::optional<Clima>> abierta = m_puerta.future();
            co_return co_await abierta;
        };
    }
    // The result goes in before `finish`, which wakes the waiting loads. A promise finishes once,
    // so this opens the gate for good, and a load started later from the same object would be
    // answered straight away.
    void abrir(const std::optional<Clima> &resultado)
    {
        m_puerta.addResult(resultado);
        m_puerta.finish();
    }
    int veces() const { return m_veces; }

private:
    QPromise<std::optional<Clima>> m_puerta;
    int m_veces = 0;
};

// A load that answers at once and counts its calls.
ClimaLocacion::Cache::Carga inmediata(int &veces, std::optional<Clima> resultado)
{
    // The counter is captured by reference and must outlive the load, while the result is a copy.
    // Two loads can share one counter, which is how some tests add up the starts of different
    // loads.
    return [&veces, resultado]() -> QCoro::Task<std::optional<Clima>> {
        ++veces;
        co_return resultado;
    };
}

} // namespace

// The weather of a shooting day: which days the service can forecast, how its replies are read
// and how places and days are keyed.
class tst_ClimaLocacion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // What the program's weather cache takes for now.
    QDateTime m_ahora;
    // The program's cache is never emptied, so each test asks about a place of its own.
    double m_latitud = 0;

    // The reply of the stand-in for a place and day, named as the request will name them.
    void responder(double lat, double lon, const QString &fecha, const QJsonValue &respuesta)
    {
        m_entorno.servicio.gancho(
            "POST", u"clima"_s,
            QJsonObject {{"lat", ClienteAPI::textoCoordenada(ClimaLocacion::redondear(lat))},
                         {"lon", ClienteAPI::textoCoordenada(ClimaLocacion::redondear(lon))},
                         {"fecha", fecha},
                         {"respuesta", respuesta}});
    }

    qsizetype peticiones() { return m_entorno.peticiones(u"clima"_s, u"GET"_s); }

    // Waits for the whole call, so it suits tests that ask one thing after another. Those that
    // need two requests under way at once call `deFecha` directly and keep the tasks.
    static std::optional<Clima> clima(double lat, double lon, const QString &fecha)
    {
        return Tareas::esperar(ClimaLocacion::deFecha(lat, lon, fecha));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_entorno.iniciar(u"tst_ClimaLocacion"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The clock reads the member at each call, so a test moves time just by assigning
        // `m_ahora`.
        ClimaLocacion::cache().setReloj([this] { return m_ahora; });
    }

    void init()
    {
        m_entorno.reiniciar();
        // Set again before every test and data row, because the expiry tests move it forward by up
        // to 30 days.
        m_ahora = aLas(2025, 3, 1, 8);
        m_latitud += 1;
    }

    void laVentanaLlegaQuinceDiasAdelanteYNoTieneComienzo_data()
    {
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("dentro");
        const QDateTime primeroDeMarzo = aLas(2025, 3, 1, 12);
        QTest::newRow("hoy") << primeroDeMarzo << u"2025-03-01"_s << true;
        // 1 March plus 15 days is 16 March, the last day inside. The next row is the first one
        // outside.
        QTest::newRow("el día quince") << primeroDeMarzo << u"2025-03-16"_s << true;
        QTest::newRow("el día dieciséis") << primeroDeMarzo << u"2025-03-17"_s << false;
        QTest::newRow("el año pasado") << primeroDeMarzo << u"2024-12-31"_s << true;
        // The window has no lower limit: any past date counts as inside.
        QTest::newRow("hace mucho") << primeroDeMarzo << u"1900-01-01"_s << true;
        QTest::newRow("el año que viene") << primeroDeMarzo << u"2026-03-01"_s << false;
        // Only dates count, not hours. From 23:00 on 1 March to the start of 17 March there are 15
        // days and one hour, but by date it is 16 days, so it is outside.
        QTest::newRow("al final del día cuenta el mismo día")
            << aLas(2025, 3, 1, 23) << u"2025-03-17"_s << false;
        QTest::newRow("un límite en otro mes") << aLas(2025, 12, 20, 8) << u"2026-01-04"_s << true;
        QTest::newRow("un día después del límite en otro mes")
            << aLas(2025, 12, 20, 8) << u"2026-01-05"_s << false;
        // 2024 has a 29 February: nine days lead up to it and six more to 6 March. Counting a
        // February of 28 days would put the limit on 7 March, which the next row rules out.
        QTest::newRow("un límite en febrero bisiesto")
            << aLas(2024, 2, 20, 8) << u"2024-03-06"_s << true;
        QTest::newRow("el día después en febrero bisiesto")
            << aLas(2024, 2, 20, 8) << u"2024-03-07"_s << false;
    }
    void laVentanaLlegaQuinceDiasAdelanteYNoTieneComienzo()
    {
        QFETCH(QDateTime, ahora);
        QFETCH(QString, fecha);
        QFETCH(bool, dentro);
        // The moment is passed in, so neither `m_ahora` nor the cache takes part in this check.
        QCOMPARE(ClimaLocacion::dentroDelPronostico(fecha, ahora), dentro);
    }

    void laFechaDeHoyEsLaDelRelojDelEquipo()
    {
        // The same moment written in UTC counts by the device's own date.
        const QDateTime local = aLas(2025, 3, 1, 12);
        // At noon the UTC date differs from the local one only in zones far from Greenwich. At
        // UTC+13 it is still 23:00 on 28 February, and a window counted from that date would close
        // one day early.
        const QDateTime enUtc = local.toUTC();
        // Written with the C locale so that the digits and format do not depend on the device's
        // language.
        const QString limite = QLocale::c().toString(local.date().addDays(15), u"yyyy-MM-dd"_s);
        const QString despues = QLocale::c().toString(local.date().addDays(16), u"yyyy-MM-dd"_s);
        QVERIFY(ClimaLocacion::dentroDelPronostico(limite, enUtc));
        QVERIFY(!ClimaLocacion::dentroDelPronostico(despues, enUtc));
    }

    void laClaveRedondeaADosDecimales_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("clave");
        QTest::newRow("redondea hacia abajo")
            << 19.4349 << -99.1351 << u"19.43,-99.14,2025-03-01"_s;
        // Together with the row above, this shows that points differing from the third decimal on
        // can share one key, and with it one cached reply.
        QTest::newRow("otro punto del mismo lugar")
            << 19.4301 << -99.1449 << u"19.43,-99.14,2025-03-01"_s;
        QTest::newRow("un entero lleva un decimal") << 19.0 << -99.1 << u"19.0,-99.1,2025-03-01"_s;
        // 0.125 is exact in binary, so it is a true half and not a value slightly to one side. It
        // tests the rounding rule itself, for either sign.
        QTest::newRow("las mitades se alejan del cero")
            << 0.125 << -0.125 << u"0.13,-0.13,2025-03-01"_s;
        // The minus sign survives the rounding, so points just on either side of zero have
        // different keys.
        QTest::newRow("cerca del cero") << 0.004 << -0.004 << u"0.0,-0.0,2025-03-01"_s;
        QTest::newRow("en los bordes del mapa") << -90.0 << 180.0 << u"-90.0,180.0,2025-03-01"_s;
    }
    void laClaveRedondeaADosDecimales()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, clave);
        QCOMPARE(ClimaLocacion::clave(lat, lon, u"2025-03-01"_s), clave);
    }

    void laRespuestaSeLeeEstricta_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<std::optional<Clima>>("clima");

        Clima completo;
        completo.temperaturaMax = 25.6;
        completo.temperaturaMin = 14.4;
        completo.amanecer = u"06:58"_s;
        completo.atardecer = u"18:47"_s;
        completo.utcOffset = -21600;
        completo.porHora = {{7, hora(15.5, u"Despejado"_s, u"☀️"_s)},
                            {13, hora(24, u"Nublado"_s, u"☁️"_s)}};
        completo.texto = u"Soleado"_s;
        completo.icono = u"☀️"_s;
        QTest::newRow("completa") << QByteArray(R"({"temperaturaMax": 25.6, "temperaturaMin": 14.4,
                "amanecer": "06:58", "atardecer": "18:47", "utcOffset": -21600,
                "texto": "Soleado", "icono": "☀️",
                "porHora": {"7": {"temperatura": 15.5, "texto": "Despejado", "icono": "☀️"},
                            "13": {"temperatura": 24, "texto": "Nublado", "icono": "☁️"}}})")
                                  << std::optional(completo);

        Clima soloHoras;
        // The key 07 is read as hour 7. The keys 7.5, x, one with a leading space and one too
        // large for an int are skipped without spoiling the reply. An hour with no text or icon
        // takes the defaults, and one with no temperature is kept without it.
        soloHoras.porHora = {{7, hora(12.5, u"Sin datos"_s, u"❓"_s)},
                             {13, hora(std::nullopt, u"Nublado"_s, u"☁️"_s)}};
        soloHoras.texto = u"Sin datos"_s;
        soloHoras.icono = u"❓"_s;
        QTest::newRow("sólo horas, con claves que no son horas")
            << QByteArray(R"({"porHora": {"07": {"temperatura": 12.5}, "7.5": {}, "x": {},
                " 8": {}, "99999999999": {}, "13": {"texto": "Nublado", "icono": "☁️"}}})")
            << std::optional(soloHoras);

        // Hours of the local clock only: 0 to 23, whatever sign or leading zeros.
        Clima delDia;
        // -0 is read as hour 0 and +05 as hour 5. 24, -1, 100 and both ends of the int range are
        // dropped, while the remaining hours are kept.
        delDia.porHora = {{0, hora(1, u"Sin datos"_s, u"❓"_s)},
                          {5, hora(5, u"Sin datos"_s, u"❓"_s)},
                          {23, hora(23, u"Sin datos"_s, u"❓"_s)}};
        delDia.texto = u"Sin datos"_s;
        delDia.icono = u"❓"_s;
        QTest::newRow("horas fuera del día")
            << QByteArray(R"({"porHora": {"-0": {"temperatura": 1}, "+05": {"temperatura": 5},
                "23": {"temperatura": 23}, "24": {"temperatura": 24}, "-1": {"temperatura": -1},
                "100": {}, "2147483647": {}, "-2147483648": {}}})")
            << std::optional(delDia);

        Clima sinHoras;
        sinHoras.porHora = {};
        sinHoras.texto = u"Sin datos"_s;
        sinHoras.icono = u"❓"_s;
        // An empty object of hours still counts as weather, whereas null hours with no maximum do
        // not. A reply needs a maximum or a `porHora` that is not null.
        QTest::newRow("horas vacías")
            << QByteArray(R"({"porHora": {}})") << std::optional(sinHoras);

        // This local hides the `conMaxima` function for the rest of the method.
        Clima conMaxima;
        conMaxima.temperaturaMax = 20;
        conMaxima.texto = u"Sin datos"_s;
        conMaxima.icono = u"❓"_s;
        QTest::newRow("los nulos faltan")
            << QByteArray(R"({"temperaturaMax": 20, "temperaturaMin": null, "amanecer": null,
                "atardecer": null, "utcOffset": null, "texto": null, "icono": null,
                "porHora": null})")
            << std::optional(conMaxima);
        // Unknown members may have any type: they are neither read nor checked.
        QTest::newRow("otras claves no cuentan")
            << QByteArray(R"({"temperaturaMax": 20, "viento": [1, "x"], "humedad": "alta"})")
            << std::optional(conMaxima);

        Clima horaNula = sinHoras;
        horaNula.porHora = {{9, hora(std::nullopt, u"Sin datos"_s, u"❓"_s)}};
        QTest::newRow("un miembro nulo de una hora falta")
            << QByteArray(R"({"porHora": {"9": {"temperatura": null, "texto": null}}})")
            << std::optional(horaNula);

        Clima desfase = conMaxima;
        desfase.utcOffset = 7200;
        // Judged by its value and not its spelling: 7200.0 is a whole number and is accepted,
        // while 7200.5 further down rejects the reply.
        QTest::newRow("un desfase escrito con decimal cero")
            << QByteArray(R"({"temperaturaMax": 20, "utcOffset": 7200.0})")
            << std::optional(desfase);

        // From here on the expected result is no weather at all. One member of the wrong type
        // discards the entire reply, even with a valid maximum beside it, and unreadable input
        // gives an empty result and not an exception.
        const std::optional<Clima> ninguno;
        QTest::newRow("vacía") << QByteArray("{}") << ninguno;
        // A minimum on its own does not make a reply count as weather; a maximum on its own does.
        QTest::newRow("sólo la mínima") << QByteArray(R"({"temperaturaMin": 3})") << ninguno;
        QTest::newRow("máxima y horas nulas")
            << QByteArray(R"({"temperaturaMax": null, "porHora": null, "texto": "x"})") << ninguno;
        QTest::newRow("no es JSON") << QByteArray("<html>500</html>") << ninguno;
        QTest::newRow("sin cuerpo") << QByteArray() << ninguno;
        QTest::newRow("una lista") << QByteArray("[{\"temperaturaMax\": 3}]") << ninguno;
        QTest::newRow("la máxima como texto")
            << QByteArray(R"({"temperaturaMax": "25"})") << ninguno;
        QTest::newRow("la máxima como booleano")
            << QByteArray(R"({"temperaturaMax": true})") << ninguno;
        QTest::newRow("la mínima como texto")
            << QByteArray(R"({"temperaturaMax": 25, "temperaturaMin": "14"})") << ninguno;
        QTest::newRow("el amanecer como número")
            << QByteArray(R"({"temperaturaMax": 25, "amanecer": 7})") << ninguno;
        QTest::newRow("el icono como número")
            << QByteArray(R"({"temperaturaMax": 25, "icono": 1})") << ninguno;
        QTest::newRow("el texto como objeto")
            << QByteArray(R"({"temperaturaMax": 25, "texto": {}})") << ninguno;
        QTest::newRow("un desfase con fracción")
            << QByteArray(R"({"temperaturaMax": 25, "utcOffset": 7200.5})") << ninguno;
        QTest::newRow("un desfase como texto")
            << QByteArray(R"({"temperaturaMax": 25, "utcOffset": "7200"})") << ninguno;
        QTest::newRow("las horas como lista") << QByteArray(R"({"porHora": []})") << ninguno;
        QTest::newRow("las horas como texto")
            << QByteArray(R"({"temperaturaMax": 25, "porHora": "7"})") << ninguno;
        QTest::newRow("una hora que no es objeto")
            << QByteArray(R"({"porHora": {"7": 12}})") << ninguno;
        QTest::newRow("la temperatura de una hora como texto")
            << QByteArray(R"({"porHora": {"7": {"temperatura": "12"}}})") << ninguno;
        QTest::newRow("el texto de una hora como número")
            << QByteArray(R"({"porHora": {"7": {"texto": 3}}})") << ninguno;
        // A key that is not an hour is skipped, but its value is still checked. The wrong type
        // under x rejects a reply whose hour 7 is fine.
        QTest::newRow("un icono mal escrito bajo una clave que no es hora")
            << QByteArray(R"({"porHora": {"7": {}, "x": {"icono": false}}})") << ninguno;

        // Size: a reply of exactly 256 KiB is read, one byte more is none, and so is a flood of
        // hour keys past that size, without reading it.
        const QByteArray inicio = "{\"temperaturaMax\": 20, \"texto\": \"";
        const QByteArray fin = "\"}";
        Clima largo = conMaxima;
        // The padding fills what the 33 bytes before it and the 2 after it leave of 262,144, that
        // is 262,109 characters. Each x is one byte, so the length of the string equals its size
        // in the reply.
        largo.texto = QString(256 * 1024 - inicio.size() - fin.size(), u'x');
        QTest::newRow("256 KiB") << QByteArray(inicio + largo.texto.toLatin1() + fin)
                                 << std::optional(largo);
        QTest::newRow("256 KiB y un byte")
            << QByteArray(inicio + largo.texto.toLatin1() + "x" + fin) << ninguno;
        QByteArray inundacion = "{\"temperaturaMax\": 20, \"porHora\": {";
        // The 10,000 keys of five digits take 28 bytes each, so those 280,000 bytes alone exceed
        // the limit of 262,144.
        for (int clave = 0; clave < 20000; ++clave)
            inundacion += "\"" + QByteArray::number(clave) + "\": {\"temperatura\": 1},";
        // This last member follows the loop's trailing comma and closes both objects, so the reply
        // is valid JSON and can only be refused for its size.
        inundacion += "\"x\": {}}}";
        QTest::newRow("veinte mil horas") << inundacion << ninguno;
    }
    void laRespuestaSeLeeEstricta()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(std::optional<Clima>, clima);
        QCOMPARE(ClimaLocacion::decodificar(respuesta), clima);
    }

    // --- The cache ---------------------------------------------------------------------------

    void quienPideMientrasSeCargaEsperaLaMismaCarga()
    {
        ClimaLocacion::Cache cache([this] { return m_ahora; });
        CargaRetenida carga;
        // `recordar` starts the load as soon as it is called: the count is already 1 before
        // anything is awaited. The second call finds that load under way and joins it.
        auto primera = cache.recordar(u"k"_s, 60, carga.carga());
        auto segunda = cache.recordar(u"k"_s, 60, carga.carga());
        QCOMPARE(carga.veces(), 1);
        carga.abrir(conMaxima(20));
        QCOMPARE(Tareas::esperar(std::move(primera)), conMaxima(20));
        QCOMPARE(Tareas::esperar(std::move(segunda)), conMaxima(20));
        // This third call offers a different load that would give 30. Getting 20 with its counter
        // still at 0 shows that the stored value was used.
        int otras = 0;
        QCOMPARE(Tareas::esperar(cache.recordar(u"k"_s, 60, inmediata(otras, conMaxima(30)))),
                 conMaxima(20));
        QCOMPARE(otras, 0);
    }

    void cadaClaveTieneSuPropiaCarga()
    {
        ClimaLocacion::Cache cache([this] { return m_ahora; });
        CargaRetenida una;
        CargaRetenida otra;
        auto primera = cache.recordar(u"a"_s, 60, una.carga());
        auto segunda = cache.recordar(u"b"_s, 60, otra.carga());
        QCOMPARE(una.veces(), 1);
        QCOMPARE(otra.veces(), 1);
        // Opened in the opposite order to the requests, so the second key has to finish while the
        // first is still held.
        otra.abrir(conMaxima(2));
        una.abrir(conMaxima(1));
        QCOMPARE(Tareas::esperar(std::move(segunda)), conMaxima(2));
        QCOMPARE(Tareas::esperar(std::move(primera)), conMaxima(1));
    }

    void laCargaTerminaAunqueSeVayaQuienLaPidio()
    {
        ClimaLocacion::Cache cache([this] { return m_ahora; });
        CargaRetenida carga;
        {
            // The task is destroyed at the end of this block while its load is held. The load must
            // therefore belong to the cache and not to the caller, or nothing would be stored when
            // the gate opens.
            auto abandonada = cache.recordar(u"k"_s, 60, carga.carga());
        }
        carga.abrir(conMaxima(20));
        int otras = 0;
        QCOMPARE(Tareas::esperar(cache.recordar(u"k"_s, 60, inmediata(otras, conMaxima(30)))),
                 conMaxima(20));
        QCOMPARE(otras, 0);
        QCOMPARE(carga.veces(), 1);
    }

    void unResultadoAusenteNoSeGuarda()
    {
        ClimaLocacion::Cache cache([this] { return m_ahora; });
        int veces = 0;
        // No weather is handed to the caller but leaves no entry, so the next call runs its own
        // load within the 60 seconds. The shared counter reaches 2.
        QCOMPARE(Tareas::esperar(cache.recordar(u"k"_s, 60, inmediata(veces, std::nullopt))),
                 std::nullopt);
        QCOMPARE(Tareas::esperar(cache.recordar(u"k"_s, 60, inmediata(veces, conMaxima(5)))),
                 conMaxima(5));
        QCOMPARE(veces, 2);
    }

    void unResultadoVenceAlCumplirSuTiempo_data()
    {
        QTest::addColumn<qint64>("despues");
        QTest::addColumn<int>("cargas");
        QTest::newRow("un segundo antes") << qint64(59) << 1;
        // An entry is valid while its age is less than its time: 59 of 60 seconds is still valid,
        // and exactly 60 has expired.
        QTest::newRow("al cumplirse") << qint64(60) << 2;
        QTest::newRow("más tarde") << qint64(3600) << 2;
    }
    void unResultadoVenceAlCumplirSuTiempo()
    {
        QFETCH(qint64, despues);
        QFETCH(int, cargas);
        ClimaLocacion::Cache cache([this] { return m_ahora; });
        int veces = 0;
        Tareas::esperar(cache.recordar(u"k"_s, 60, inmediata(veces, conMaxima(1))));
        m_ahora = m_ahora.addSecs(despues);
        const std::optional<Clima> segundo
            = Tareas::esperar(cache.recordar(u"k"_s, 60, inmediata(veces, conMaxima(2))));
        QCOMPARE(veces, cargas);
        // The first load gives 1 and the second gives 2, so the expected maximum equals the number
        // of loads: 1 when the stored value is used, 2 when it has expired.
        QCOMPARE(segundo, conMaxima(cargas));
    }

    void unaCargaQueFallaLlegaATodosYNoSeGuarda()
    {
        ClimaLocacion::Cache cache([this] { return m_ahora; });
        QPromise<void> puerta;
        puerta.start();
        int veces = 0;
        // It fails only after the gate opens, so that both calls are waiting on it by then. If it
        // failed at once, the second call would find no load to join.
        ClimaLocacion::Cache::Carga fallida = [&]() -> QCoro::Task<std::optional<Clima>> {
            ++veces;
            QFuture<void> abierta = puerta.future();
            co_await abierta;
            throw ErrorAPI::http(500, u"caída"_s);
        };
        auto primera = cache.recordar(u"k"_s, 60, fallida);
        auto segunda = cache.recordar(u"k"_s, 60, fallida);
        puerta.finish();
        QVERIFY(Tareas::error<ErrorAPI>(std::move(primera)));
        QVERIFY(Tareas::error<ErrorAPI>(std::move(segunda)));
        // A failure leaves no entry, so this call loads again. The counter is shared with the
        // failed load: one start there and one here make 2, which also shows that the two waiting
        // calls shared a single load.
        QCOMPARE(Tareas::esperar(cache.recordar(u"k"_s, 60, inmediata(veces, conMaxima(3)))),
                 conMaxima(3));
        QCOMPARE(veces, 2);
    }

    // --- The weather of a day through the stand-in -------------------------------------------

    void unDiaFueraDeLaVentanaNoPideNada()
    {
        // 16 days ahead of the clock, so it is answered without a request. The other two dates,
        // the last day of the window and one in the past, are requested once each.
        QCOMPARE(clima(m_latitud, 2, u"2025-03-17"_s), std::nullopt);
        QCOMPARE(peticiones(), 0);
        responder(m_latitud, 2, u"2025-03-16"_s, QJsonObject {{"temperaturaMax", 9}});
        QCOMPARE(clima(m_latitud, 2, u"2025-03-16"_s), conMaxima(9));
        responder(m_latitud, 2, u"2024-12-31"_s, QJsonObject {{"temperaturaMax", 8}});
        QCOMPARE(clima(m_latitud, 2, u"2024-12-31"_s), conMaxima(8));
        QCOMPARE(peticiones(), 2);
    }

    void dosPuntosDelMismoLugarHacenUnaPeticion()
    {
        responder(19.43, -99.14, u"2025-03-01"_s, QJsonObject {{"temperaturaMax", 21}});
        // Both calls are made before either is awaited, so the second has to join the first one's
        // load. The later call through `clima` is answered from the cache.
        auto uno = ClimaLocacion::deFecha(19.4349, -99.1351, u"2025-03-01"_s);
        auto otro = ClimaLocacion::deFecha(19.4301, -99.1449, u"2025-03-01"_s);
        QCOMPARE(Tareas::esperar(std::move(uno)), conMaxima(21));
        QCOMPARE(Tareas::esperar(std::move(otro)), conMaxima(21));
        QCOMPARE(clima(19.4349, -99.1351, u"2025-03-01"_s), conMaxima(21));
        const QJsonArray registro = m_entorno.servicio.peticiones(u"clima"_s);
        QCOMPARE(registro.size(), 1);
        // The request carries the rounded coordinates and not those of either point, so the reply
        // does not depend on which point asked first.
        QCOMPARE(registro.at(0)[u"consulta"].toString(),
                 u"lat=19.43&lon=-99.14&fecha=2025-03-01"_s);
    }

    void laConsultaLlevaLosTextosDeLaClave_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("consulta");
        // This place is also used by the test above with 1 March. The different date gives it a
        // key of its own, so its request is not answered from the cache.
        QTest::newRow("redondeada")
            << 19.4349 << -99.1351 << u"2025-02-01"_s << u"lat=19.43&lon=-99.14&fecha=2025-02-01"_s;
        QTest::newRow("un entero")
            << 19.0 << -99.1 << u"2025-02-01"_s << u"lat=19.0&lon=-99.1&fecha=2025-02-01"_s;
        QTest::newRow("mitades") << 0.125 << -0.125 << u"2025-03-05"_s
                                 << u"lat=0.13&lon=-0.13&fecha=2025-03-05"_s;
    }
    void laConsultaLlevaLosTextosDeLaClave()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, fecha);
        QFETCH(QString, consulta);
        responder(lat, lon, fecha, QJsonObject {{"temperaturaMax", 4}});
        QCOMPARE(clima(lat, lon, fecha), conMaxima(4));
        const QJsonArray registro = m_entorno.servicio.peticiones(u"clima"_s);
        QCOMPARE(registro.size(), 1);
        QCOMPARE(registro.at(0)[u"consulta"].toString(), consulta);
    }

    void unDiaPasadoDuraUnMesYUnoPorVenirTresHoras_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<qint64>("despues");
        QTest::addColumn<int>("peticiones");
        // In seconds, like the clock's steps: 2,592,000 for the thirty days and 10,800 for the
        // three hours.
        const qint64 mes = 30 * 24 * 3600;
        const qint64 tresHoras = 3 * 3600;
        QTest::newRow("pasado, otra vez enseguida") << u"2025-02-01"_s << qint64(0) << 1;
        QTest::newRow("pasado, a los 30 días menos 1 s") << u"2025-02-01"_s << mes - 1 << 1;
        QTest::newRow("pasado, a los 30 días y 1 s") << u"2025-02-01"_s << mes + 1 << 2;
        // Yesterday already counts as past and gets the long time. Today, in the next two rows, is
        // still treated as a day to come and expires after three hours.
        QTest::newRow("ayer, tras 3 horas y 1 s") << u"2025-02-28"_s << tresHoras + 1 << 1;
        QTest::newRow("hoy, a las 3 horas menos 1 s") << u"2025-03-01"_s << tresHoras - 1 << 1;
        QTest::newRow("hoy, tras 3 horas y 1 s") << u"2025-03-01"_s << tresHoras + 1 << 2;
        QTest::newRow("por venir, a las 3 horas menos 1 s")
            << u"2025-03-10"_s << tresHoras - 1 << 1;
        QTest::newRow("por venir, tras 3 horas y 1 s") << u"2025-03-10"_s << tresHoras + 1 << 2;
    }
    void unDiaPasadoDuraUnMesYUnoPorVenirTresHoras()
    {
        QFETCH(QString, fecha);
        QFETCH(qint64, despues);
        QFETCH(int, peticiones);
        responder(m_latitud, 2, fecha, QJsonObject {{"temperaturaMax", 7}});
        QCOMPARE(clima(m_latitud, 2, fecha), conMaxima(7));
        m_ahora = m_ahora.addSecs(despues);
        QCOMPARE(clima(m_latitud, 2, fecha), conMaxima(7));
        // Both calls return the same weather whether or not it was stored, so only the number of
        // requests tells them apart. `this->` is needed because the fetched column hides the
        // method.
        QCOMPARE(this->peticiones(), peticiones);
    }

    void sinClimaNoSeGuardaYLaSiguienteVezSePideOtraVez_data()
    {
        QTest::addColumn<QJsonValue>("respuesta");
        QTest::addColumn<QJsonObject>("fallo");
        const QJsonValue ninguna(QJsonValue::Undefined);
        QTest::newRow("un lugar sin respuesta: {}") << ninguna << QJsonObject();
        QTest::newRow("la máxima como texto")
            << QJsonValue(QJsonObject {{"temperaturaMax", "25"}}) << QJsonObject();
        QTest::newRow("las horas como lista")
            << QJsonValue(QJsonObject {{"porHora", QJsonArray {1}}}) << QJsonObject();
        QTest::newRow("una hora mal escrita") << QJsonValue(
            QJsonObject {{"porHora", QJsonObject {{"7", QJsonObject {{"temperatura", "x"}}}}}})
                                              << QJsonObject();
        // A reply given as a string goes out as the body itself, which makes it possible to send
        // text that is not JSON or numbers with an exact spelling.
        QTest::newRow("no es JSON") << QJsonValue(u"<html>hola</html>"_s) << QJsonObject();
        QTest::newRow("un desfase con fracción")
            << QJsonValue(u"{\"temperaturaMax\": 1, \"utcOffset\": 7200.5}"_s) << QJsonObject();
        // The failure lasts for two requests, one for each call the test makes.
        QTest::newRow("un error del servicio")
            << ninguna << QJsonObject {{"ruta", "clima"}, {"estado", 500}, {"veces", 2}};
        // More failures than the two calls can use up, since each may send its GET twice. Running
        // out would let a later request through to a normal reply.
        QTest::newRow("la conexión cortada")
            << ninguna << QJsonObject {{"ruta", "clima"}, {"cortar", true}, {"veces", 10}};
    }
    void sinClimaNoSeGuardaYLaSiguienteVezSePideOtraVez()
    {
        QFETCH(QJsonValue, respuesta);
        QFETCH(QJsonObject, fallo);
        if (!respuesta.isUndefined())
            responder(m_latitud, 2, u"2025-03-02"_s, respuesta);
        if (!fallo.isEmpty())
            m_entorno.servicio.fallar(fallo);
        // A failed request also ends here as no weather, although the cache itself passes a load's
        // exception on to those waiting.
        QCOMPARE(clima(m_latitud, 2, u"2025-03-02"_s), std::nullopt);
        // Counted between the calls: the network layer resends a GET once when its connection
        // drops.
        const qsizetype primeras = peticiones();
        QVERIFY(primeras > 0);
        QCOMPARE(clima(m_latitud, 2, u"2025-03-02"_s), std::nullopt);
        // Only an increase is required, because a resent GET makes the exact number vary between
        // rows.
        QVERIFY(peticiones() > primeras);
    }

    void unDesfaseConDecimalCeroLlegaEntero()
    {
        // Sent as text because a QJsonObject would write the number as 7200 and lose the decimal
        // zero under test.
        responder(m_latitud, 2, u"2025-03-02"_s, u"{\"porHora\": {}, \"utcOffset\": 7200.0}"_s);
        const std::optional<Clima> leido = clima(m_latitud, 2, u"2025-03-02"_s);
        QVERIFY(leido);
        QCOMPARE(leido->utcOffset, std::optional<qint64>(7200));
    }

    void dosClimasSonIgualesHoraPorHora()
    {
        Clima uno;
        uno.porHora = {{7, hora(10, u"a"_s, u"b"_s)}};
        Clima otro = uno;
        QVERIFY(uno == otro);
        // One member of one hour is enough to make them differ. Other tests compare whole values,
        // so an equality that skipped a member would let them pass with wrong weather.
        otro.porHora[7].icono = u"c"_s;
        QVERIFY(!(uno == otro));
        otro = uno;
        otro.porHora.insert(8, hora(10, u"a"_s, u"b"_s));
        QVERIFY(!(uno == otro));
        otro = uno;
        // An offset of 0 is not the same as an absent one.
        otro.utcOffset = 0;
        QVERIFY(!(uno == otro));
    }

    void elAvisoSinCoordenadasNombraLaPestanaInfo()
    {
        QCOMPARE(ClimaLocacion::avisoSinCoordenadas(),
                 u"Sin coordenadas todavía — busca una dirección en la pestaña \"Info\" para ver "
                 "el pronóstico del clima de cada jornada."_s);
    }
};

// Nothing here creates a widget, unlike the badge's tests, which register with REGISTRAR_PRUEBA.
REGISTRAR_PRUEBA_SIN_GUI(tst_ClimaLocacion)
#include "tst_ClimaLocacion.moc"
