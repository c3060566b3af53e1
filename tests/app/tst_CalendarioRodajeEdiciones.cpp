/*
 * Exercises the edits of CalendarioRodaje in memory: moving, shifting, duplicating, grouping,
 * pinning, archiving and deleting strips. A test builds its own calendar, so no edit reaches the
 * next one, and then reads the result back from three places: the ordered strips of a date, the
 * stored fields in a line's resto, and the duplicate or banner records. Scenes keep their state in
 * the script lines, while duplicates, banners and groups live in configuration arrays. That split
 * is why cambiosConfiguracion can come back empty after an edit that touched only scenes.
 */
#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using Item = CalendarioRodaje::Item;
using CambioFecha = CalendarioRodaje::CambioFecha;

namespace {

// ISO dates sort as text in calendar order.
const QString dia1 = u"2025-03-04"_s;
const QString dia2 = u"2025-03-05"_s;
const QString dia3 = u"2025-03-06"_s;

Renglon escena(const QString &id, QJsonObject resto = {})
{
    return Renglon(id, u"scene_heading"_s, {Tramo {u"INT. CASA - DÍA"_s, {}}}, {}, resto);
}

// The two stored fields that put a scene on a day. The order is a sort key and may have gaps, so
// it is not the strip's position in the list.
QJsonObject programada(const QString &fecha, qint64 orden)
{
    return {{u"fechaRodaje"_s, fecha}, {u"ordenCalendario"_s, orden}};
}

// One script for every edit: a day of five strips (three scenes, a duplicate, a banner), a day
// of two scenes, the unscheduled column (two scenes and a banner) and the archive (a scene, two
// duplicates and a banner).
CalendarioRodaje fixture()
{
    // s1 is the only pinned strip, which gives the pinning test one strip in each state to start
    // from.
    QJsonObject fijada = programada(dia1, 0);
    fijada.insert(u"fijadoCalendario"_s, true);
    const QList<Renglon> renglones {
        escena(u"s1"_s, fijada),
        escena(u"s2"_s, programada(dia1, 1)),
        escena(u"s3"_s, programada(dia1, 4)),
        Renglon(u"x"_s, u"action"_s, {Tramo {u"Llueve."_s, {}}}),
        escena(u"s4"_s, programada(dia2, 0)),
        escena(u"s5"_s, programada(dia2, 1)),
        escena(u"s6"_s, {{u"ordenCalendario"_s, 1}}),
        escena(u"s7"_s, {{u"ordenCalendario"_s, 2}}),
        escena(u"s8"_s, {{u"archivadoCalendario"_s, true}}),
    };
    // The three copies belong to s5 and use A, B and D, leaving C as the first free letter. The
    // archived ones still hold their letters.
    const QJsonArray duplicados {
        QJsonObject {{u"id"_s, u"d1"_s},
                     {u"escenaId"_s, u"s5"_s},
                     {u"sufijo"_s, u"A"_s},
                     {u"fecha"_s, dia1},
                     {u"orden"_s, 2}},
        QJsonObject {{u"id"_s, u"d2"_s},
                     {u"escenaId"_s, u"s5"_s},
                     {u"sufijo"_s, u"B"_s},
                     {u"fecha"_s, QJsonValue::Null},
                     {u"archivado"_s, true}},
        QJsonObject {{u"id"_s, u"d3"_s},
                     {u"escenaId"_s, u"s5"_s},
                     {u"sufijo"_s, u"D"_s},
                     {u"fecha"_s, QJsonValue::Null},
                     {u"archivado"_s, true}},
    };
    // b2 has no date key and b3 a null date; both mean undated, and the archive flag is what keeps
    // b3 out of the column. Its order of 7 is the highest in the fixture, which matters to the
    // test that saves a new banner.
    const QJsonArray banners {
        QJsonObject {
            {u"id"_s, u"b1"_s}, {u"texto"_s, u"Traslado"_s}, {u"fecha"_s, dia1}, {u"orden"_s, 3}},
        QJsonObject {{u"id"_s, u"b2"_s}, {u"texto"_s, u"Nota"_s}, {u"orden"_s, 0}},
        QJsonObject {{u"id"_s, u"b3"_s},
                     {u"texto"_s, u"Viejo"_s},
                     {u"fecha"_s, QJsonValue::Null},
                     {u"orden"_s, 7},
                     {u"archivado"_s, true}},
    };
    return CalendarioRodaje(
        renglones, {{u"calendario_duplicados"_s, duplicados}, {u"calendario_banners"_s, banners}},
        {});
}

QStringList ids(const QList<Item> &items)
{
    QStringList lista;
    for (const Item &item : items)
        lista.append(item.id);
    return lista;
}

QList<qint64> ordenes(const QList<Item> &items)
{
    QList<qint64> lista;
    for (const Item &item : items)
        lista.append(item.orden);
    return lista;
}

// Returns a reference into the calendar's own list, so it must not be kept across an edit. An
// unknown id ends the program through qFatal, which is why no value is returned after the loop.
const Renglon &linea(const CalendarioRodaje &cal, const QString &id)
{
    for (const Renglon &r : cal.renglones) {
        if (r.id == id)
            return r;
    }
    qFatal("no hay línea %s", qPrintable(id));
}

// A missing record comes back as an empty object. A check that some key is absent would therefore
// pass for a missing record too, so pair it with one that expects a value.
QJsonObject registroDe(const QList<QJsonObject> &lista, const QString &id)
{
    return CalendarioRodaje::registro(lista, id).value_or(QJsonObject());
}

// Finds a strip by id and gives a default Item when there is none. A group is found under the id
// of its first member.
Item tira(const CalendarioRodaje &cal, const QString &id)
{
    for (const Item &item : cal.todos()) {
        if (item.id == id)
            return item;
    }
    return {};
}

} // namespace

