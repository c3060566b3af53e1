/*
 * Checks the rows of the scheduled board, the strip each row shows, the text that closes a
 * shooting day, the ids read from dropped text and the search. A test takes the small production,
 * changes it if needed, builds the calendar from it and asks filasDe for the rows of all units or
 * of one. Those rows then feed the strip lookup and the search, together with the sources taken
 * from the same production. Changes to the production must come before the calendar is built,
 * because the eighths are copied into a map at that moment.
 */
#include "produccion/StripboardCalendario.h"

#include "ProduccionPrueba.h"
#include "produccion/Desglose.h"
#include "produccion/ReportesDatos.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
namespace SC = StripboardCalendario;

namespace {

SC::Fuentes fuentes(const ProduccionPrueba &p)
{
    // The values are matched to the members of Fuentes by position, so their order here must
    // follow the order of that type.
    return SC::Fuentes {p.filas, p.renglones, p.catalogo, p.colores, p.configuracion};
}

QHash<QString, qint64> octavos(const ProduccionPrueba &p)
{
    QHash<QString, qint64> mapa;
    for (const FilaEscena &f : p.filas) {
        // Several rows may carry the same id. The first one's eighths are kept, since a plain
        // insert would overwrite them with the last one's.
        if (!mapa.contains(f.id))
            mapa.insert(f.id, f.octavos);
    }
    return mapa;
}

CalendarioRodaje calendario(const ProduccionPrueba &p)
{
    // The eighths map is filled from the rows at this call. A row changed afterwards would not
    // reach a calendar that already exists.
    return CalendarioRodaje(p.renglones, p.configuracion, octavos(p));
}

QStringList ids(const QList<SC::Fila> &filas)
{
    QStringList lista;
    for (const SC::Fila &f : filas)
        lista.append(f.id());
    return lista;
}

} // namespace

