#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using Item = CalendarioRodaje::Item;
using Tipo = CalendarioRodaje::Tipo;

namespace {

// The heading text is fixed, so tests differ only in the id and in `resto`, which carries the
// scheduling keys the calendar reads (date, order, group, unit, pin).
Renglon escena(const QString &id, QJsonObject resto = {})
{
    return Renglon(id, u"scene_heading"_s, {Tramo {u"INT. CASA - DÍA"_s, {}}}, {}, resto);
}

// Reducing strips to their ids lets one comparison check both which strips exist and their order.
QStringList ids(const QList<Item> &items)
{
    QStringList lista;
    for (const Item &item : items)
        lista.append(item.id);
    return lista;
}

} // namespace

// The calendar value's strips and the day and time reads that scheduling relies on.
class tst_CalendarioRodajeProgramacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The action line "x" gives no strip. A scene with no keys gets no date, order 0 and itself as
    // sole member, so asking for `std::nullopt` finds both scenes.
    void sinClavesUnaTiraPorEscena()
    {
        const QList<Renglon> renglones = {
            escena(u"a"_s),
            Renglon(u"x"_s, u"action"_s, {Tramo {u"Llueve."_s, {}}}),
            escena(u"b"_s),
        };
        const CalendarioRodaje cal(renglones, {}, {});
        const QList<Item> todos = cal.todos();
        QCOMPARE(ids(todos), (QStringList {u"a"_s, u"b"_s}));
        for (const Item &item : todos) {
            QCOMPARE(item.tipo, Tipo::escena);
            QCOMPARE(item.fecha, std::nullopt);
            QCOMPARE(item.orden, 0);
            QVERIFY(!item.archivado);
            QVERIFY(!item.grupo);
            QCOMPARE(item.miembros, QStringList {item.id});
        }
        QCOMPARE(ids(cal.items(std::nullopt)), (QStringList {u"a"_s, u"b"_s}));
    }

    // Order comes first, so s0 (0) leads. The other four tie at 1 and fall back to scenes in
    // script order, then duplicates, then banners: s2 precedes s1 because the script lists it
    // first, not because of its id.
    void ordenDelDia()
    {
        const QString dia = u"2025-03-04"_s;
        const QList<Renglon> renglones = {
            escena(u"s2"_s, {{u"fechaRodaje"_s, dia}, {u"ordenCalendario"_s, 1}}),
            escena(u"s1"_s, {{u"fechaRodaje"_s, dia}, {u"ordenCalendario"_s, 1}}),
            escena(u"s0"_s, {{u"fechaRodaje"_s, dia}, {u"ordenCalendario"_s, 0}}),
        };
        const QJsonObject configuracion {
            {u"calendario_duplicados"_s,
             QJsonArray {QJsonObject {
                 {u"id"_s, u"d"_s}, {u"escenaId"_s, u"s0"_s}, {u"fecha"_s, dia}, {u"orden"_s, 1}}}},
            {u"calendario_banners"_s,
             QJsonArray {
                 QJsonObject {{u"id"_s, u"b"_s}, {u"fecha"_s, dia}, {u"orden"_s, 1}},
                 QJsonObject {{u"id"_s, u"oculto"_s}, {u"fecha"_s, dia}, {u"archivado"_s, true}}}},
        };
        const CalendarioRodaje cal(renglones, configuracion, {});
        QCOMPARE(ids(cal.items(dia)), (QStringList {u"s0"_s, u"s2"_s, u"s1"_s, u"d"_s, u"b"_s}));
        QCOMPARE(cal.todos().size(), 6);
    }

    // Scenes of a group fold into one strip at the place of the first, even with other scenes
    // between them. Three cases stay separate: a group with a single scene ("solo"), an ignored
    // group ("ign") and an omitted scene ("om"), which is not counted among the members of "g"
    // either.
    void grupos()
    {
        const QJsonArray grupos {
            QJsonObject {{u"id"_s, u"g"_s}, {u"nombre"_s, u"Boda"_s}},
            QJsonObject {{u"id"_s, u"solo"_s}, {u"nombre"_s, u"Uno"_s}},
            QJsonObject {{u"id"_s, u"ign"_s}, {u"ignorado"_s, true}},
        };
        const QList<Renglon> renglones = {
            escena(u"g1"_s, {{u"grupoEscenas"_s, u"g"_s}, {u"fechaRodaje"_s, u"2025-01-02"_s}}),
            escena(u"u"_s, {{u"grupoEscenas"_s, u"solo"_s}}),
            escena(u"g2"_s, {{u"grupoEscenas"_s, u"g"_s}, {u"fechaRodaje"_s, u"2025-09-09"_s}}),
            escena(u"om"_s, {{u"grupoEscenas"_s, u"g"_s}, {u"omitida"_s, true}}),
            escena(u"i1"_s, {{u"grupoEscenas"_s, u"ign"_s}}),
            escena(u"i2"_s, {{u"grupoEscenas"_s, u"ign"_s}}),
            escena(u"g3"_s, {{u"grupoEscenas"_s, u"g"_s}}),
        };
        const CalendarioRodaje cal(renglones, {{u"grupos_escenas"_s, grupos}}, {});
        const QList<Item> todos = cal.todos();
        QCOMPARE(ids(todos), (QStringList {u"g1"_s, u"u"_s, u"om"_s, u"i1"_s, u"i2"_s}));
        QCOMPARE(todos[0].miembros, (QStringList {u"g1"_s, u"g2"_s, u"g3"_s}));
        // The group's date is that of its first scene; the later date on g2 does not count.
        QCOMPARE(todos[0].fecha, u"2025-01-02"_s);
        QVERIFY(todos[0].grupo);
        QCOMPARE(todos[0].grupo->nombre, u"Boda"_s);
        // The group's JSON has no colour, so this is the fallback.
        QCOMPARE(todos[0].grupo->color, u"#93c5fd"_s);
        QVERIFY(!todos[1].grupo);
    }

    // Numeric text is parsed, fractions are cut towards zero (-2.9 gives -2, not -3), true counts
    // as 1, and null or other text gives 0.
    void lecturasIndulgentes_data()
    {
        QTest::addColumn<QJsonValue>("orden");
        QTest::addColumn<qint64>("leido");
        QTest::newRow("texto 3") << QJsonValue(u"3"_s) << qint64(3);
        QTest::newRow("2,9") << QJsonValue(2.9) << qint64(2);
        QTest::newRow("-2,9") << QJsonValue(-2.9) << qint64(-2);
        QTest::newRow("texto no entero") << QJsonValue(u"tres"_s) << qint64(0);
        QTest::newRow("verdadero") << QJsonValue(true) << qint64(1);
        // A double beyond the 64-bit range has to be clamped, since converting it directly to an
        // integer is undefined behaviour in C++.
        QTest::newRow("enorme") << QJsonValue(1e300) << std::numeric_limits<qint64>::max();
        QTest::newRow("nulo") << QJsonValue() << qint64(0);
    }

    void lecturasIndulgentes()
    {
        QFETCH(QJsonValue, orden);
        QFETCH(qint64, leido);
        const CalendarioRodaje cal(
            {escena(u"a"_s, {{u"ordenCalendario"_s, orden}, {u"fechaRodaje"_s, u""_s}})}, {}, {});
        QCOMPARE(cal.todos().first().orden, leido);
        QCOMPARE(cal.todos().first().fecha, std::nullopt);
    }

    // A copy whose scene does not exist is dropped, so "d-borrada" gives no strip. The remaining
    // copies follow the scene in configuration order, and a null date leaves d1 undated.
    void duplicados()
    {
        const QJsonArray duplicados {
            QJsonObject {{u"id"_s, u"d-borrada"_s}, {u"escenaId"_s, u"no-existe"_s}},
            QJsonObject {{u"id"_s, u"d1"_s}, {u"escenaId"_s, u"a"_s}, {u"fecha"_s, QJsonValue()}},
            QJsonObject {{u"id"_s, u"d2"_s},
                         {u"escenaId"_s, u"a"_s},
                         {u"unidad"_s, u"u1"_s},
                         {u"sufijo"_s, u"B"_s}},
        };
        const QJsonArray unidades {
            QJsonObject {{u"id"_s, u"u1"_s}, {u"nombre"_s, u"Principal"_s}},
            QJsonObject {
                {u"id"_s, u"u2"_s}, {u"nombre"_s, u"Segunda"_s}, {u"abreviatura"_s, u"2U"_s}},
        };
        // " 2u " has to match the abbreviation "2U", so the lookup ignores surrounding spaces and
        // case.
        const CalendarioRodaje cal(
            {escena(u"a"_s, {{u"unidad"_s, u" 2u "_s}})},
            {{u"calendario_duplicados"_s, duplicados}, {u"unidades"_s, unidades}}, {});
        const QList<Item> todos = cal.todos();
        QCOMPARE(ids(todos), (QStringList {u"a"_s, u"d1"_s, u"d2"_s}));
        QCOMPARE(todos[1].fecha, std::nullopt);
        QCOMPARE(todos[1].sufijo, QString());
        QCOMPARE(todos[2].sufijo, u"B"_s);
        // The scene's unit is named by its abbreviation; a copy without a unit shares it.
        QCOMPARE(cal.unidadDe(todos[0], {}), u"u2"_s);
        QCOMPARE(cal.unidadDe(todos[1], {}), u"u2"_s);
        // The copy's own unit wins over the one of its scene.
        QCOMPARE(cal.unidadDe(todos[2], {}), u"u1"_s);
    }

    // One pinned scene pins the whole group: only g2 carries the key, yet the strip led by g1 is
    // pinned. The duplicate's numeric 1 counts as true, and a banner without the key is not
    // pinned.
    void fijadas()
    {
        const QJsonArray grupos {QJsonObject {{u"id"_s, u"g"_s}}};
        const QList<Renglon> renglones = {
            escena(u"g1"_s, {{u"grupoEscenas"_s, u"g"_s}}),
            escena(u"g2"_s, {{u"grupoEscenas"_s, u"g"_s}, {u"fijadoCalendario"_s, true}}),
        };
        const QJsonArray duplicados {
            QJsonObject {{u"id"_s, u"d"_s}, {u"escenaId"_s, u"g1"_s}, {u"fijado"_s, 1}},
        };
        const CalendarioRodaje cal(
            renglones,
            {{u"grupos_escenas"_s, grupos},
             {u"calendario_duplicados"_s, duplicados},
             {u"calendario_banners"_s, QJsonArray {QJsonObject {{u"id"_s, u"b"_s}}}}},
            {});
        const QList<Item> todos = cal.todos();
        QCOMPARE(ids(todos), (QStringList {u"g1"_s, u"d"_s, u"b"_s}));
        QVERIFY(cal.fijado(todos[0]));
        QVERIFY(cal.fijado(todos[1]));
        QVERIFY(!cal.fijado(todos[2]));
    }

    void tiposDeDia()
    {
        // 2025-03-02 is a Sunday.
        const CalendarioRodaje normal({}, {}, {});
        // With no configuration, Sunday is already a weekly day off and Monday has no type.
        QCOMPARE(normal.tipoDia(u"2025-03-02"_s), u"semana"_s);
        QCOMPARE(normal.tipoDia(u"2025-03-03"_s), std::nullopt);
        const CalendarioRodaje feriado(
            {},
            {{u"calendario_dias_especiales"_s,
              QJsonObject {{u"2025-03-02"_s, u"feriado"_s}, {u"2025-03-04"_s, u"viaje"_s}}}},
            {});
        // A special day takes precedence over the weekly day off that falls on the same date.
        QCOMPARE(feriado.tipoDia(u"2025-03-02"_s), u"feriado"_s);
        QCOMPARE(feriado.tipoDia(u"2025-03-04"_s), u"viaje"_s);
        // An empty list differs from a missing key: it means no weekly days off, so the Sunday
        // default does not apply.
        const CalendarioRodaje sinLibres({}, {{u"calendario_dias_libres_semana"_s, QJsonArray {}}},
                                         {});
        QCOMPARE(sinLibres.tipoDia(u"2025-03-02"_s), std::nullopt);
        // One value that is not text spoils the whole object: the valid "viaje" entry is lost
        // along with the 3.
        const CalendarioRodaje malo(
            {},
            {{u"calendario_dias_especiales"_s,
              QJsonObject {{u"2025-03-04"_s, u"viaje"_s}, {u"2025-03-05"_s, 3}}}},
            {});
        QCOMPARE(malo.tipoDia(u"2025-03-04"_s), std::nullopt);
    }

    // Exactly one colon is required, and either side of it may be missing. "1:30" is 1 × 60 + 30 =
    // 90, and "1:5" is 65 because the 5 is read as five minutes, not fifty. Malformed text gives
    // 0, so a result of 0 cannot be told apart from a real "0:00".
    void minutosYTiempo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("minutos");
        QTest::newRow("1:30") << u"1:30"_s << qint64(90);
        QTest::newRow("2:") << u"2:"_s << qint64(120);
        QTest::newRow(":45") << u":45"_s << qint64(45);
        QTest::newRow("1:30:00") << u"1:30:00"_s << qint64(0);
        QTest::newRow("90") << u"90"_s << qint64(0);
        QTest::newRow("1:5") << u"1:5"_s << qint64(65);
        QTest::newRow("0:00") << u"0:00"_s << qint64(0);
        QTest::newRow("vacío") << u""_s << qint64(0);
    }

    void minutosYTiempo()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, minutos);
        QCOMPARE(CalendarioRodaje::minutos(texto), minutos);
        QCOMPARE(CalendarioRodaje::minutos(std::nullopt), 0);
    }

    // Hours are not padded but minutes take two digits: 225 is 3 × 60 + 45, hence "3:45", and 5
    // gives "0:05".
    void tiempoDeMinutos()
    {
        QCOMPARE(CalendarioRodaje::tiempo(0), u"0:00"_s);
        QCOMPARE(CalendarioRodaje::tiempo(5), u"0:05"_s);
        QCOMPARE(CalendarioRodaje::tiempo(60), u"1:00"_s);
        QCOMPARE(CalendarioRodaje::tiempo(225), u"3:45"_s);
        QCOMPARE(CalendarioRodaje::tiempo(660), u"11:00"_s);
    }

    // The text must start with a meal word, ignoring leading spaces and case; "COMIDAS" passes
    // because only the beginning has to match. "Hora de comida" has the word at the end and fails,
    // unless the `comida` flag marks it as a meal.
    void comidas()
    {
        QVERIFY(CalendarioRodaje::esComida({{u"texto"_s, u"  almuerzo del equipo"_s}}));
        QVERIFY(CalendarioRodaje::esComida({{u"texto"_s, u"COMIDAS"_s}}));
        QVERIFY(!CalendarioRodaje::esComida({{u"texto"_s, u"Hora de comida"_s}}));
        QVERIFY(
            CalendarioRodaje::esComida({{u"texto"_s, u"Hora de comida"_s}, {u"comida"_s, true}}));
    }
};

REGISTRAR_PRUEBA(tst_CalendarioRodajeProgramacion)
#include "tst_CalendarioRodajeProgramacion.moc"
