/*
 * Tests the chart that shows on which days of a shoot each cast member, element, set or unit is
 * needed: its day columns, its coded cells and totals, and the marks set by hand. Tests of rows
 * take a fresh production from ProduccionDood::marzo(), alter its strips, catalogue or
 * configuration, and then build the calendar from which DayOutOfDays derives columns and rows.
 * Cells and columns run in parallel, so index 4 is 03/07 in both. The application settings are
 * shared by the tests: initTestCase moves them to a temporary folder and sets Spanish, and the
 * test that changes the language puts it back.
 */
#include "ProduccionDood.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/DayOutOfDays.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The calendar is built from the strips and configuration as they stand at the call, so a test
// makes its changes to p first.
CalendarioRodaje calendario(const ProduccionDood &p)
{
    return CalendarioRodaje(p.renglones, p.configuracion, {});
}

// Codes in column order, with an empty string for a cell that shows nothing, so a code on the
// wrong day fails the comparison just as a wrong code does.
QStringList codigos(const DayOutOfDays::Fila &fila)
{
    QStringList lista;
    for (const DayOutOfDays::Celda &celda : fila.celdas)
        lista.append(celda.codigo);
    return lista;
}

// Needs the columns of the same calendar as the row, because the cell at i is named by the column
// at i. Ana's editable cells 1, 4 and 5 give 03/04, 03/07 and 03/08.
QStringList editables(const DayOutOfDays::Fila &fila, const QList<DayOutOfDays::Columna> &columnas)
{
    QStringList lista;
    for (qsizetype i = 0; i < fila.celdas.size(); ++i)
        if (fila.celdas.at(i).editable)
            lista.append(columnas.at(i).mesDia);
    return lista;
}

// Joins the visible number and the name, as in 10|Marta, so one comparison covers numbering, names
// and the order of the rows.
QStringList nombres(const QList<DayOutOfDays::Fila> &filas)
{
    QStringList lista;
    for (const DayOutOfDays::Fila &fila : filas)
        lista.append(fila.idVisible + u'|' + fila.nombre);
    return lista;
}

// The row of that id.
DayOutOfDays::Fila fila(const QList<DayOutOfDays::Fila> &filas, const QString &id)
{
    // Returns a copy. An id that is not there gives a row without cells, so a caller that reads a
    // cell by index relies on the row being present.
    for (const DayOutOfDays::Fila &f : filas)
        if (f.idInterno == id)
            return f;
    return {};
}

} // namespace