// The calendar's edits on one fixture: where strips land, what their records and lines keep,
// and which stored arrays an edit asks to save.
class tst_CalendarioRodajeEdiciones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elFixtureEsElEsperado()
    {
        // The other tests rely on these orders, so a change to the fixture shows up here first.
        // Scenes, duplicates and banners share one numbering within a day, and the action line x
        // makes no strip.
        const CalendarioRodaje cal = fixture();
        QCOMPARE(ids(cal.items(dia1)), (QStringList {u"s1"_s, u"s2"_s, u"d1"_s, u"b1"_s, u"s3"_s}));
        QCOMPARE(ids(cal.items(std::nullopt)), (QStringList {u"b2"_s, u"s6"_s, u"s7"_s}));
    }

    void ponerConLasTresFechas()
    {
        CalendarioRodaje cal = fixture();
        // Taking the date away leaves different traces: a scene loses the key, while a duplicate
        // keeps it with a null.
        cal.poner(u"s1"_s, CambioFecha::quitar());
        QVERIFY(!linea(cal, u"s1"_s).resto.contains(u"fechaRodaje"_s));
        cal.poner(u"d1"_s, CambioFecha::quitar());
        QCOMPARE(registroDe(cal.duplicados, u"d1"_s).value(u"fecha"_s),
                 QJsonValue(QJsonValue::Null));
        cal.poner(u"b1"_s, CambioFecha::en(dia2), 9, true);
        const QJsonObject banner = registroDe(cal.banners, u"b1"_s);
        QCOMPARE(banner.value(u"fecha"_s), QJsonValue(dia2));
        QCOMPARE(banner.value(u"orden"_s), QJsonValue(9));
        QCOMPARE(banner.value(u"archivado"_s), QJsonValue(true));
        // Here igual leaves the date alone, unlike quitar. Setting the archive flag to false
        // removes the key and does not store false.
        cal.poner(u"b1"_s, CambioFecha::igual(), std::nullopt, false);
        QCOMPARE(registroDe(cal.banners, u"b1"_s).value(u"fecha"_s), QJsonValue(dia2));
        QVERIFY(!registroDe(cal.banners, u"b1"_s).contains(u"archivado"_s));
        const QList<Renglon> antes = cal.renglones;
        // An id that belongs to no strip leaves the lines as they were.
        cal.poner(u"nadie"_s, CambioFecha::en(dia3), 1, true);
        QCOMPARE(cal.renglones, antes);
    }

    // Strips of two dates land in date order, then in their old order, right before the strip
    // named; the day they left keeps its gap.
    void moverUnaSeleccionDeDosFechas()
    {
        CalendarioRodaje cal = fixture();
        // The selection is given as s4, s1 but lands as s1, s4, because s1 comes from the earlier
        // date. The whole target day is then renumbered from 0, so d1 goes from 2 to 1 and b1 from
        // 3 to 4.
        cal.mover({u"s4"_s, u"s1"_s}, dia1, u"b1"_s);
        const QList<Item> dia = cal.items(dia1);
        QCOMPARE(ids(dia), (QStringList {u"s2"_s, u"d1"_s, u"s1"_s, u"s4"_s, u"b1"_s, u"s3"_s}));
        QCOMPARE(ordenes(dia), (QList<qint64> {0, 1, 2, 3, 4, 5}));
        QCOMPARE(registroDe(cal.duplicados, u"d1"_s).value(u"orden"_s), QJsonValue(1));
        QCOMPARE(registroDe(cal.banners, u"b1"_s).value(u"orden"_s), QJsonValue(4));
        QCOMPARE(ids(cal.items(dia2)), QStringList {u"s5"_s});
        // Only the day that receives strips is renumbered: s5 keeps its 1 although nothing is left
        // at 0.
        QCOMPARE(cal.items(dia2).first().orden, 1);
    }

    void antesDeUnaDeLasQueSeMuevenVaAlFinal()
    {
        CalendarioRodaje cal = fixture();
        // The strip named as the place to land is itself moving, so it cannot mark a position and
        // the selection goes to the end of the day. It lands as s2, s3, by old order and not by
        // the order of the selection.
        cal.mover({u"s3"_s, u"s2"_s}, dia1, u"s2"_s);
        QCOMPARE(ids(cal.items(dia1)), (QStringList {u"s1"_s, u"d1"_s, u"b1"_s, u"s2"_s, u"s3"_s}));
        QCOMPARE(ordenes(cal.items(dia1)), (QList<qint64> {0, 1, 2, 3, 4}));
    }

    void moverALaColumnaQuitaLaFecha()
    {
        CalendarioRodaje cal = fixture();
        // No date as the target means the unscheduled column, and with no strip named the
        // selection goes after b2, s6 and s7.
        cal.mover({u"d1"_s, u"s2"_s}, std::nullopt);
        QCOMPARE(ids(cal.items(std::nullopt)),
                 (QStringList {u"b2"_s, u"s6"_s, u"s7"_s, u"s2"_s, u"d1"_s}));
        QVERIFY(!linea(cal, u"s2"_s).resto.contains(u"fechaRodaje"_s));
        QCOMPARE(registroDe(cal.duplicados, u"d1"_s).value(u"fecha"_s),
                 QJsonValue(QJsonValue::Null));
    }

    void desplazarDentroDelDia()
    {
        CalendarioRodaje cal = fixture();
        // Moving s4 away leaves s5 alone on its day with order 1, the gap the next step needs.
        cal.mover({u"s4"_s}, dia3);
        // The first of a day with a gap, one place earlier: nothing, not even the numbering.
        cal.desplazar(u"s5"_s, -1);
        QCOMPARE(cal.items(dia2).first().orden, 1);
        // s3 is already last, so moving it one place later changes nothing.
        cal.desplazar(u"s3"_s, 1);
        QCOMPARE(ids(cal.items(dia1)), (QStringList {u"s1"_s, u"s2"_s, u"d1"_s, u"b1"_s, u"s3"_s}));
        QCOMPARE(ordenes(cal.items(dia1)), (QList<qint64> {0, 1, 2, 3, 4}));
        cal.desplazar(u"b1"_s, -1);
        QCOMPARE(ids(cal.items(dia1)), (QStringList {u"s1"_s, u"s2"_s, u"b1"_s, u"d1"_s, u"s3"_s}));
        // A shift far beyond the start is ignored, not cut down to the first place, and the
        // smallest qint64 must not upset the arithmetic. The archived s8 has no day to move
        // within, so the day stays the same as well.
        cal.desplazar(u"b1"_s, std::numeric_limits<qint64>::min());
        cal.desplazar(u"s8"_s, 1);
        QCOMPARE(ids(cal.items(dia1)), (QStringList {u"s1"_s, u"s2"_s, u"b1"_s, u"d1"_s, u"s3"_s}));
    }

    // A, B and D in use: the copy is C, right after its source, and what followed moves down.
    void duplicarTomaLaPrimeraLetraLibre()
    {
        CalendarioRodaje cal = fixture();
        // Copying a duplicate makes another copy of its scene, s5, and not a copy of a copy.
        const std::optional<QString> nuevo = cal.duplicar(u"d1"_s);
        QVERIFY(nuevo && nuevo->startsWith(u'd'));
        const QJsonObject registro = registroDe(cal.duplicados, *nuevo);
        QCOMPARE(registro.value(u"sufijo"_s), QJsonValue(u"C"_s));
        QCOMPARE(registro.value(u"escenaId"_s), QJsonValue(u"s5"_s));
        // Five keys are the id, the scene, the letter, the date and the order, so no archive flag
        // or unit is written for a plain copy.
        QCOMPARE(registro.keys().size(), 5);
        QCOMPARE(ids(cal.items(dia1)),
                 (QStringList {u"s1"_s, u"s2"_s, u"d1"_s, *nuevo, u"b1"_s, u"s3"_s}));
        QCOMPARE(ordenes(cal.items(dia1)), (QList<qint64> {0, 1, 2, 3, 4, 5}));
        // The number shown is the scene's own number followed by the copy's letter.
        QCOMPARE(tira(cal, *nuevo).numero({{u"s5"_s, u"12"_s}}), u"12C"_s);
    }

    void sinLetraOAgrupadaNoSeDuplica()
    {
        CalendarioRodaje conTodas = fixture();
        // Fills A to Z for s4. Letters are counted per scene, so the copies of s5 in the fixture
        // would not have been enough.
        for (char c = 'A'; c <= 'Z'; ++c) {
            conTodas.duplicados.append({{u"id"_s, QString(u"z"_s + QLatin1Char(c))},
                                        {u"escenaId"_s, u"s4"_s},
                                        {u"sufijo"_s, QString(QLatin1Char(c))}});
        }
        const QList<QJsonObject> antes = conTodas.duplicados;
        // Refusal is an empty result, and the list is compared as a whole to show that no
        // half-made record was added.
        QCOMPARE(conTodas.duplicar(u"s4"_s), std::nullopt);
        QCOMPARE(conTodas.duplicados, antes);

        CalendarioRodaje agrupada = fixture();
        // The empty optional has the opposite meaning here: agrupar returns an error text when it
        // refuses, so no value means the group was made.
        QCOMPARE(agrupada.agrupar({u"s4"_s, u"s5"_s}, {}), std::nullopt);
        QVERIFY(tira(agrupada, u"s4"_s).grupo);
        const QList<QJsonObject> antesAgrupada = agrupada.duplicados;
        QCOMPARE(agrupada.duplicar(u"s4"_s), std::nullopt);
        QCOMPARE(agrupada.duplicados, antesAgrupada);
        // Banners are refused as well; they have duplicarBanner for that.
        QCOMPARE(agrupada.duplicar(u"b1"_s), std::nullopt);
    }

    void fijarSigueALaPrimera_data()
    {
        QTest::addColumn<QStringList>("seleccion");
        QTest::addColumn<bool>("fijadas");
        // The first strip selected decides for all of them: the new state is the opposite of its
        // own. Here s1 is pinned, so both end up loose; with the order reversed, the loose s2
        // comes first and both end up pinned.
        QTest::newRow("[fijada, suelta]") << QStringList {u"s1"_s, u"s2"_s} << false;
        QTest::newRow("[suelta, fijada]") << QStringList {u"s2"_s, u"s1"_s} << true;
        QTest::newRow("[duplicado, fijada]") << QStringList {u"d1"_s, u"s1"_s} << true;
    }
    void fijarSigueALaPrimera()
    {
        QFETCH(QStringList, seleccion);
        QFETCH(bool, fijadas);
        CalendarioRodaje cal = fixture();
        cal.alternarFijado(seleccion);
        for (const QString &id : seleccion)
            QCOMPARE(cal.fijado(tira(cal, id)), fijadas);
    }

    void archivarGuardaElOrdenDeUnBanner()
    {
        CalendarioRodaje cal = fixture();
        // Both strips leave the day, but a banner keeps its order of 3 with a null date, while a
        // scene loses both its date and its order keys.
        cal.archivar({u"b1"_s, u"s3"_s});
        const QJsonObject banner = registroDe(cal.banners, u"b1"_s);
        QCOMPARE(banner.value(u"fecha"_s), QJsonValue(QJsonValue::Null));
        QCOMPARE(banner.value(u"orden"_s), QJsonValue(3));
        QCOMPARE(banner.value(u"archivado"_s), QJsonValue(true));
        const QJsonObject resto = linea(cal, u"s3"_s).resto;
        QVERIFY(!resto.contains(u"fechaRodaje"_s));
        QVERIFY(!resto.contains(u"ordenCalendario"_s));
        QCOMPARE(resto.value(u"archivadoCalendario"_s), QJsonValue(true));
        QCOMPARE(ids(cal.items(dia1)), (QStringList {u"s1"_s, u"s2"_s, u"d1"_s}));
    }

    void borrarNuncaQuitaEscenas()
    {
        CalendarioRodaje cal = fixture();
        const QList<Renglon> lineas = cal.renglones;
        // The result tells whether anything was deleted: a selection of scenes alone gives false
        // and leaves lines and records as they were.
        QVERIFY(!cal.borrar({u"s1"_s, u"s2"_s}));
        QCOMPARE(cal.renglones, lineas);
        QCOMPARE(cal.duplicados.size(), 3);
        // In a mixed selection the duplicate and the banner go and the scene s3 stays, still on
        // its day.
        QVERIFY(cal.borrar({u"d1"_s, u"b1"_s, u"s3"_s}));
        QCOMPARE(ids(cal.items(dia1)), (QStringList {u"s1"_s, u"s2"_s, u"s3"_s}));
        QCOMPARE(cal.duplicados.size(), 2);
        QCOMPARE(cal.banners.size(), 2);
    }

    void guardarUnBanner()
    {
        CalendarioRodaje cal = fixture();
        // New: after every strip there is, the archived banner's 7 included.
        cal.guardarBanner({{u"id"_s, u"b9"_s}, {u"texto"_s, u"Nuevo"_s}, {u"fecha"_s, dia2}});
        QCOMPARE(registroDe(cal.banners, u"b9"_s).value(u"orden"_s), QJsonValue(8));
        // Known: only the keys given change.
        cal.guardarBanner({{u"id"_s, u"b1"_s}, {u"tiempoEstimado"_s, u"0:30"_s}});
        const QJsonObject banner = registroDe(cal.banners, u"b1"_s);
        QCOMPARE(banner.value(u"tiempoEstimado"_s), QJsonValue(u"0:30"_s));
        QCOMPARE(banner.value(u"texto"_s), QJsonValue(u"Traslado"_s));
        QCOMPARE(banner.value(u"orden"_s), QJsonValue(3));
        const qsizetype antes = cal.banners.size();
        // Without an id there is no record to match or create, so the call adds nothing.
        cal.guardarBanner({{u"texto"_s, u"sin id"_s}});
        QCOMPARE(cal.banners.size(), antes);

        CalendarioRodaje vacio({}, {}, {});
        // With no strips to follow, the first order is 0.
        vacio.guardarBanner({{u"id"_s, u"b"_s}});
        QCOMPARE(registroDe(vacio.banners, u"b"_s).value(u"orden"_s), QJsonValue(0));
    }

    void duplicarUnBannerLoPoneDetras()
    {
        CalendarioRodaje cal = fixture();
        cal.duplicarBanner(u"b1"_s);
        const QStringList dia = ids(cal.items(dia1));
        QCOMPARE(dia.size(), 6);
        // b1 is fourth in the day, so its copy takes index 4 and s3 moves on to index 5. The
        // copy's id is drawn anew, so the test finds it by position.
        QCOMPARE(dia.indexOf(u"b1"_s) + 1, dia.indexOf(dia.at(4)));
        const QString copia = dia.at(4);
        QVERIFY(copia.startsWith(u'b') && copia != u"b1"_s);
        QCOMPARE(registroDe(cal.banners, copia).value(u"texto"_s), QJsonValue(u"Traslado"_s));
        // An archived banner's copy goes to the column, not to the archive.
        cal.duplicarBanner(u"b3"_s);
        const QList<Item> columna = cal.items(std::nullopt);
        QCOMPARE(columna.size(), 4);
        QVERIFY(!registroDe(cal.banners, columna.last().id).contains(u"archivado"_s));
        QCOMPARE(registroDe(cal.banners, columna.last().id).value(u"texto"_s),
                 QJsonValue(u"Viejo"_s));
    }

    void asignarUnidad()
    {
        // The order of this list matters: its first entry, u1, is the default unit.
        const QList<QJsonObject> unidades {
            {{u"id"_s, u"u1"_s}, {u"nombre"_s, u"Primera"_s}},
            {{u"id"_s, u"u2"_s}, {u"nombre"_s, u"Segunda"_s}},
        };
        CalendarioRodaje cal = fixture();
        cal.asignarUnidad(u"s5"_s, u"u2"_s, unidades);
        QCOMPARE(linea(cal, u"s5"_s).resto.value(u"unidad"_s), QJsonValue(u"u2"_s));
        // A duplicate follows its scene unless it stores a unit of its own. The scene is now in
        // u2, so even the default u1 has to be written here for the copy to differ.
        cal.asignarUnidad(u"d1"_s, u"u1"_s, unidades);
        QCOMPARE(registroDe(cal.duplicados, u"d1"_s).value(u"unidad"_s), QJsonValue(u"u1"_s));
        // Its scene's unit again: the copy follows the scene.
        cal.asignarUnidad(u"d1"_s, u"u2"_s, unidades);
        QVERIFY(!registroDe(cal.duplicados, u"d1"_s).contains(u"unidad"_s));
        // The first unit is the default one, never stored.
        cal.asignarUnidad(u"s5"_s, u"u1"_s, unidades);
        QVERIFY(!linea(cal, u"s5"_s).resto.contains(u"unidad"_s));
    }

    // The column sorts as a file manager does, and its banners go last.
    void ordenarLaColumna()
    {
        CalendarioRodaje cal = fixture();
        // Compared as plain text, "Escena 10" would come before "escena 9". Here case is ignored
        // and digits are compared as numbers, so 9 goes first.
        const QHash<QString, QString> claves {{u"s6"_s, u"Escena 10"_s}, {u"s7"_s, u"escena 9"_s}};
        cal.ordenarPorAsignar([&claves](const Item &item) { return claves.value(item.id); });
        // b2 had order 0 and now comes last, and the column is renumbered from 0 to match.
        QCOMPARE(ids(cal.items(std::nullopt)), (QStringList {u"s7"_s, u"s6"_s, u"b2"_s}));
        QCOMPARE(ordenes(cal.items(std::nullopt)), (QList<qint64> {0, 1, 2}));
    }

    void igualesMismasClavesConservanElOrden()
    {
        CalendarioRodaje cal = fixture();
        // When the keys are all equal the sort must be stable: s6 stays ahead of s7, with the
        // banner still after the scenes.
        cal.ordenarPorAsignar([](const Item &) { return u"igual"_s; });
        QCOMPARE(ids(cal.items(std::nullopt)), (QStringList {u"s6"_s, u"s7"_s, u"b2"_s}));
    }

    void cambiosConfiguracion_data()
    {
        QTest::addColumn<QString>("edicion");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("sólo escenas") << u"desplazar s5"_s << QStringList();
        // The day of s4 holds only scenes, so the new copy pushes s5 down in its line and no
        // banner record changes.
        QTest::newRow("un duplicado donde no hay banners")
            << u"duplicar s4"_s << QStringList {u"calendario_duplicados"_s};
        // The copy of s1 lands ahead of b1, whose order goes from 3 to 4, so the banners must be
        // saved too. QJsonObject returns its keys sorted, which is why the expected list is in
        // alphabetical order.
        QTest::newRow("un banner renumerado")
            << u"duplicar s1"_s
            << QStringList {u"calendario_banners"_s, u"calendario_duplicados"_s};
        QTest::newRow("un banner nuevo") << u"banner"_s << QStringList {u"calendario_banners"_s};
    }
    void cambiosConfiguracion()
    {
        QFETCH(QString, edicion);
        QFETCH(QStringList, claves);
        CalendarioRodaje cal = fixture();
        // A row is matched to its edit by this text, and any other text falls through to saving a
        // banner. A new row needs its own branch.
        if (edicion == u"desplazar s5")
            cal.desplazar(u"s5"_s, -1);
        else if (edicion == u"duplicar s4")
            QVERIFY(cal.duplicar(u"s4"_s));
        else if (edicion == u"duplicar s1")
            QVERIFY(cal.duplicar(u"s1"_s));
        else
            cal.guardarBanner({{u"id"_s, u"b9"_s}});
        const QJsonObject cambios = cal.cambiosConfiguracion();
        QCOMPARE(cambios.keys(), claves);
        // A changed array is handed over whole, not as a list of differences, so its size must
        // match the full list in memory.
        for (const QString &clave : claves)
            QCOMPARE(cambios.value(clave).toArray().size(),
                     clave == u"calendario_banners" ? cal.banners.size() : cal.duplicados.size());
    }

    // Elements that are no record are skipped, never a reason to lose the rest or to save.
    void unElementoQueNoEsRegistroNoBorraNada()
    {
        const QJsonObject configuracion {
            {u"calendario_banners"_s,
             QJsonArray {QJsonValue::Null, QJsonObject {{u"id"_s, u"b1"_s}, {u"fecha"_s, dia2}}}},
            {u"calendario_duplicados"_s,
             QJsonArray {QJsonValue::Null,
                         QJsonObject {{u"id"_s, u"d1"_s}, {u"escenaId"_s, u"a"_s}}}},
        };
        CalendarioRodaje cal({escena(u"a"_s), escena(u"b"_s)}, configuracion, {});
        // The null elements are gone from the strips, which come as scenes, then duplicates, then
        // banners.
        QCOMPARE(ids(cal.todos()), (QStringList {u"a"_s, u"b"_s, u"d1"_s, u"b1"_s}));
        cal.mover({u"a"_s}, dia1);
        // Moving a scene touches only its line. The null elements dropped on loading must not make
        // the arrays look changed, or this harmless edit would rewrite them.
        QCOMPARE(cal.cambiosConfiguracion(), QJsonObject());
        cal.guardarBanner({{u"id"_s, u"b2"_s}});
        const QJsonObject cambios = cal.cambiosConfiguracion();
        // Only the edited array is offered for saving; the duplicates also lost a null on loading
        // but are not listed. The saved banners hold the two real records in order.
        QCOMPARE(cambios.keys(), QStringList {u"calendario_banners"_s});
        const QJsonArray guardados = cambios.value(u"calendario_banners"_s).toArray();
        QCOMPARE(guardados.size(), 2);
        QCOMPARE(guardados.at(0).toObject().value(u"id"_s), QJsonValue(u"b1"_s));
        QCOMPARE(guardados.at(1).toObject().value(u"id"_s), QJsonValue(u"b2"_s));
    }

    void unDuplicadoNoSeAgrupa()
    {
        CalendarioRodaje cal = fixture();
        const QList<Renglon> antes = cal.renglones;
        // The refusal comes before any change: the lines are the same and no group record is left
        // behind.
        QCOMPARE(cal.agrupar({u"d1"_s, u"s1"_s}, {}),
                 std::optional<QString>(u"Los strips duplicados no se pueden agrupar."_s));
        QCOMPARE(cal.renglones, antes);
        QVERIFY(cal.grupos.isEmpty());
    }

    // A banner among the strips is left out; the later scene takes the first one's date, and
    // a later change of either member moves both.
    void agruparDejaElGrupoEnLaFechaDeLaPrimera()
    {
        CalendarioRodaje cal = fixture();
        QCOMPARE(cal.agrupar({u"b2"_s, u"s2"_s, u"s6"_s}, {}), std::nullopt);
        QCOMPARE(cal.grupos.size(), 1);
        const Item grupo = tira(cal, u"s2"_s);
        QCOMPARE(grupo.miembros, (QStringList {u"s2"_s, u"s6"_s}));
        QVERIFY(grupo.grupo);
        // s6 takes both the date and the order of s2, so the group stands at one place on the
        // first day and s6 no longer appears in the column.
        QCOMPARE(linea(cal, u"s6"_s).resto.value(u"fechaRodaje"_s), QJsonValue(dia1));
        QCOMPARE(linea(cal, u"s6"_s).resto.value(u"ordenCalendario"_s), QJsonValue(1));
        QCOMPARE(ids(cal.items(std::nullopt)), (QStringList {u"b2"_s, u"s7"_s}));
        // Any member's id leads to the whole group. The values are positions among all script
        // lines, with the action line x counted: s2 is at 1 and s6 at 6.
        QCOMPARE(cal.indicesDeMiembros(u"s6"_s), (QList<qsizetype> {1, 6}));
        QCOMPARE(grupo.numero({{u"s2"_s, u"2"_s}, {u"s6"_s, u"6"_s}}), u"2 · 6"_s);

        cal.poner(u"s6"_s, CambioFecha::en(dia3));
        QCOMPARE(linea(cal, u"s2"_s).resto.value(u"fechaRodaje"_s), QJsonValue(dia3));
        QCOMPARE(linea(cal, u"s6"_s).resto.value(u"fechaRodaje"_s), QJsonValue(dia3));
    }

    void unIdDeGrupoRepetidoSeSorteaDeNuevo()
    {
        CalendarioRodaje cal = fixture();
        cal.grupos.append({{u"id"_s, u"gaaaaaa"_s}, {u"nombre"_s, u"Viejo"_s}});
        QStringList sorteos {u"gaaaaaa"_s, u"gaaaaaa"_s, u"gbbbbbb"_s};
        // Replaces the random draw with a fixed series. The list is captured by reference, so it
        // must outlive the calls, and a fourth draw would take from an empty list.
        cal.m_azarGrupo = [&sorteos] {
            return sorteos.takeFirst();
        };
        QCOMPARE(cal.agrupar({u"s4"_s, u"s5"_s}, {}), std::nullopt);
        QCOMPARE(cal.grupos.size(), 2);
        QCOMPARE(cal.grupos.last().value(u"id"_s), QJsonValue(u"gbbbbbb"_s));
        QCOMPARE(linea(cal, u"s4"_s).resto.value(u"grupoEscenas"_s), QJsonValue(u"gbbbbbb"_s));
        // An empty list shows that three draws were made: two that clashed with the existing group
        // and the one that was kept.
        QVERIFY(sorteos.isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_CalendarioRodajeEdiciones)
#include "tst_CalendarioRodajeEdiciones.moc"
