/*
 * Checks the calendar's figures without editing it: a case builds a CalendarioRodaje from script
 * lines, a configuration object and eighths per scene, then compares what it answers. The
 * workday's net minutes come first, because the estimate of a scene with no written time is a
 * share of them. Strip times add up from there into day totals, where a single estimated part
 * marks the sum as estimated. Qt Test runs a function ending in _data before its namesake and
 * calls that namesake once per row, so column names and types must match the QFETCH lines.
 */
#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using Tiempo = CalendarioRodaje::Tiempo;

namespace {

// Builds a scene heading with a fixed text, so that only the id and the stored fields in resto
// differ between cases. Date, written time and group are all passed through resto.
Renglon escena(const QString &id, QJsonObject resto = {})
{
    return Renglon(id, u"scene_heading"_s, {Tramo {u"INT. CASA - DÍA"_s, {}}}, {}, resto);
}

// The further meal breaks a net time needs, as the workday rule counts them.
qint64 pausasExtra(qint64 neto)
{
    // Rounds neto / 370 up and takes one off, since the first meal is not an extra one: 660 gives
    // 2 - 1 = 1, 740 still gives 1, and 745 gives 2. The max keeps a net time of 0 from yielding
    // -1.
    return std::max<qint64>((neto + 369) / 370 - 1, 0);
}

} // namespace