// The scheduled board's rows, end-of-day texts and search over the small test production.
class tst_StripboardCalendario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Dates in order, each closed by its end-of-day row; archived items and the banners-only
    // date are left out.
    void filasDeTodasLasUnidades()
    {
        const ProduccionPrueba p = ProduccionPrueba::pequena();
        const CalendarioRodaje cal = calendario(p);
        const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
        const QStringList lista = ids(SC::filasDe(cal, unidades, QString()));
        // The first date is pinned in full: a banner between two scenes, then the closing row,
        // whose id is "fin-" followed by the date. The other dates are checked only by what they
        // must or must not hold.
        QCOMPARE(lista.mid(0, 5),
                 QStringList({u"s3"_s, u"b1"_s, u"s4"_s, u"s5"_s, u"fin-2024-02-05"_s}));
        QVERIFY(!lista.contains(u"b2"_s));
        QVERIFY(!lista.contains(u"s6"_s));
        QVERIFY(!lista.contains(u"b3"_s));
        QVERIFY(!lista.contains(u"fin-2024-02-08"_s));
        QVERIFY(lista.contains(u"d7"_s));
        QCOMPARE(lista.last(), u"fin-2024-02-07"_s);
    }

    // Items of equal order keep the calendar's order.
    void ordenIgual()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // With order 1, s4 moves ahead of b1: the day goes from s3, b1, s4, s5 to s3, s4, b1, s5.
        // The result must not depend on an unstable sort.
        p.linea(u"s4"_s)->resto.insert(u"ordenCalendario"_s, 1);
        const CalendarioRodaje cal = calendario(p);
        const QStringList lista
            = ids(SC::filasDe(cal, Desglose::unidades(p.configuracion), QString()));
        QCOMPARE(lista.mid(0, 4), QStringList({u"s3"_s, u"s4"_s, u"b1"_s, u"s5"_s}));
    }

    // With 2U chosen, the days of main-unit scenes vanish with their banners.
    void filasDeUnaUnidad()
    {
        const ProduccionPrueba p = ProduccionPrueba::pequena();
        const CalendarioRodaje cal = calendario(p);
        const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
        // The full list also has dates before and after this one, so a single scene and a single
        // closing row show that both the scenes and the empty days were filtered.
        QCOMPARE(ids(SC::filasDe(cal, unidades, u"u_2"_s)),
                 QStringList({u"s8"_s, u"fin-2024-02-06"_s}));
    }

    // A duplicate shows a bullet, the number and its suffix, with no group.
    void stripDeUnDuplicado()
    {
        const ProduccionPrueba p = ProduccionPrueba::pequena();
        const CalendarioRodaje cal = calendario(p);
        const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
        for (const SC::Fila &f : SC::filasDe(cal, unidades, QString())) {
            // The id is checked before the item is dereferenced, so closing rows are passed over
            // without touching their item.
            if (f.id() != u"d7")
                continue;
            const std::optional<Strip> s = SC::strip(*f.item, fuentes(p));
            QVERIFY(s);
            // The number is put together from the bullet, the scene's 7 and the duplicate's suffix
            // B.
            QCOMPARE(s->fila.numero, u"• 7B"_s);
            QVERIFY(!s->grupo);
            QVERIFY(s->escenas.isEmpty());
            // Returning here leaves the failure below for the case where no row had the id;
            // otherwise a missing duplicate would pass unnoticed.
            return;
        }
        QFAIL("no duplicate row");
    }

    // A scheduled scene missing from the scene rows (written since they were taken) keeps its
    // row but shows no strip.
    void stripDeUnaEscenaSinFila()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // The line of s4 stays in the production and only its scene row goes. The calendar
        // therefore still schedules the scene, while the strip, which needs that row, cannot be
        // made.
        p.filas.removeIf([](const FilaEscena &f) { return f.id == u"s4"; });
        const CalendarioRodaje cal = calendario(p);
        const QList<SC::Fila> filas
            = SC::filasDe(cal, Desglose::unidades(p.configuracion), QString());
        bool visto = false;
        for (const SC::Fila &f : filas) {
            if (f.id() != u"s4")
                continue;
            visto = true;
            QVERIFY(!SC::strip(*f.item, fuentes(p)));
        }
        // Without this flag the test would also pass if the row itself had disappeared, as the
        // check inside the loop would never run.
        QVERIFY(visto);
    }

    // The end-of-day text: title, long date, eighths and time, plus the units' parts only when
    // all units show and the day has two.
    void finDeDia()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        const CalendarioRodaje cal = calendario(p);
        const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
        const QString todas = SC::finDeDia(u"2024-02-06"_s, cal, unidades, QString());
        // The date's wording is taken from ReportesDatos, so this test fixes the text around the
        // date and not how a long date is written.
        QVERIFY2(todas.startsWith(u"Fin del Día 2 de rodaje. - "_s
                                  + ReportesDatos::fechaLarga(u"2024-02-06"_s) + u" - "_s),
                 qPrintable(todas));
        QVERIFY2(todas.contains(u" Págs - Tiempo estimado: "_s), qPrintable(todas));
        QVERIFY2(todas.contains(u" (1U: "_s) && todas.contains(u" · 2U: "_s)
                     && todas.endsWith(u')'),
                 qPrintable(todas));
        // The units' breakdown is the one part of the text with a parenthesis, so looking for the
        // opening one is enough to tell whether it was added.
        QVERIFY(!SC::finDeDia(u"2024-02-06"_s, cal, unidades, u"u_2"_s).contains(u'('));
        // All units are shown here too, but this day has scenes of the main unit alone, so there
        // is nothing to break down.
        QVERIFY(!SC::finDeDia(u"2024-02-05"_s, cal, unidades, QString()).contains(u'('));
        // A date with nothing scheduled still gets a complete text, with zero eighths and a zero
        // time, instead of an empty string.
        const QString vacio = SC::finDeDia(u"2024-03-01"_s, cal, unidades, QString());
        QVERIFY2(vacio.contains(u"0/8 Págs"_s) && vacio.endsWith(u"Tiempo estimado: 0:00"_s),
                 qPrintable(vacio));
        // The day number is counted from the production's start date. Without that date the title
        // has no number, and the calendar is built again so that it sees the changed
        // configuration.
        p.configuracion.remove(u"calendario_fecha_inicio_prod"_s);
        QVERIFY(SC::finDeDia(u"2024-02-06"_s, calendario(p), unidades, QString())
                    .startsWith(u"Fin del día de rodaje. - "_s));
    }

    // The third day with both units: the whole text, to the letter, and its narrower forms.
    void finDeDiaCompleto()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // The main unit's time is 3:00 + 2:00 = 5:00. With the 4:30 given to s11 below, the day
        // adds up to 9:30.
        p.linea(u"s9"_s)->resto.insert(u"tiempoRodaje"_s, u"3:00"_s);
        p.linea(u"s10"_s)->resto.insert(u"tiempoRodaje"_s, u"2:00"_s);
        // The pointer leads into the production's own lines, so these inserts move scene s11
        // itself to the third day and to the second unit.
        Renglon *once = p.linea(u"s11"_s);
        once->resto.insert(u"fechaRodaje"_s, u"2024-02-07"_s);
        once->resto.insert(u"ordenCalendario"_s, 3);
        once->resto.insert(u"unidad"_s, u"u_2"_s);
        once->resto.insert(u"tiempoRodaje"_s, u"4:30"_s);
        // The second unit has the 18 eighths of s11, which read as 2 2/8 pages. The main unit's 3
        // pages are 24 eighths, 16 of them from s10. Together they are 42 eighths, that is 5 pages
        // and 2 eighths.
        for (FilaEscena &f : p.filas) {
            if (f.id == u"s10")
                f.octavos = 16;
            else if (f.id == u"s11")
                f.octavos = 18;
        }
        const CalendarioRodaje cal = calendario(p);
        const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
        const QString fecha = ReportesDatos::fechaLarga(u"2024-02-07"_s);
        QCOMPARE(SC::finDeDia(u"2024-02-07"_s, cal, unidades, QString()),
                 u"Fin del Día 3 de rodaje. - "_s + fecha
                     + u" - 5 2/8 Págs - Tiempo estimado: 9:30"
                       u" (1U: 3 Págs, 5:00 · 2U: 2 2/8 Págs, 4:30)"_s);
        // With one unit chosen, the totals themselves are that unit's, and the day keeps its
        // number 3.
        QCOMPARE(SC::finDeDia(u"2024-02-07"_s, cal, unidades, u"u_2"_s),
                 u"Fin del Día 3 de rodaje. - "_s + fecha
                     + u" - 2 2/8 Págs - Tiempo estimado: 4:30"_s);
        // One unit configured: no breakdown either.
        QJsonObject unaUnidad = p.configuracion;
        // Units are removed from a copy, and the same calendar is used again. The list of units
        // passed in is what decides whether there is a breakdown.
        unaUnidad.remove(u"unidades"_s);
        QVERIFY(!SC::finDeDia(u"2024-02-07"_s, cal, Desglose::unidades(unaUnidad), QString())
                     .contains(u'('));
    }

    // A date whose strips are all of another unit lists nothing, its banners included; a date
    // of banners alone never shows.
    void fechasSinStripsNoSeListan()
    {
        const ProduccionPrueba p = ProduccionPrueba::pequena();
        const CalendarioRodaje cal = calendario(p);
        const QList<QJsonObject> unidades = Desglose::unidades(p.configuracion);
        // The null string stands for all units, so the banners-only date is checked with and
        // without a filter.
        for (const QString &unidad : {QString(), u"u_1"_s, u"u_2"_s}) {
            const QStringList lista = ids(SC::filasDe(cal, unidades, unidad));
            QVERIFY(!lista.contains(u"b3"_s));
            QVERIFY(!lista.contains(u"fin-2024-02-08"_s));
        }
        // Banner b1 belongs to a day whose scenes are all of the main unit. It goes away with that
        // day under u_2 and is back under u_1.
        const QStringList segunda = ids(SC::filasDe(cal, unidades, u"u_2"_s));
        QVERIFY(!segunda.contains(u"b1"_s));
        QVERIFY(!segunda.contains(u"fin-2024-02-05"_s));
        QVERIFY(ids(SC::filasDe(cal, unidades, u"u_1"_s)).contains(u"b1"_s));
    }

    // A duplicate's number is found by its lower-case form.
    void buscarUnDuplicado()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        QJsonArray duplicados = p.configuracion.value(u"calendario_duplicados"_s).toArray();
        duplicados.append(QJsonObject {{"id", "d12"},
                                       {"escenaId", "s12"},
                                       {"sufijo", "A"},
                                       {"fecha", "2024-02-07"},
                                       {"orden", 5}});
        // The array read from the configuration is a copy, so the longer one has to be put back
        // before the calendar is built.
        p.configuracion.insert(u"calendario_duplicados"_s, duplicados);
        const CalendarioRodaje cal = calendario(p);
        const QList<SC::Fila> filas
            = SC::filasDe(cal, Desglose::unidades(p.configuracion), QString());
        // The query 12a finds the number 12A. The id returned is the duplicate's own, d12, and not
        // that of scene s12, which it repeats.
        QCOMPARE(SC::buscar(u"12a"_s, filas, cal, fuentes(p)), QStringList {u"d12"_s});
        for (const SC::Fila &f : filas) {
            if (f.id() == u"d12")
                QCOMPARE(SC::strip(*f.item, fuentes(p))->fila.numero, u"• 12A"_s);
        }
    }

    void idsSoltados_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("uno") << u"s3"_s << QStringList {u"s3"_s};
        QTest::newRow("comas y saltos")
            << u"s3, s4\ns5\r\nb1"_s << QStringList {u"s3"_s, u"s4"_s, u"s5"_s, u"b1"_s};
        QTest::newRow("desconocido fuera") << u"b1,zz"_s << QStringList {u"b1"_s};
        QTest::newRow("el destino fuera") << u"s9,s3"_s << QStringList {u"s3"_s};
        QTest::newRow("repetido una vez") << u"s3,s3"_s << QStringList {u"s3"_s};
        // Separators alone give an empty list, not a list with empty ids in it.
        QTest::newRow("nada") << u",\n"_s << QStringList {};
    }
    void idsSoltados()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, ids);
        // The target s9 is a known item, so when it is missing from the result it was left out for
        // being the target and not for being unknown.
        const QSet<QString> items {u"s3"_s, u"s4"_s, u"s5"_s, u"s9"_s, u"b1"_s};
        QCOMPARE(SC::idsSoltados(texto, items, u"s9"_s), ids);
    }

    void buscar_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("hallados");
        QTest::newRow("mayúsculas") << u"CASA"_s << QStringList {u"s3"_s, u"s4"_s, u"s5"_s};
        QTest::newRow("minúsculas") << u"casa"_s << QStringList {u"s3"_s, u"s4"_s, u"s5"_s};
        // Only upper and lower case are levelled. The headings say DÍA, whose lower case keeps the
        // accent, so the plain dia finds nothing.
        QTest::newRow("acentos cuentan") << u"dia"_s << QStringList {};
        // Blanks and tabs around the query are cut before comparing, and the number 7B is matched
        // in lower case.
        QTest::newRow("duplicado") << u" 7b\t"_s << QStringList {u"d7"_s};
        // The interior or exterior prefix is not part of what is searched; otherwise this query
        // would list nearly all the scenes.
        QTest::newRow("prefijo no") << u"INT"_s << QStringList {};
        QTest::newRow("banner") << u"comida"_s << QStringList {u"b1"_s};
        QTest::newRow("resumen") << u"despierta"_s << QStringList {u"s3"_s};
        // A query that is empty once trimmed finds nothing. Every text contains the empty string,
        // so this case needs its own answer.
        QTest::newRow("solo espacios") << u"   "_s << QStringList {};
    }
    void buscar()
    {
        QFETCH(QString, consulta);
        QFETCH(QStringList, hallados);
        const ProduccionPrueba p = ProduccionPrueba::pequena();
        const CalendarioRodaje cal = calendario(p);
        const QList<SC::Fila> filas
            = SC::filasDe(cal, Desglose::unidades(p.configuracion), QString());
        QCOMPARE(SC::buscar(consulta, filas, cal, fuentes(p)), hallados);
    }
};

REGISTRAR_PRUEBA(tst_StripboardCalendario)
#include "tst_StripboardCalendario.moc"
