/*
 * Checks the arithmetic behind a sun diagram, from a date and a latitude to sunrise, sunset, chart
 * positions, bands of light, a post's shadow and clock times. A date becomes a day of the year,
 * which with the latitude gives the day's curve of elevations; the chart's scale is built from
 * that curve, and positions are placed on the scale. The curve's samples also feed the search for
 * golden and blue stretches. Hours are solar, with the sun highest at 12, until a separate shift
 * turns them into clock time. The tests share no state, so they can run in any order.
 */
#include "locaciones/Solar.h"
#include "locaciones/VistaDiagramaSolar.h"

#include "RegistroPruebas.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets the test tables carry an optional hour as a column type. The macro has to stand at global
// scope, outside the namespace below.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

constexpr double madrid = 40.4168;

// Hours agree to a third of a second, elevations and chart units to a hundredth.
bool cercaHora(double a, double b)
{
    // The comparison is false for NaN, so a calculation that breaks down fails the test instead of
    // slipping through.
    return std::abs(a - b) < 1e-4;
}

bool cercaGrados(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

// The day's samples every five minutes between two hours, as the sun diagram walks its chart.
QList<Solar::Punto> cadaCincoMinutos(double latitud, const QString &fecha, double desde,
                                     double hasta)
{
    const int dia = Solar::diaDelAnio(fecha);
    QList<Solar::Punto> puntos;
    // 5/60 has no exact binary form, so the running sum may end slightly above the last hour. The
    // 1e-9 keeps that final sample: from 0 to 24 there are 289.
    for (double hora = desde; hora <= hasta + 1e-9; hora += 5 / 60.0)
        puntos.append({hora, Solar::elevacion(latitud, dia, hora)});
    return puntos;
}

// Drops the samples and keeps the kinds of light in order, so that one comparison checks both the
// number of stretches and their sequence.
QList<Solar::Momento> momentos(const QList<Solar::Tramo> &tramos)
{
    QList<Solar::Momento> lista;
    for (const Solar::Tramo &tramo : tramos)
        lista.append(tramo.first);
    return lista;
}

} // namespace

// Qt Test runs each method ending in _data first and then calls the method of the same name once
// for every row it added.
class tst_Solar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elDiaDelAnioLeeSoloFechasCompletas_data();
    void elDiaDelAnioLeeSoloFechasCompletas();
    void laCurvaDelDiaTieneOrtoOcasoYMediodia_data();
    void laCurvaDelDiaTieneOrtoOcasoYMediodia();
    void laEscalaRodeaElDiaDeLuz();
    void elSolSeColocaEnElGraficoSegunSuLuz();
    void losTramosDeLuzEmpiezanConLaMuestraAnterior();
    void enElCirculoPolarLaLuzDelMediodiaEsDoradaYAzul();
    void laSombraDelPosteSeAlejaDelSol();
    void laHoraCortaDaLaVueltaAlDia_data();
    void laHoraCortaDaLaVueltaAlDia();
    void elDesfaseSumaHusoLongitudYEcuacionDelTiempo();
    void lasHorasDeRelojSeParecenALasPublicadas_data();
    void lasHorasDeRelojSeParecenALasPublicadas();
};

void tst_Solar::elDiaDelAnioLeeSoloFechasCompletas_data()
{
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<int>("dia");
    QTest::newRow("1 de enero") << u"2024-01-01"_s << 1;
    QTest::newRow("fin de año bisiesto") << u"2024-12-31"_s << 366;
    QTest::newRow("fin de año común") << u"2023-12-31"_s << 365;
    // In a leap year, 31 + 29 + 31 + 30 + 31 days come before June, so the 21st is day 173.
    QTest::newRow("solsticio de verano") << u"2024-06-21"_s << 173;
    QTest::newRow("vacía") << QString() << 1;
    QTest::newRow("una palabra") << u"hoy"_s << 1;
    QTest::newRow("sin día") << u"2024-06"_s << 1;
    // 2023 has no 29 February. The date falls back to day 1 like unreadable text and does not roll
    // over to 1 March, which would be day 60.
    QTest::newRow("fecha imposible") << u"2023-02-29"_s << 1;
    // Empty and non-numeric pieces are dropped before year, month and day are taken, so this row
    // and the next both read as 1 March 2024: 31 + 29 + 1 = 61.
    QTest::newRow("guiones de más") << u"2024--03-01"_s << 61;
    QTest::newRow("una pieza que no es número") << u"2024-x-03-01"_s << 61;
}