// Which days take strips, how long a workday is, and how long strips and days take.
class tst_CalendarioRodajeDias : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capacidadDeLaJornada_data()
    {
        QTest::addColumn<QJsonValue>("horas");
        QTest::addColumn<QJsonValue>("comida");
        QTest::addColumn<qint64>("capacidad");
        // Undefined stands for a key that is left out of the configuration, which is how the rows
        // reach the default values.
        const QJsonValue sinValor(QJsonValue::Undefined);
        QTest::newRow("12 h por omisión") << sinValor << sinValor << qint64(660);
        QTest::newRow("8 h") << QJsonValue(8) << sinValor << qint64(420);
        // 840 minutes less a 60-minute meal is 780, which needs two extra breaks: 780 + 120 is
        // over 840. Going down in fives, 745 still needs two, while 740 needs one and 740 + 60
        // fits.
        QTest::newRow("14 h, una pausa más") << QJsonValue(14) << sinValor << qint64(740);
        // Extra breaks last as long as the configured meal. From 780 - 30 = 750 the answer drops
        // to 740, where 740 + 30 fits in 780; with breaks of 60 minutes it would not.
        QTest::newRow("13 h con comida de 30") << QJsonValue(13) << QJsonValue(30) << qint64(740);
        QTest::newRow("12 h sin comida") << QJsonValue(12) << QJsonValue(0) << qint64(720);
        // A negative meal counts as 0, so it cannot lengthen the day beyond its 720 minutes.
        QTest::newRow("comida negativa") << QJsonValue(12) << QJsonValue(-20) << qint64(720);
        QTest::newRow("2 h: el mínimo") << QJsonValue(2) << sinValor << qint64(60);
        QTest::newRow("2,5 h") << QJsonValue(2.5) << sinValor << qint64(90);
        // One hour less the default meal would leave nothing, yet the capacity stays at the
        // 60-minute floor.
        QTest::newRow("1 h") << QJsonValue(1) << sinValor << qint64(60);
        // Hours this far out of range, on either side, give the default day of 660 and are not
        // clamped to the nearest limit. A number stored as text is treated the same way.
        QTest::newRow("10^9 h no cabe en 32 bits") << QJsonValue(1e9) << sinValor << qint64(660);
        QTest::newRow("-10^9 h") << QJsonValue(-1e9) << sinValor << qint64(660);
        QTest::newRow("texto") << QJsonValue(u"8"_s) << sinValor << qint64(660);
    }
    void capacidadDeLaJornada()
    {
        QFETCH(QJsonValue, horas);
        QFETCH(QJsonValue, comida);
        QFETCH(qint64, capacidad);
        QJsonObject configuracion;
        // The key is inserted only when the row has a value, so the omitted case is tested as a
        // really absent key.
        if (!horas.isUndefined())
            configuracion.insert(u"calendario_jornada_horas"_s, horas);
        if (!comida.isUndefined())
            configuracion.insert(u"calendario_comida_minutos"_s, comida);
        QCOMPARE(CalendarioRodaje({}, configuracion, {}).capacidadJornada(), capacidad);
    }

    // A huge workday is reached without walking down five minutes at a time: the answer is the
    // largest net time in those steps whose breaks still fit.
    void unaJornadaEnormeSeResuelveDeUnaVez()
    {
        const CalendarioRodaje cal({}, {{u"calendario_jornada_horas"_s, 3e7}}, {});
        // The cast comes before the product to keep it in 64 bits. The gross day is 1,800,000,000
        // minutes, and stepping down from it by fives would take about fifty million steps.
        const qint64 bruto = qint64(3e7) * 60;
        const qint64 neto = bruto - 60;
        const qint64 capacidad = cal.capacidadJornada();
        QVERIFY(capacidad > 60 && capacidad < neto);
        // The answer must lie on the grid that starts at the gross time less the first meal, and
        // the two checks below pin it: it fits, and the next step up does not.
        QCOMPARE((neto - capacidad) % 5, 0);
        QVERIFY(capacidad + pausasExtra(capacidad) * 60 <= bruto);
        QVERIFY(capacidad + 5 + pausasExtra(capacidad + 5) * 60 > bruto);
    }

    void tiempoEstimadoDeUnaEscena_data()
    {
        QTest::addColumn<qint64>("octavos");
        QTest::addColumn<QJsonValue>("tiempoRodaje");
        QTest::addColumn<qint64>("minutos");
        QTest::addColumn<bool>("estimado");
        const QJsonValue sinValor(QJsonValue::Undefined);
        // 8 eighths of a 660-minute day with the default target of 24 are 220 minutes, or 14.67
        // blocks of 15. That rounds to 15 blocks, hence 225.
        QTest::newRow("una página") << qint64(8) << sinValor << qint64(225) << true;
        QTest::newRow("3 octavos") << qint64(3) << sinValor << qint64(90) << true;
        QTest::newRow("1 octavo: el mínimo") << qint64(1) << sinValor << qint64(30) << true;
        // 12 eighths come to 330 minutes, which the ceiling cuts to 300.
        QTest::newRow("12 octavos: el máximo") << qint64(12) << sinValor << qint64(300) << true;
        // Zero is passed on as a scene missing from the eighths table, and it is estimated as if
        // it had one eighth: 27.5 minutes, rounded to 30.
        QTest::newRow("sin octavos cuenta uno") << qint64(0) << sinValor << qint64(30) << true;
        QTest::newRow("0:00 se estima")
            << qint64(8) << QJsonValue(u"0:00"_s) << qint64(225) << true;
        // Without a colon the text is not read as a time, so the scene falls back to its estimate.
        QTest::newRow("90 no es un tiempo")
            << qint64(8) << QJsonValue(u"90"_s) << qint64(225) << true;
        QTest::newRow("escrito") << qint64(8) << QJsonValue(u"1:30"_s) << qint64(90) << false;
    }
    void tiempoEstimadoDeUnaEscena()
    {
        QFETCH(qint64, octavos);
        QFETCH(QJsonValue, tiempoRodaje);
        QFETCH(qint64, minutos);
        QFETCH(bool, estimado);
        QJsonObject resto;
        if (!tiempoRodaje.isUndefined())
            resto.insert(u"tiempoRodaje"_s, tiempoRodaje);
        QHash<QString, qint64> porEscena;
        if (octavos > 0)
            porEscena.insert(u"a"_s, octavos);
        const CalendarioRodaje cal({escena(u"a"_s, resto)}, {}, porEscena);
        QCOMPARE(cal.tiempoDeEscena(u"a"_s), (Tiempo {minutos, estimado}));
    }

    // 5 eighths of a 660-minute day over 24 is 9.17 blocks of 15 minutes, so 135; over 22 it is
    // exactly 10 blocks. (3 eighths are 5.5 blocks: the half goes up, to 90.)
    void laMetaDeOctavosCambiaLaEstimacion()
    {
        const QHash<QString, qint64> cinco {{u"a"_s, 5}};
        QCOMPARE(CalendarioRodaje({escena(u"a"_s)}, {}, cinco).tiempoDeEscena(u"a"_s).minutos, 135);
        // With a target of 22 the sum is 660 * 5 / 22 = 150, already a multiple of 15, so rounding
        // changes nothing.
        const QJsonObject meta22 {{u"calendario_meta_octavos"_s, 22}};
        QCOMPARE(CalendarioRodaje({escena(u"a"_s)}, meta22, cinco).tiempoDeEscena(u"a"_s).minutos,
                 150);
        // A target below 1 counts as 1, so the estimate reaches its ceiling.
        const QJsonObject meta0 {{u"calendario_meta_octavos"_s, 0}};
        QCOMPARE(CalendarioRodaje({escena(u"a"_s)}, meta0, cinco).tiempoDeEscena(u"a"_s).minutos,
                 300);
    }

    void puedeAgendar_data()
    {
        QTest::addColumn<QJsonObject>("configuracion");
        QTest::addColumn<std::optional<QString>>("fecha");
        QTest::addColumn<bool>("puede");
        // 2025-03-02 is a Sunday, 2025-03-03 a Monday.
        const std::optional<QString> domingo = u"2025-03-02"_s;
        const std::optional<QString> lunes = u"2025-03-03"_s;
        // The special day is always the Sunday, so those rows differ only in the type they give
        // it.
        const auto especial = [](const QString &tipo) {
            return QJsonObject {
                {u"calendario_dias_especiales"_s, QJsonObject {{u"2025-03-02"_s, tipo}}}};
        };
        QTest::newRow("domingo por omisión") << QJsonObject() << domingo << false;
        QTest::newRow("lunes") << QJsonObject() << lunes << true;
        // A day marked feriado takes strips even on a weekly day off, so the special type wins
        // over the weekday rule here.
        QTest::newRow("domingo feriado") << especial(u"feriado"_s) << domingo << true;
        QTest::newRow("día de viaje") << especial(u"viaje"_s) << domingo << false;
        QTest::newRow("día libre") << especial(u"libre"_s) << domingo << false;
        QTest::newRow("tipo desconocido") << especial(u"ensayo"_s) << domingo << false;
        QTest::newRow("antes del inicio")
            << QJsonObject {{u"calendario_fecha_inicio_prod"_s, u"2025-03-04"_s}} << lunes << false;
        // The start date is inclusive: the same Monday is refused when production starts a day
        // later and accepted when it starts that day.
        QTest::newRow("el día del inicio")
            << QJsonObject {{u"calendario_fecha_inicio_prod"_s, u"2025-03-03"_s}} << lunes << true;
        // No date means the unscheduled column, which takes strips whatever the calendar says.
        QTest::newRow("sin fecha") << especial(u"libre"_s) << std::optional<QString>() << true;
        // An empty list is not the same as a missing key: missing leaves Sunday off, empty leaves
        // no weekday off.
        QTest::newRow("sin días libres semanales")
            << QJsonObject {{u"calendario_dias_libres_semana"_s, QJsonArray()}} << domingo << true;
    }
    void puedeAgendar()
    {
        QFETCH(QJsonObject, configuracion);
        QFETCH(std::optional<QString>, fecha);
        QFETCH(bool, puede);
        QCOMPARE(CalendarioRodaje({}, configuracion, {}).puedeAgendar(fecha), puede);
    }

    void comidasPorSuTexto_data()
    {
        QTest::addColumn<QJsonObject>("banner");
        QTest::addColumn<bool>("comida");
        QTest::newRow("espacios y minúsculas")
            << QJsonObject {{u"texto"_s, u"  almuerzo del equipo"_s}} << true;
        QTest::newRow("lunch") << QJsonObject {{u"texto"_s, u"Lunch"_s}} << true;
        QTest::newRow("la palabra no va primero")
            << QJsonObject {{u"texto"_s, u"Hora de comida"_s}} << false;
        // The flag makes it a meal although the same text alone, in the row above, does not.
        QTest::newRow("marcada") << QJsonObject {{u"texto"_s, u"Hora de comida"_s},
                                                 {u"comida"_s, true}}
                                 << true;
        QTest::newRow("sin texto") << QJsonObject() << false;
    }
    void comidasPorSuTexto()
    {
        QFETCH(QJsonObject, banner);
        QFETCH(bool, comida);
        QCOMPARE(CalendarioRodaje::esComida(banner), comida);
    }

    // The meal takes time out of the day's hours but not out of its working time.
    void laComidaNoCuentaEnElTiempoDelDia()
    {
        const QString dia = u"2025-03-04"_s;
        const QJsonObject configuracion {{u"calendario_banners"_s,
                                          QJsonArray {QJsonObject {{u"id"_s, u"b1"_s},
                                                                   {u"texto"_s, u"Comida"_s},
                                                                   {u"tiempoEstimado"_s, u"1:00"_s},
                                                                   {u"fecha"_s, dia}}}}};
        const CalendarioRodaje cal(
            {escena(u"a"_s, {{u"fechaRodaje"_s, dia}, {u"tiempoRodaje"_s, u"2:00"_s}})},
            configuracion, {});
        // The scene's 120 minutes are the working time; the hours add the 60 of the meal, giving
        // 180. A day without strips gives zero and is not an estimate.
        QCOMPARE(cal.tiempoDeDia(dia), (Tiempo {120, false}));
        QCOMPARE(cal.horasDeDia(dia, std::nullopt, {}), 180);
        QCOMPARE(cal.tiempoDeDia(u"2025-03-05"_s), (Tiempo {0, false}));
    }

    // A strip's time: a banner's as written, a duplicate's from its scene, a group's summed, any
    // estimated part making the whole an estimate.
    void tiempoDeCadaTira()
    {
        const QString dia = u"2025-03-04"_s;
        const QList<Renglon> renglones {
            escena(u"a"_s,
                   {{u"fechaRodaje"_s, dia},
                    {u"grupoEscenas"_s, u"g1"_s},
                    {u"tiempoRodaje"_s, u"0:45"_s}}),
            escena(u"b"_s, {{u"fechaRodaje"_s, dia}, {u"grupoEscenas"_s, u"g1"_s}}),
            escena(u"c"_s, {{u"tiempoRodaje"_s, u"1:10"_s}}),
        };
        const QJsonObject configuracion {
            {u"grupos_escenas"_s, QJsonArray {QJsonObject {{u"id"_s, u"g1"_s}}}},
            {u"calendario_duplicados"_s,
             QJsonArray {
                 QJsonObject {{u"id"_s, u"d1"_s}, {u"escenaId"_s, u"c"_s}, {u"fecha"_s, dia}}}},
            {u"calendario_banners"_s,
             QJsonArray {QJsonObject {
                 {u"id"_s, u"b1"_s}, {u"tiempoEstimado"_s, u"0:20"_s}, {u"fecha"_s, dia}}}}};
        // Only b has eighths. Its 3 are estimated as 90 minutes, while a and c carry written
        // times.
        const CalendarioRodaje cal(renglones, configuracion, {{u"b"_s, 3}});
        QHash<QString, Tiempo> porTira;
        for (const CalendarioRodaje::Item &item : cal.todos())
            porTira.insert(item.id, cal.tiempoDe(item));
        // The group goes by the id of its first member, so a holds both times: 45 written plus 90
        // estimated, and the sum counts as estimated.
        QCOMPARE(porTira.value(u"a"_s), (Tiempo {45 + 90, true}));
        // The scene c has no date, so it is left out of the day's total below; its duplicate d1 is
        // on that day and brings in the 70 minutes.
        QCOMPARE(porTira.value(u"c"_s), (Tiempo {70, false}));
        QCOMPARE(porTira.value(u"d1"_s), (Tiempo {70, false}));
        QCOMPARE(porTira.value(u"b1"_s), (Tiempo {20, false}));
        QCOMPARE(cal.tiempoDeDia(dia), (Tiempo {135 + 70 + 20, true}));

        // Walking many dates over one list gives the same figures.
        const QList<CalendarioRodaje::Item> delDia = CalendarioRodaje::delDia(cal.todos(), dia);
        QCOMPARE(cal.tiempoDeDia(delDia), cal.tiempoDeDia(dia));
        QCOMPARE(cal.horasDeDia(delDia, std::nullopt, {}), cal.horasDeDia(dia, std::nullopt, {}));
        QCOMPARE(cal.octavosDeDia(delDia, std::nullopt, {}),
                 cal.octavosDeDia(dia, std::nullopt, {}));
        // The 3 eighths of b are the whole count. Scenes missing from the table add none here,
        // unlike in the time estimate, where they count as one.
        QCOMPARE(cal.octavosDeDia(delDia, std::nullopt, {}), 3);
    }

    // Sums of stored times saturate instead of wrapping around.
    void lasSumasDeMinutosNoDesbordan()
    {
        const QString dia = u"2025-03-04"_s;
        // In minutes this is 9223372036854775800, only 7 below the largest qint64, so one such
        // time still fits and adding the second goes past the limit.
        const QString enorme = u"153722867280912930:00"_s;
        const CalendarioRodaje cal(
            {escena(u"a"_s, {{u"fechaRodaje"_s, dia}, {u"tiempoRodaje"_s, enorme}}),
             escena(u"b"_s, {{u"fechaRodaje"_s, dia}, {u"tiempoRodaje"_s, enorme}})},
            {}, {});
        QCOMPARE(cal.tiempoDeDia(dia).minutos, std::numeric_limits<qint64>::max());
        QCOMPARE(cal.horasDeDia(dia, std::nullopt, {}), std::numeric_limits<qint64>::max());
    }
};

REGISTRAR_PRUEBA(tst_CalendarioRodajeDias)
#include "tst_CalendarioRodajeDias.moc"