// The temporary folder is a member, so the settings file outlives the single tests and is deleted
// with the test object.
class tst_DayOutOfDaysTabla : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here leaves initTestCase before a setting is written, and Qt Test then skips
        // the test functions.
        QVERIFY(m_ajustes.isValid());
        // Format, path and names come before the first QSettings(), because its default
        // constructor picks the file from them. In another order the language would be written to
        // the settings of whoever runs the tests.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TavorlinePruebas"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_DayOutOfDaysTabla"));
        // Sets with equal days are sorted by this language, so fixing it keeps their order the
        // same on any machine.
        QSettings().setValue(QStringLiteral("AppleLanguages"), QStringList {QStringLiteral("es")});
    }

    void columnasCubrenCadaDiaYMarcanDescansos()
    {
        // The columns run without gaps from the first shooting date to the last: 8 days from 03/03
        // to 03/10, five of them numbered.
        const QList<DayOutOfDays::Columna> columnas
            = DayOutOfDays::columnas(calendario(ProduccionDood::marzo()));
        QStringList dias, numeros, descansos;
        for (const DayOutOfDays::Columna &c : columnas) {
            dias.append(c.mesDia);
            numeros.append(c.numeroDia ? QString::number(*c.numeroDia) : QStringLiteral("-"));
            // Having no number is not the same as being a rest day: 03/08 has no number and is
            // missing from the rest days, while 03/05 is in both groups.
            QCOMPARE(c.sinRodaje, !c.numeroDia.has_value());
            if (c.descanso)
                descansos.append(c.fecha);
        }
        QCOMPARE(
            dias,
            QStringList({"03/03", "03/04", "03/05", "03/06", "03/07", "03/08", "03/09", "03/10"}));
        QCOMPARE(numeros.join(u','), QStringLiteral("1,2,-,3,4,-,-,5"));
        QCOMPARE(descansos, QStringList({"2025-03-05", "2025-03-09"}));
    }

    void sinNadaAgendadoNoHayColumnasNiFilas()
    {
        ProduccionDood p = ProduccionDood::marzo();
        // With no dated strip there is no first or last day to span, so the columns are empty and
        // each category must give an empty list too, units included.
        for (Renglon &r : p.renglones)
            r.resto.remove("fechaRodaje");
        const CalendarioRodaje cal = calendario(p);
        QVERIFY(DayOutOfDays::columnas(cal).isEmpty());
        for (const DayOutOfDays::Categoria &categoria : DayOutOfDays::categorias())
            QVERIFY(DayOutOfDays::filas(QString::fromUtf8(categoria.etiqueta), cal, p.catalogo,
                                        std::nullopt)
                        .isEmpty());
    }

    void repartoConCodigosTotalesYCeldasEditables()
    {
        const ProduccionDood p = ProduccionDood::marzo();
        const CalendarioRodaje cal = calendario(p);
        const auto columnas = DayOutOfDays::columnas(cal);
        const auto filas = DayOutOfDays::filas("Reparto", cal, p.catalogo, std::nullopt);
        // More work days go first: Marta, number 10, stands before Luis, number 2, because she
        // works three days and he works one. Ana and Marta tie at three, and the number decides.
        QCOMPARE(nombres(filas), QStringList({"1|Ana María", "10|Marta", "2|Luis"}));

        const DayOutOfDays::Fila ana = filas.at(0);
        // S and F go around the W of the first and last work day, 03/03 and 03/10, and 03/06
        // between them is a plain W. The hold on 03/04 and the travel on 03/08 fill days without
        // work.
        QCOMPARE(codigos(ana), QStringList({"SW", "H", "", "W", "", "TR", "", "WF"}));
        QCOMPARE(ana.diasTrabajo, 3);
        QCOMPARE(ana.hold, 1);
        QCOMPARE(ana.viaje, 1);
        QCOMPARE(ana.festivos, 1);
        // 3 work days, 1 hold, 1 travel day and 1 holiday. The holiday counts although no cell
        // shows a code for it.
        QCOMPARE(ana.total(), 6);
        QCOMPARE(ana.inicio, QStringLiteral("03/03"));
        QCOMPARE(ana.fin, QStringLiteral("03/10"));
        // Work days are closed to marks, and so are the rest days 03/05 and 03/09. 03/04 and 03/08
        // already carry a mark and stay editable, so that it can be changed or taken off.
        QCOMPARE(editables(ana, columnas), QStringList({"03/04", "03/07", "03/08"}));

        // A hold after the last day shows and counts but takes no new mark; one on the work day
        // is ignored.
        const DayOutOfDays::Fila luis = fila(filas, "c2");
        QCOMPARE(codigos(luis), QStringList({"", "", "", "", "SWF", "", "", "H"}));
        // Start and end follow the work days alone, so the hold on 03/10 does not stretch them.
        QCOMPARE(luis.inicio, QStringLiteral("03/07"));
        QCOMPARE(luis.fin, QStringLiteral("03/07"));
        QCOMPARE(luis.hold, 1);
        QCOMPARE(luis.festivos, 0);
        QCOMPARE(luis.total(), 2);
        QVERIFY(!luis.celdas.last().editable);
        // Days before his first work day accept marks, except the rest day 03/05. 03/08 is open
        // for Ana but not for Luis, whose last work day is 03/07.
        QCOMPARE(editables(luis, columnas), QStringList({"03/03", "03/04", "03/06"}));
    }

    void cadaMarcaMuestraSuCodigo_data()
    {
        // The stored key, the code its cell shows, and what it adds to the holds and travel days.
        // P, R and FT show a code but add to neither; an unknown key shows nothing and adds
        // nothing.
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("hold");
        QTest::addColumn<int>("viaje");
        QTest::newRow("hold") << "reten"
                              << "H" << 1 << 0;
        QTest::newRow("viaje") << "viaje_dood"
                               << "TR" << 0 << 1;
        QTest::newRow("pickup") << "pickup"
                                << "P" << 0 << 0;
        QTest::newRow("ensayo") << "ensayo_dood"
                                << "R" << 0 << 0;
        QTest::newRow("prueba") << "prueba_vestuario_dood"
                                << "FT" << 0 << 0;
        QTest::newRow("desconocida") << "xx"
                                     << "" << 0 << 0;
    }
    void cadaMarcaMuestraSuCodigo()
    {
        QFETCH(QString, clave);
        QFETCH(QString, codigo);
        QFETCH(int, hold);
        QFETCH(int, viaje);
        ProduccionDood p = ProduccionDood::marzo();
        // conExtra starts from an empty object and insert replaces the whole key, so this is the
        // one mark left on the chart and no other can alter Marta's counts.
        p.configuracion.insert("day_out_of_days_extras",
                               DayOutOfDays::conExtra({}, "Reparto", "c10", "2025-03-07", clave));
        const auto marta
            = fila(DayOutOfDays::filas("Reparto", calendario(p), p.catalogo, {}), "c10");
        QCOMPARE(marta.celdas.at(4).codigo, codigo);
        QCOMPARE(marta.hold, hold);
        QCOMPARE(marta.viaje, viaje);
        // Her 3 work days and 1 more that is neither hold nor travel, since those two are compared
        // just above. A hold therefore gives 5 and a pickup stays at 4.
        QCOMPARE(marta.total(), 3 + 1 + hold + viaje);
    }

    void codigosPropios_data()
    {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QStringList>("ana");
        QTest::addColumn<QString>("luis");
        // The abbreviation is the core that S and F are put around, so X gives SX, X and XF, and
        // SXF for a single day. An empty one falls back to W instead of leaving a bare S or F.
        QTest::newRow("X") << "X" << QStringList({"SX", "X", "XF"}) << "SXF";
        QTest::newRow("vacío") << "" << QStringList({"SW", "W", "WF"}) << "SWF";
    }
    void codigosPropios()
    {
        QFETCH(QString, trabajo);
        QFETCH(QStringList, ana);
        QFETCH(QString, luis);
        ProduccionDood p = ProduccionDood::marzo();
        p.configuracion.insert("day_out_of_days_abreviaturas", QJsonObject {{"trabajo", trabajo}});
        const auto filas = DayOutOfDays::filas("Reparto", calendario(p), p.catalogo, {});
        const auto celdas = fila(filas, "c1").celdas;
        // Cells 0, 3 and 7 are Ana's first, middle and last work days; Luis has his single day at
        // 4.
        QCOMPARE(QStringList({celdas.at(0).codigo, celdas.at(3).codigo, celdas.at(7).codigo}), ana);
        QCOMPARE(fila(filas, "c2").celdas.at(4).codigo, luis);
    }

    void setsSeUnenPorNombreYSeOrdenanPorDias()
    {
        ProduccionDood p = ProduccionDood::marzo();
        // One more day at the street puts it level with the house, so the name decides.
        p.renglones[4].tramos = {Tramo {QStringLiteral("EXT. CALLE - NOCHE"), {}}};
        const auto filas = DayOutOfDays::filas("Set", calendario(p), p.catalogo, {});
        // The number shown is the place after sorting, since sets have none of their own. The
        // internal id is built from the name, which is how two days at CASA end up in one row.
        QCOMPARE(nombres(filas), QStringList({"1|CALLE", "2|CASA", "3|PUERTO"}));
        QCOMPARE(filas.at(1).idInterno, QStringLiteral("set:CASA"));
        QCOMPARE(codigos(filas.at(1)), QStringList({"SW", "WF", "", "", "", "", "", ""}));
        // Set rows take no marks by hand, so even their blank cells must stay closed.
        for (const auto &f : filas)
            for (const auto &celda : f.celdas)
                QVERIFY(!celda.editable);
    }

    // Sets with as many days are compared as the application's language orders words: Spanish
    // puts Ñ after N, English reads it as an N.
    void setsIgualadosSeOrdenanEnLaLenguaDeLaAplicacion_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<QStringList>("orden");
        QTest::newRow("es") << "es" << QStringList({"1|NUBE", "2|ÑANDÚ"});
        QTest::newRow("en") << "en" << QStringList({"1|ÑANDÚ", "2|NUBE"});
    }
    void setsIgualadosSeOrdenanEnLaLenguaDeLaAplicacion()
    {
        QFETCH(QString, lengua);
        // Has to be written before filas runs, because the sorting depends on it.
        QSettings().setValue(QStringLiteral("AppleLanguages"), QStringList {lengua});
        ProduccionDood p = ProduccionDood::marzo();
        // Two strips with one set each leave both sets at one day, so the language alone decides
        // the order.
        p.renglones = p.renglones.mid(0, 2);
        p.renglones[0].tramos = {Tramo {QStringLiteral("EXT. NUBE - DÍA"), {}}};
        p.renglones[1].tramos = {Tramo {QStringLiteral("EXT. ÑANDÚ - DÍA"), {}}};
        const auto filas = DayOutOfDays::filas("Set", calendario(p), p.catalogo, {});
        // Put back before the comparison: QTEST leaves the function when it fails, and the tests
        // that follow would then run in the wrong language.
        QSettings().setValue(QStringLiteral("AppleLanguages"), QStringList {QStringLiteral("es")});
        QTEST(nombres(filas), "orden");
    }

    // Equal days are ordered by the cast number; one that is not plain digits counts as 0.
    void igualesEnDiasPorNumeroDePersonaje_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("antes");
        // The other side of the comparison is 5. A leading plus does not stop +6 from being read
        // as a number above it, while a space before or after the 7 does, so both of those go
        // first.
        QTest::newRow("menor") << "4" << true;
        QTest::newRow("mayor") << "6" << false;
        QTest::newRow("con signo") << "+6" << false;
        QTest::newRow("negativo") << "-3" << true;
        QTest::newRow("blanco delante") << " 7" << true;
        QTest::newRow("blanco detrás") << "7 " << true;
        QTest::newRow("letras") << "siete" << true;
        QTest::newRow("demasiado grande") << "99999999999999999999" << true;
    }
    void igualesEnDiasPorNumeroDePersonaje()
    {
        QFETCH(QString, numero);
        QFETCH(bool, antes);
        ProduccionDood p = ProduccionDood::marzo();
        // c1 gets 5 and c10 the number under test. Both work three days, so the number alone
        // orders them, and Luis with one day stays last.
        p.catalogo[0].insert("personajeId", "5");
        p.catalogo[1].insert("personajeId", numero);
        const auto filas = DayOutOfDays::filas("Reparto", calendario(p), p.catalogo, {});
        QCOMPARE(filas.size(), 3);
        QCOMPARE(filas.at(0).idInterno, antes ? QStringLiteral("c10") : QStringLiteral("c1"));
        QCOMPARE(filas.at(1).idInterno, antes ? QStringLiteral("c1") : QStringLiteral("c10"));
    }

    void elementosSinNumeroMuestranSuPosicion()
    {
        const ProduccionDood p = ProduccionDood::marzo();
        const auto props = DayOutOfDays::filas("Props", calendario(p), p.catalogo, {});
        // The place shown is not the place among the visible rows: the second row is 3, and 2 is
        // left out rather than closed up.
        QCOMPARE(nombres(props), QStringList({"1|Revólver", "3|Linterna"}));
    }

    void gruposDeVariasCategoriasYCamposDeReferencia()
    {
        const ProduccionDood p = ProduccionDood::marzo();
        const CalendarioRodaje cal = calendario(p);
        QCOMPARE(nombres(DayOutOfDays::filas("Extras y Bits", cal, p.catalogo, {})),
                 QStringList({"1|Caída"}));
        QCOMPARE(nombres(DayOutOfDays::filas("Personal adicional", cal, p.catalogo, {})),
                 QStringList({"1|Médico"}));
        QVERIFY(DayOutOfDays::filas("Animales", cal, p.catalogo, {}).isEmpty());
        QVERIFY(DayOutOfDays::filas("Otra cosa", cal, p.catalogo, {}).isEmpty());
    }

    void unaUnidadCuentaSoloSusStrips()
    {
        const ProduccionDood p = ProduccionDood::marzo();
        const CalendarioRodaje cal = calendario(p);
        // Limited to u_2 the cast shrinks to Luis. The units group below gets the same limit and
        // still lists both units, with the abbreviation as the visible number.
        QCOMPARE(nombres(DayOutOfDays::filas("Reparto", cal, p.catalogo, QStringLiteral("u_2"))),
                 QStringList({"2|Luis"}));
        const auto unidades
            = DayOutOfDays::filas("Unidades", cal, p.catalogo, QStringLiteral("u_2"));
        QCOMPARE(nombres(unidades), QStringList({"1U|1ª unidad", "2U|2ª unidad"}));
        QCOMPARE(unidades.at(1).idInterno, QStringLiteral("unidad:u_2"));
        for (const auto &unidad : unidades)
            for (const auto &celda : unidad.celdas)
                QVERIFY(!celda.editable);
    }

    void marcasDeOtraFormaNoCuentan()
    {
        ProduccionDood p = ProduccionDood::marzo();
        p.configuracion.insert(
            "day_out_of_days_extras",
            QJsonObject {{"Reparto",
                          QJsonObject {{"c1", QJsonObject {{"2025-03-04", "reten"}}}, {"c2", 5}}}});
        const auto ana = fila(DayOutOfDays::filas("Reparto", calendario(p), p.catalogo, {}), "c1");
        QCOMPARE(ana.celdas.at(1).codigo, QString());
        QCOMPARE(ana.hold, 0);
    }

    // What cannot be read is left out, never a failure: the rest of the chart stays as it was.
    void loIlegibleSeSalta_data()
    {
        // The last part of each expected row is its number of work days, so a strip or breakdown
        // that is skipped shows up as a lower count even when the row itself stays.
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<QStringList>("filas");
        const QStringList reparto {"1|Ana María|3", "10|Marta|3", "2|Luis|1"};
        QTest::newRow("fecha que no es texto") << "fecha numérica"
                                               << "Reparto" << 8 << reparto;
        // The last date is no date, so there is no range of days to show.
        QTest::newRow("fecha ilegible") << "fecha ilegible"
                                        << "Reparto" << 0 << QStringList();
        QTest::newRow("item sin id de texto")
            << "id numérico"
            << "Reparto" << 8 << QStringList({"10|Marta|3", "2|Luis|1"});
        QTest::newRow("item sin categoría")
            << "sin categoría"
            << "Reparto" << 8 << QStringList({"1|Ana María|3", "2|Luis|1"});
        QTest::newRow("desglose que no es lista")
            << "desglose ilegible"
            << "Reparto" << 8 << QStringList({"1|Ana María|2", "10|Marta|2", "2|Luis|1"});
        QTest::newRow("catalogoId numérico") << "catalogoId numérico"
                                             << "Reparto" << 8 << reparto;
        QTest::newRow("unidad sin id de texto")
            << "unidad ilegible"
            << "Unidades" << 8 << QStringList({"1U|1ª unidad|4", "2U|2ª unidad|1"});
        // Without a readable list the script has its one main unit, which every strip falls to.
        QTest::newRow("unidades que no son lista")
            << "unidades ilegibles"
            << "Unidades" << 8 << QStringList({"1U|1ª unidad|5"});
        QTest::newRow("días especiales ilegibles") << "especiales ilegibles"
                                                   << "Reparto" << 8 << reparto;
    }
    void loIlegibleSeSalta()
    {
        QFETCH(QString, cambio);
        QFETCH(QString, grupo);
        ProduccionDood p = ProduccionDood::marzo();
        // These texts must match the data rows exactly. One that meets no branch leaves the
        // production as it was, and a row that expects the unchanged chart would then pass without
        // testing anything.
        if (cambio == u"fecha numérica") {
            // A copy of the first strip under its own id, with a number as its date. Were it read
            // as 2025-03-11 the chart would grow to 9 columns, so 8 shows that it was skipped.
            p.renglones.append(p.renglones.first());
            p.renglones.last().id = "s9";
            p.renglones.last().resto.insert("fechaRodaje", 20250311);
        } else if (cambio == u"fecha ilegible") {
            p.renglones[4].resto.insert("fechaRodaje", "pronto");
        } else if (cambio == u"id numérico") {
            // A numeric id is not turned into text, so Ana's breakdown entries find no element and
            // her row disappears.
            p.catalogo[0].insert("id", 1);
        } else if (cambio == u"sin categoría") {
            p.catalogo[1].remove("categoria");
        } else if (cambio == u"desglose ilegible") {
            // Both cast members of the first day lose it to the unreadable breakdown.
            p.renglones[0].resto.insert("elementosDesglose", "c1");
        } else if (cambio == u"catalogoId numérico") {
            QJsonArray elementos = p.renglones[0].resto.value("elementosDesglose").toArray();
            elementos.append(QJsonObject {{"categoria", "Reparto"}, {"catalogoId", 9}});
            p.renglones[0].resto.insert("elementosDesglose", elementos);
        } else if (cambio == u"unidad ilegible") {
            QJsonArray unidades = p.configuracion.value("unidades").toArray();
            // The unit with a numeric id is dropped alone; the two readable ones keep their 4 and
            // 1 days.
            unidades.append(QJsonObject {{"id", 3}, {"nombre", "3ª"}, {"abreviatura", "3U"}});
            p.configuracion.insert("unidades", unidades);
        } else if (cambio == u"unidades ilegibles") {
            p.configuracion.insert("unidades", "u_1");
        } else if (cambio == u"especiales ilegibles") {
            p.configuracion.insert("calendario_dias_especiales", QJsonArray {"2025-03-05"});
        }
        const CalendarioRodaje cal = calendario(p);
        // Cast because the data column was declared as int and QTEST compares values of one type.
        QTEST(int(DayOutOfDays::columnas(cal).size()), "columnas");
        QStringList filas;
        for (const DayOutOfDays::Fila &fila : DayOutOfDays::filas(grupo, cal, p.catalogo, {}))
            filas.append(fila.idVisible + u'|' + fila.nombre + u'|'
                         + QString::number(fila.diasTrabajo));
        QTEST(filas, "filas");
    }

    void conExtraAnidaYQuitaNiveles()
    {
        const QJsonObject puesta
            = DayOutOfDays::conExtra({}, "Reparto", "c1", "2025-03-04", QStringLiteral("pickup"));
        QCOMPARE(puesta,
                 (QJsonObject {
                     {"Reparto", QJsonObject {{"c1", QJsonObject {{"2025-03-04", "pickup"}}}}}}));
        const QJsonObject conOtra {
            {"Props", QJsonObject {{"p0", QJsonObject {{"2025-03-05", "reten"}}}}},
            {"Reparto", puesta.value("Reparto")}};
        // Without a key the mark is taken off, and levels left empty go with it: c1 had one date
        // and Reparto one element, so the whole group goes while Props stays.
        QCOMPARE(DayOutOfDays::conExtra(conOtra, "Reparto", "c1", "2025-03-04", std::nullopt),
                 (QJsonObject {{"Props", conOtra.value("Props")}}));
        QCOMPARE(DayOutOfDays::conExtra(puesta, "Reparto", "c1", "2025-03-04", std::nullopt),
                 QJsonObject());
        // A group of another shape is replaced by the first mark.
        QCOMPARE(DayOutOfDays::conExtra({{"Reparto", 3}}, "Reparto", "c1", "2025-03-04",
                                        QStringLiteral("pickup")),
                 puesta);
    }

    void tablasEnSuOrden()
    {
        QCOMPARE(DayOutOfDays::categorias().size(), 20);
        QCOMPARE(QString::fromUtf8(DayOutOfDays::categorias().first().etiqueta),
                 QStringLiteral("Reparto"));
        QCOMPARE(QString::fromUtf8(DayOutOfDays::categorias().last().etiqueta),
                 QStringLiteral("Unidades"));
        // Compared as a list, so the order of the marks is checked as well as their keys.
        QStringList claves;
        for (const auto &extra : DayOutOfDays::extrasManuales())
            claves.append(extra.clave);
        QCOMPARE(
            claves,
            QStringList({"reten", "viaje_dood", "pickup", "ensayo_dood", "prueba_vestuario_dood"}));
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated .moc has to be included at the end;
// without it the class has no meta-object and does not link.
REGISTRAR_PRUEBA_SIN_GUI(tst_DayOutOfDaysTabla)
#include "tst_DayOutOfDaysTabla.moc"