void tst_Solar::elDiaDelAnioLeeSoloFechasCompletas()
{
    QFETCH(QString, fecha);
    QFETCH(int, dia);
    QCOMPARE(Solar::diaDelAnio(fecha), dia);
}

void tst_Solar::laCurvaDelDiaTieneOrtoOcasoYMediodia_data()
{
    QTest::addColumn<double>("latitud");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<std::optional<double>>("orto");
    QTest::addColumn<std::optional<double>>("ocaso");
    QTest::addColumn<double>("elevacionMediodia");
    const std::optional<double> ninguna;
    // Sunrise and sunset lie equally far from solar noon, so each pair adds up to 24: 4.4697 +
    // 19.5303.
    QTest::newRow("Madrid, verano")
        << madrid << u"2024-06-21"_s << std::optional(4.4697) << std::optional(19.5303) << 73.02;
    QTest::newRow("Madrid, invierno")
        << madrid << u"2024-12-21"_s << std::optional(7.3591) << std::optional(16.6409) << 26.15;
    // The day is longer than 12 hours even here, because the crossing is taken with the sun a
    // little below 0°: 0.0555 h before six, at 15° an hour, is about 0.83°.
    QTest::newRow("ecuador, equinoccio")
        << 0.0 << u"2024-03-20"_s << std::optional(5.9445) << std::optional(18.0555) << 89.50;
    // At 70° the June sun is still about 3.44° up at midnight and the December sun is 3.44° down
    // at noon. Neither day has a crossing, so both hours stay empty.
    QTest::newRow("sol de medianoche") << 70.0 << u"2024-06-21"_s << ninguna << ninguna << 43.44;
    QTest::newRow("noche polar") << 70.0 << u"2024-12-21"_s << ninguna << ninguna << -3.44;
}

void tst_Solar::laCurvaDelDiaTieneOrtoOcasoYMediodia()
{
    QFETCH(double, latitud);
    QFETCH(QString, fecha);
    QFETCH(std::optional<double>, orto);
    QFETCH(std::optional<double>, ocaso);
    QFETCH(double, elevacionMediodia);

    const Solar::Curva curva = Solar::curvaDelDia(latitud, fecha);
    // One sample each quarter hour with both midnights included: 24 × 4 + 1 = 97.
    QCOMPARE(curva.puntos.size(), 97);
    QCOMPARE(curva.puntos.constFirst().hora, 0.0);
    QCOMPARE(curva.puntos.constLast().hora, 24.0);
    // Presence is compared before any value is read. QCOMPARE leaves the method on a mismatch, so
    // the dereferences below only run when the curve has both hours; the rows give both or
    // neither.
    QCOMPARE(curva.orto.has_value(), orto.has_value());
    QCOMPARE(curva.ocaso.has_value(), ocaso.has_value());
    if (orto) {
        QVERIFY2(cercaHora(*curva.orto, *orto), qPrintable(QString::number(*curva.orto, 'f', 6)));
        QVERIFY2(cercaHora(*curva.ocaso, *ocaso),
                 qPrintable(QString::number(*curva.ocaso, 'f', 6)));
    }
    QCOMPARE(curva.mediodia.hora, 12.0);
    QVERIFY2(cercaGrados(curva.mediodia.elevacion, elevacionMediodia),
             qPrintable(QString::number(curva.mediodia.elevacion)));
    // Every sample is the model's elevation at its hour.
    const int dia = Solar::diaDelAnio(fecha);
    for (const Solar::Punto &punto : curva.puntos)
        QCOMPARE(punto.elevacion, Solar::elevacion(latitud, dia, punto.hora));
}

