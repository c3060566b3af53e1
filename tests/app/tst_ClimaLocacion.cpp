#include "locaciones/ClimaLocacion.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<Clima>)

namespace {

QDateTime aLas(int anio, int mes, int dia, int hora)
{
    return QDateTime(QDate(anio, mes, dia), QTime(hora, 0));
}

Clima::Hora hora(std::optional<double> temperatura, const QString &texto, const QString &icono)
{
    return Clima::Hora {temperatura, texto, icono};
}

} // namespace

// The weather of a shooting day: which days the service can forecast, how its replies are read
// and how places and days are keyed.
class tst_ClimaLocacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laVentanaLlegaQuinceDiasAdelanteYNoTieneComienzo_data()
    {
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("dentro");
        const QDateTime primeroDeMarzo = aLas(2025, 3, 1, 12);
        QTest::newRow("hoy") << primeroDeMarzo << u"2025-03-01"_s << true;
        QTest::newRow("el día quince") << primeroDeMarzo << u"2025-03-16"_s << true;
        QTest::newRow("el día dieciséis") << primeroDeMarzo << u"2025-03-17"_s << false;
        QTest::newRow("el año pasado") << primeroDeMarzo << u"2024-12-31"_s << true;
        QTest::newRow("hace mucho") << primeroDeMarzo << u"1900-01-01"_s << true;
        QTest::newRow("el año que viene") << primeroDeMarzo << u"2026-03-01"_s << false;
        QTest::newRow("al final del día cuenta el mismo día")
            << aLas(2025, 3, 1, 23) << u"2025-03-17"_s << false;
        QTest::newRow("un límite en otro mes") << aLas(2025, 12, 20, 8) << u"2026-01-04"_s << true;
        QTest::newRow("un día después del límite en otro mes")
            << aLas(2025, 12, 20, 8) << u"2026-01-05"_s << false;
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
        QCOMPARE(ClimaLocacion::dentroDelPronostico(fecha, ahora), dentro);
    }

    void laFechaDeHoyEsLaDelRelojDelEquipo()
    {
        // The same moment written in UTC counts by the device's own date.
        const QDateTime local = aLas(2025, 3, 1, 12);
        const QDateTime enUtc = local.toUTC();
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
        QTest::newRow("otro punto del mismo lugar")
            << 19.4301 << -99.1449 << u"19.43,-99.14,2025-03-01"_s;
        QTest::newRow("un entero lleva un decimal") << 19.0 << -99.1 << u"19.0,-99.1,2025-03-01"_s;
        QTest::newRow("las mitades se alejan del cero")
            << 0.125 << -0.125 << u"0.13,-0.13,2025-03-01"_s;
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
        soloHoras.porHora = {{7, hora(12.5, u"Sin datos"_s, u"❓"_s)},
                             {13, hora(std::nullopt, u"Nublado"_s, u"☁️"_s)}};
        soloHoras.texto = u"Sin datos"_s;
        soloHoras.icono = u"❓"_s;
        QTest::newRow("sólo horas, con claves que no son horas")
            << QByteArray(R"({"porHora": {"07": {"temperatura": 12.5}, "7.5": {}, "x": {},
                " 8": {}, "99999999999": {}, "13": {"texto": "Nublado", "icono": "☁️"}}})")
            << std::optional(soloHoras);

        Clima sinHoras;
        sinHoras.porHora = {};
        sinHoras.texto = u"Sin datos"_s;
        sinHoras.icono = u"❓"_s;
        QTest::newRow("horas vacías")
            << QByteArray(R"({"porHora": {}})") << std::optional(sinHoras);

        Clima conMaxima;
        conMaxima.temperaturaMax = 20;
        conMaxima.texto = u"Sin datos"_s;
        conMaxima.icono = u"❓"_s;
        QTest::newRow("los nulos faltan")
            << QByteArray(R"({"temperaturaMax": 20, "temperaturaMin": null, "amanecer": null,
                "atardecer": null, "utcOffset": null, "texto": null, "icono": null,
                "porHora": null})")
            << std::optional(conMaxima);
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
        QTest::newRow("un desfase escrito con decimal cero")
            << QByteArray(R"({"temperaturaMax": 20, "utcOffset": 7200.0})")
            << std::optional(desfase);

        const std::optional<Clima> ninguno;
        QTest::newRow("vacía") << QByteArray("{}") << ninguno;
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
        QTest::newRow("un icono mal escrito bajo una clave que no es hora")
            << QByteArray(R"({"porHora": {"7": {}, "x": {"icono": false}}})") << ninguno;
    }
    void laRespuestaSeLeeEstricta()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(std::optional<Clima>, clima);
        QCOMPARE(ClimaLocacion::decodificar(respuesta), clima);
    }

    void dosClimasSonIgualesHoraPorHora()
    {
        Clima uno;
        uno.porHora = {{7, hora(10, u"a"_s, u"b"_s)}};
        Clima otro = uno;
        QVERIFY(uno == otro);
        otro.porHora[7].icono = u"c"_s;
        QVERIFY(!(uno == otro));
        otro = uno;
        otro.porHora.insert(8, hora(10, u"a"_s, u"b"_s));
        QVERIFY(!(uno == otro));
        otro = uno;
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

QTEST_GUILESS_MAIN(tst_ClimaLocacion)
#include "tst_ClimaLocacion.moc"