void tst_Solar::laEscalaRodeaElDiaDeLuz()
{
    const Solar::Escala verano = Solar::escala(Solar::curvaDelDia(madrid, u"2024-06-21"_s));
    // The chart leaves 45 minutes on either side of daylight: 4.4697 − 0.75 = 3.7197 and 19.5303 +
    // 0.75 = 20.2803.
    QVERIFY(cercaHora(verano.inicio, 3.7197));
    QVERIFY(cercaHora(verano.fin, 20.2803));
    QVERIFY(cercaGrados(verano.elevacionMax, 73.02));
    QCOMPARE(Solar::horaCorta(verano.curva.orto), u"04:28"_s);
    QCOMPARE(Solar::horaCorta(verano.curva.ocaso), u"19:32"_s);

    const Solar::Escala invierno = Solar::escala(Solar::curvaDelDia(madrid, u"2024-12-21"_s));
    // Minutes are rounded, not cut: 0.3591 h is 21.5 minutes and shows as 22, while the sunset's
    // 0.6409 h is 38.45 and shows as 38.
    QCOMPARE(Solar::horaCorta(invierno.curva.orto), u"07:22"_s);
    QCOMPARE(Solar::horaCorta(invierno.curva.ocaso), u"16:38"_s);

    // Without crossings the chart spans the day; a sun that never rises keeps a 10° ceiling.
    const Solar::Escala medianoche = Solar::escala(Solar::curvaDelDia(70, u"2024-06-21"_s));
    QCOMPARE(medianoche.inicio, 0.0);
    QCOMPARE(medianoche.fin, 24.0);
    const Solar::Escala nochePolar = Solar::escala(Solar::curvaDelDia(70, u"2024-12-21"_s));
    QCOMPARE(nochePolar.inicio, 0.0);
    QCOMPARE(nochePolar.fin, 24.0);
    // Chart heights are divided by this maximum, so noon's own −3.44° would turn the drawing
    // upside down.
    QCOMPARE(nochePolar.elevacionMax, 10.0);

    // A sunrise within 45 minutes of midnight starts the chart at midnight, and a sunset as
    // close to the next one ends it there.
    const Solar::Curva casiPolar = Solar::curvaDelDia(65.5, u"2024-06-21"_s);
    // Confirms that this latitude really gives crossings inside the 45-minute margin. Without them
    // the scale would span the day for the other reason, and the checks below would prove nothing
    // about the limit.
    QVERIFY(casiPolar.orto && *casiPolar.orto < 0.75);
    QVERIFY(casiPolar.ocaso && *casiPolar.ocaso > 23.25);
    const Solar::Escala casiPolarEscala = Solar::escala(casiPolar);
    QCOMPARE(casiPolarEscala.inicio, 0.0);
    QCOMPARE(casiPolarEscala.fin, 24.0);
}

void tst_Solar::elSolSeColocaEnElGraficoSegunSuLuz()
{
    const QString fecha = u"2024-06-21"_s;
    const Solar::Escala escala = Solar::escala(Solar::curvaDelDia(madrid, fecha));

    const Solar::Posicion mediodia = Solar::posicion(escala, madrid, fecha, 12);
    // Noon is halfway between the chart's start and end, so it falls halfway between its edges:
    // (34 + 386) / 2 = 210.
    QVERIFY(cercaGrados(mediodia.x, 210));
    // The horizon is drawn at 162 and the day's highest elevation 132 units above it, so noon
    // lands at 30. Smaller values are higher on the chart.
    QVERIFY(cercaGrados(mediodia.y, 30));
    QCOMPARE(mediodia.momento, Solar::Momento::dia);
    QVERIFY(mediodia.sobreHorizonte);

    // Before the chart's start the marker waits at its left edge and is not drawn.
    const Solar::Posicion madrugada = Solar::posicion(escala, madrid, fecha, 2);
    QCOMPARE(madrugada.x, 34.0);
    QVERIFY(!madrugada.sobreHorizonte);
    QCOMPARE(madrugada.momento, Solar::Momento::noche);
    // After its end, at the right edge.
    QCOMPARE(Solar::posicion(escala, madrid, fecha, 23).x, 386.0);

    // Deep below the horizon the marker sits at −8° while its elevation is kept.
    const double bajo = Solar::y(escala, -30);
    // −30° is drawn as −8°: with a maximum of 73.02 that is 162 + 8 / 73.02 × 132, about 176.5.
    QVERIFY(cercaGrados(bajo, 162 + 8 / escala.elevacionMax * 132));
    const Solar::Posicion medianoche = Solar::posicion(escala, madrid, fecha, 0.5);
    QVERIFY(medianoche.elevacion < -8);
    QCOMPARE(medianoche.y, Solar::y(escala, -8));

    // The light by elevation: the moments' bounds belong to the brighter side.
    const int dia = Solar::diaDelAnio(fecha);
    for (const Solar::Punto &punto : Solar::curvaDelDia(madrid, fecha).puntos) {
        const Solar::Posicion p = Solar::posicion(escala, madrid, fecha, punto.hora);
        const double e = Solar::elevacion(madrid, dia, punto.hora);
        // The expected light is worked out here from the bare limits. Each comparison is strict,
        // so exactly 6° counts as golden, −4° as blue and −6° as night.
        const Solar::Momento esperado = e > 6 ? Solar::Momento::dia
            : e > -4                          ? Solar::Momento::dorada
            : e > -6                          ? Solar::Momento::azul
                                              : Solar::Momento::noche;
        QCOMPARE(p.momento, esperado);
    }
}

void tst_Solar::losTramosDeLuzEmpiezanConLaMuestraAnterior()
{
    const Solar::Curva curva = Solar::curvaDelDia(madrid, u"2024-06-21"_s);
    const QList<Solar::Tramo> tramos = Solar::tramos(curva.puntos);
    // Only golden and blue light form stretches; the day between the two golden ones and the night
    // at either end produce none.
    QCOMPARE(momentos(tramos),
             (QList<Solar::Momento> {Solar::Momento::azul, Solar::Momento::dorada,
                                     Solar::Momento::dorada, Solar::Momento::azul}));

    const auto horas = [](const Solar::Tramo &tramo) {
        QList<double> lista;
        for (const Solar::Punto &punto : tramo.second)
            lista.append(punto.hora);
        return lista;
    };
    // 3.75 is still night at −7.48° and 4.0 is the only blue sample, at −5.24°. Taking in the
    // sample before gives the stretch its second point.
    QCOMPARE(horas(tramos.at(0)), (QList<double> {3.75, 4.0}));
    QVERIFY(cercaGrados(tramos.at(0).second.at(0).elevacion, -7.48));
    QVERIFY(cercaGrados(tramos.at(0).second.at(1).elevacion, -5.24));
    // 4.0 closes the blue stretch and also opens this one, so neighbouring stretches share a
    // sample and leave no gap between them.
    QCOMPARE(horas(tramos.at(1)), (QList<double> {4.0, 4.25, 4.5, 4.75, 5.0}));
    // The evening's golden stretch starts with the last sample of day light.
    QCOMPARE(horas(tramos.at(2)), (QList<double> {18.75, 19.0, 19.25, 19.5, 19.75}));
    QVERIFY(cercaGrados(tramos.at(2).second.at(0).elevacion, 6.99));
    QCOMPARE(horas(tramos.at(3)), (QList<double> {19.75, 20.0}));
    QVERIFY(cercaGrados(tramos.at(3).second.at(0).elevacion, -2.93));

    // A list that starts in blue light opens its stretch with that sample alone, and a stretch
    // of one sample is not a stretch.
    const QList<Solar::Punto> desdeAzul {{0, -5}, {1, -7}, {2, -5}, {3, -3}, {4, -3}};
    const QList<Solar::Tramo> cortos = Solar::tramos(desdeAzul);
    QCOMPARE(momentos(cortos),
             (QList<Solar::Momento> {Solar::Momento::azul, Solar::Momento::dorada}));
    QCOMPARE(horas(cortos.at(0)), (QList<double> {1, 2}));
    QCOMPARE(horas(cortos.at(1)), (QList<double> {2, 3, 4}));
    QVERIFY(Solar::tramos({}).isEmpty());
    QVERIFY(Solar::tramos({{12, -5}}).isEmpty());
}

void tst_Solar::enElCirculoPolarLaLuzDelMediodiaEsDoradaYAzul()
{
    const QString fecha = u"2024-12-21"_s;
    const QList<Solar::Tramo> tramos = Solar::tramos(cadaCincoMinutos(70, fecha, 0, 24));
    // Noon reaches −3.44°, just above the −4° limit, so the light climbs from blue to golden and
    // sinks back to blue without ever becoming day.
    QCOMPARE(momentos(tramos),
             (QList<Solar::Momento> {Solar::Momento::azul, Solar::Momento::dorada,
                                     Solar::Momento::azul}));
    // The golden stretch holds noon, and nothing of the day is day light.
    const QList<Solar::Punto> &dorada = tramos.at(1).second;
    QVERIFY(dorada.constFirst().hora < 12 && dorada.constLast().hora > 12);
    // The sample that opens each stretch is checked too, so this also rules out day light just
    // before one.
    for (const Solar::Tramo &tramo : tramos)
        for (const Solar::Punto &punto : tramo.second)
            QVERIFY(punto.elevacion <= 6);
}

void tst_Solar::laSombraDelPosteSeAlejaDelSol()
{
    const Solar::Sombra manana = Solar::sombra(9, 45);
    // Nine o'clock is three hours, or 45°, before noon. The sun's offset to the left fits 55 × sin
    // 45° = 38.89, and the shadow's to the right 36 × sin 45° = 25.46, where 36 is the post's
    // height, from 72 to 108.
    QVERIFY(cercaGrados(manana.xSol, 61.11));
    QCOMPARE(manana.ySol, 49.5);
    QVERIFY(cercaGrados(manana.xSombra, 125.46));
    QCOMPARE(manana.ySombra, 108.0);

    // The afternoon mirrors the morning.
    const Solar::Sombra tarde = Solar::sombra(15, 45);
    QVERIFY(cercaGrados(tarde.xSol, 200 - manana.xSol));
    QVERIFY(cercaGrados(tarde.xSombra, 200 - manana.xSombra));

    // A low sun's shadow is three posts long at most: at 2° it is drawn as at 5°, which is past
    // the cap.
    const Solar::Sombra rasante = Solar::sombra(6, 2);
    // Three posts of 36 make 108. At six in the morning the whole length points right, away from
    // the sun, so the shadow ends at 208.
    QVERIFY(cercaGrados(100 - rasante.xSombra, -108));
    // No sun, no shadow.
    QCOMPARE(Solar::sombra(9, 0), (Solar::Sombra {100, 72, 100, 108}));
    QCOMPARE(Solar::sombra(9, -12), (Solar::Sombra {100, 72, 100, 108}));
}

void tst_Solar::laHoraCortaDaLaVueltaAlDia_data()
{
    QTest::addColumn<std::optional<double>>("hora");
    QTest::addColumn<QString>("texto");
    QTest::newRow("mediodía") << std::optional(12.0) << u"12:00"_s;
    // 6.999 h is 419.94 minutes. Rounding the total to 420 before splitting it carries into the
    // hour and avoids a 06:60.
    QTest::newRow("redondeo al minuto") << std::optional(6.999) << u"07:00"_s;
    QTest::newRow("medianoche siguiente") << std::optional(24.0) << u"00:00"_s;
    // Hours outside the day wrap by 24, which matters once a clock shift is added to a solar hour:
    // −15 minutes becomes 1425, or 23:45.
    QTest::newRow("antes de medianoche") << std::optional(-0.25) << u"23:45"_s;
    QTest::newRow("día siguiente") << std::optional(25.5) << u"01:30"_s;
    QTest::newRow("medio minuto, hacia arriba") << std::optional(10 + 0.5 / 60) << u"10:01"_s;
    QTest::newRow("ninguna") << std::optional<double>() << u"—"_s;
}

void tst_Solar::laHoraCortaDaLaVueltaAlDia()
{
    QFETCH(std::optional<double>, hora);
    QFETCH(QString, texto);
    QCOMPARE(Solar::horaCorta(hora), texto);
}

void tst_Solar::elDesfaseSumaHusoLongitudYEcuacionDelTiempo()
{
    // Madrid in summer time: two hours of offset, a quarter hour west of its meridian, and the
    // sun 1.7 minutes behind the mean sun.
    const std::optional<double> madridVerano
        = VistaDiagramaSolar::desfase(7200, -3.7038, u"2024-06-21"_s);
    QVERIFY(madridVerano);
    QVERIFY2(cercaHora(*madridVerano, 2.27543), qPrintable(QString::number(*madridVerano, 'f', 6)));
    // The same figure from its parts: 2 + 0.24692 + 0.02851 = 2.27543. East is positive, so a
    // western longitude is subtracted as a negative number and makes the clock run later.
    QVERIFY(cercaHora(*madridVerano, 2 + 3.7038 / 15 + 1.7105 / 60));
    // A missing offset or longitude gives no shift at all; neither is taken as zero.
    QVERIFY(!VistaDiagramaSolar::desfase(std::nullopt, -3.7038, u"2024-06-21"_s));
    QVERIFY(!VistaDiagramaSolar::desfase(7200, std::nullopt, u"2024-06-21"_s));
}

void tst_Solar::lasHorasDeRelojSeParecenALasPublicadas_data()
{
    // Sunrise, sunset, day length and noon elevation from the NOAA solar calculator's published
    // algorithm for these places and days, in each place's clock time.
    QTest::addColumn<double>("latitud");
    QTest::addColumn<double>("longitud");
    // In seconds, with summer time already included: 7200 is two hours ahead of UTC.
    QTest::addColumn<int>("utcOffset");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("orto");
    QTest::addColumn<QString>("ocaso");
    QTest::addColumn<double>("horasDeLuz");
    QTest::addColumn<double>("elevacionMaxima");
    QTest::newRow("Madrid, verano") << madrid << -3.7038 << 7200 << u"2024-06-21"_s << u"06:45"_s
                                    << u"21:49"_s << 15.060 << 73.02;
    QTest::newRow("Madrid, invierno") << madrid << -3.7038 << 3600 << u"2024-12-21"_s << u"08:35"_s
                                      << u"17:52"_s << 9.282 << 26.14;
    QTest::newRow("Greenwich, verano")
        << 51.4779 << 0.0 << 3600 << u"2024-06-21"_s << u"04:43"_s << u"21:21"_s << 16.633 << 61.96;
    QTest::newRow("Greenwich, invierno")
        << 51.4779 << 0.0 << 0 << u"2024-12-21"_s << u"08:03"_s << u"15:53"_s << 7.830 << 15.08;
    QTest::newRow("ecuador, equinoccio")
        << 0.0 << 0.0 << 0 << u"2024-03-20"_s << u"06:04"_s << u"18:11"_s << 12.111 << 89.85;
    // The one place far from Greenwich. Its longitude adds 6.609 h and its offset takes away 6, so
    // a wrong sign in either would miss by hours.
    QTest::newRow("Ciudad de México") << 19.4326 << -99.1332 << -21600 << u"2025-03-01"_s
                                      << u"06:56"_s << u"18:42"_s << 11.774 << 63.28;
}

void tst_Solar::lasHorasDeRelojSeParecenALasPublicadas()
{
    QFETCH(double, latitud);
    QFETCH(double, longitud);
    QFETCH(int, utcOffset);
    QFETCH(QString, fecha);
    QFETCH(QString, orto);
    QFETCH(QString, ocaso);
    QFETCH(double, horasDeLuz);
    QFETCH(double, elevacionMaxima);

    const Solar::Curva curva = Solar::curvaDelDia(latitud, fecha);
    const std::optional<double> desfase = VistaDiagramaSolar::desfase(utcOffset, longitud, fecha);
    // All three are dereferenced below, so a row for a polar day or night, which has no crossings,
    // cannot be added to this table.
    QVERIFY(curva.orto && curva.ocaso && desfase);
    const auto minutos = [](const QString &hora) {
        return hora.left(2).toInt() * 60 + hora.mid(3).toInt();
    };
    // A plain difference that does not wrap at midnight: 23:59 and 00:01 would count as 1438
    // minutes apart. The times in the table stay well clear of that.
    const auto diferencia = [&minutos](const QString &a, const QString &b) {
        return std::abs(minutos(a) - minutos(b));
    };
    // The model's worst on these days: two minutes off, 3.1 minutes of day length and 1.1°.
    const QString ortoReloj = Solar::horaCorta(*curva.orto + *desfase);
    const QString ocasoReloj = Solar::horaCorta(*curva.ocaso + *desfase);
    QVERIFY2(diferencia(ortoReloj, orto) <= 3, qPrintable(ortoReloj));
    QVERIFY2(diferencia(ocasoReloj, ocaso) <= 3, qPrintable(ocasoReloj));
    // The clock shift would cancel out in a difference, so the day's length comes straight from
    // the solar hours.
    const double luz = *curva.ocaso - *curva.orto;
    QVERIFY2(std::abs(luz - horasDeLuz) * 60 <= 4, qPrintable(QString::number(luz)));
    QVERIFY2(std::abs(curva.mediodia.elevacion - elevacionMaxima) <= 1.2,
             qPrintable(QString::number(curva.mediodia.elevacion)));
}

REGISTRAR_PRUEBA_SIN_GUI(tst_Solar)
#include "tst_Solar.moc"
