/*
 * Checks the tabular side of the reports: Reportes::tabla, which gives columns and rows for a
 * report, and Reportes::valoresPosicionales, which gives some reports a list of named values in
 * step with those rows. Each test edits the small production, builds ReportesDatos with datosDe
 * and compares cells by row and column index. The same fact may be written differently in the two
 * results, for example as an empty cell in one and a dash in the other, and several tests pin that
 * down. Reportes::extrasPorDia and Reportes::diasCalendario are also tested directly.
 */
#include "reportes/ReporteTablas.h"

#include "ProduccionPrueba.h"

#include "produccion/ReportesDatos.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

// Makes the enumeration known to Qt's meta-type system, which addColumn<Reporte> and QFETCH use to
// carry it from the data rows to the test. It has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reporte)

namespace {

// Reads p as it is at this moment. A test that changes the configuration later, such as the one
// that removes the units, calls this again.
ReportesDatos datosDe(const ProduccionPrueba &p)
{
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, {}), p.filas, p.catalogo,
                         p.colores, p.titulo);
}

QStringList titulos(const PdfReporte::Tabla &tabla)
{
    QStringList lista;
    for (const PdfReporte::Columna &columna : tabla.columnas)
        lista.append(columna.titulo);
    return lista;
}

// A row too short for the index gives an empty string, so a missing cell and an empty one look
// alike here. Tests that care about the difference check the number of cells too.
QStringList columna(const PdfReporte::Tabla &tabla, qsizetype indice)
{
    QStringList lista;
    for (const PdfReporte::Fila &fila : tabla.filas)
        lista.append(fila.celdas.value(indice));
    return lista;
}

// The reference leads into p.filas, so writing through it edits the production. A wrong id stops
// the run at once through qFatal instead of letting a test go on with unchanged data.
FilaEscena &filaDe(ProduccionPrueba &p, const QString &id)
{
    for (FilaEscena &fila : p.filas) {
        if (fila.id == id)
            return fila;
    }
    qFatal("no hay fila %s", qPrintable(id));
}

// The same production with nothing on a shooting day.
ProduccionPrueba sinAgenda()
{
    ProduccionPrueba p = ProduccionPrueba::pequena();
    for (Renglon &linea : p.renglones)
        linea.resto.remove(u"fechaRodaje");
    p.configuracion.remove(u"calendario_duplicados");
    // Banners carry dates of their own, and diasCalendario takes them into account, so they have
    // to go too. The production's start date stays in the configuration.
    p.configuracion.remove(u"calendario_banners");
    return p;
}

// The category is fixed to Extras. Without a catalogoId the key is not written, and the element
// counts by its own text.
QJsonObject elementoExtras(const QString &catalogoId, const QString &texto)
{
    QJsonObject e;
    e.insert(u"id"_s, QString(u"el-"_s + texto));
    e.insert(u"categoria"_s, u"Extras"_s);
    e.insert(u"texto"_s, texto);
    if (!catalogoId.isEmpty())
        e.insert(u"catalogoId"_s, catalogoId);
    return e;
}

} // namespace

class tst_ReporteTablas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elStripboardTieneUnidadSoloConDosOMas()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        const PdfReporte::Tabla dos = *Reportes::tabla(Reporte::stripboard, datosDe(p));
        // Ten columns of the report plus the unit, which is added at the end so that the other
        // indices stay the same in both cases.
        QCOMPARE(dos.columnas.size(), 11);
        QCOMPARE(dos.columnas.last().titulo, u"Unidad"_s);
        QCOMPARE(dos.tamano, 8.5);
        const QStringList unidades = columna(dos, 10);
        QVERIFY(unidades.contains(u"2ª unidad"_s));
        QCOMPARE(unidades.first(), u"1ª unidad"_s);
        // Scene 8 must be the first row marked with the second unit; the rows before it belong to
        // the first. Comparing the two indices avoids fixing the row number.
        QCOMPARE(columna(dos, 1).indexOf(u"8"_s), unidades.indexOf(u"2ª unidad"_s));

        p.configuracion.remove(u"unidades");
        const PdfReporte::Tabla una = *Reportes::tabla(Reporte::stripboard, datosDe(p));
        QCOMPARE(titulos(una),
                 (QStringList {u"Fecha"_s, u"Escena"_s, u"INT/EXT"_s, u"Locación"_s, u"Tiempo"_s,
                               u"Página"_s, u"Octavos"_s, u"Resumen"_s, u"Tiempo de rodaje"_s,
                               u"Cast"_s}));
        QCOMPARE(una.columnas.at(5).alineacion, Qt::AlignRight);
        QCOMPARE(una.columnas.at(7).ancho, 3.0);
        // The cell has to go together with the column; a row that kept eleven cells would no
        // longer match the headings.
        for (const PdfReporte::Fila &fila : una.filas)
            QCOMPARE(fila.celdas.size(), 10);
    }

    void lasFilasSiguenElOrdenDeRodaje()
    {
        const PdfReporte::Tabla tabla
            = *Reportes::tabla(Reporte::stripboard, datosDe(ProduccionPrueba::pequena()));
        // Unlike the stripboard's blocks, this table has rows for strips alone: no banners, no day
        // ends and no dot after 7B. The group is a single row, at index 4.
        QCOMPARE(columna(tabla, 1),
                 (QStringList {u"3"_s, u"4"_s, u"5"_s, u"7"_s, u"12 · 14"_s, u"7B"_s, u"8"_s,
                               u"9"_s, u"10"_s}));
        QCOMPARE(columna(tabla, 0).first(), u"2024-02-05"_s);
        // The group shows its first scene's length; the summary and time are the members'.
        const PdfReporte::Fila &grupo = tabla.filas.at(4);
        QCOMPARE(grupo.celdas.at(6), u"3/8"_s);
        QCOMPARE(grupo.celdas.at(8), u"2:05"_s);
    }

    void elRepartoDelStripboardEnNombrePropio()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        for (QJsonObject &entrada : p.catalogo) {
            if (entrada.value(u"id").toString() == u"c5")
                entrada.insert(u"nombre", u"ANA"_s);
            // c3 has id 2 and c5 has id 1. Names in capitals are written here to check that the
            // cell shows them as Ana and Luis.
            if (entrada.value(u"id").toString() == u"c3")
                entrada.insert(u"nombre", u"LUIS"_s);
        }
        // The elements are stored with Luis first, but the cell must read "1. Ana, 2. Luis": order
        // comes from the cast id, not from the array.
        p.linea(u"s4"_s)->resto.insert(u"elementosDesglose",
                                       QJsonArray {QJsonObject {{"id", "e1"},
                                                                {"categoria", "Reparto"},
                                                                {"catalogoId", "c3"},
                                                                {"texto", "LUIS"}},
                                                   QJsonObject {{"id", "e2"},
                                                                {"categoria", "Reparto"},
                                                                {"catalogoId", "c5"},
                                                                {"texto", "ANA"}}});
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::stripboard, datosDe(p));
        QCOMPARE(tabla.filas.at(1).celdas.at(9), u"1. Ana, 2. Luis"_s);
        // Scene 3 was not edited. Its ids are ordered as numbers, with 3 ahead of 10; as text,
        // "10" would come first.
        QCOMPARE(tabla.filas.at(0).celdas.at(9), u"3. Ana María, 10. Bruno"_s);
    }

    void elCronogramaLimpiaPrefijosYOctavos()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // Dots at the end of the prefix are dropped, however many there are, while those inside
        // stay: "EXT.." gives "EXT" and "INT./EXT." gives "INT./EXT".
        filaDe(p, u"s3"_s).prefijo = u"EXT.."_s;
        filaDe(p, u"s4"_s).prefijo = u"INT./EXT."_s;
        // Zero eighths and a missing time of day are both left blank in this report, in the cells
        // as well as in the named values, with no dash.
        filaDe(p, u"s9"_s).octavos = 0;
        filaDe(p, u"s9"_s).tiempo = QString();
        filaDe(p, u"s5"_s).locacion = u"CASA DE ANA"_s;
        const ReportesDatos datos = datosDe(p);
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::cronograma, datos);
        QCOMPARE(tabla.tamano, 9.5);
        QCOMPARE(columna(tabla, 1).mid(0, 2), (QStringList {u"EXT"_s, u"INT./EXT"_s}));
        // Row 2 is scene 5. Each word gets a capital, the short one included, so "CASA DE ANA"
        // becomes "Casa De Ana".
        QCOMPARE(tabla.filas.at(2).celdas.at(2), u"Casa De Ana"_s);
        QCOMPARE(tabla.filas.at(7).celdas.at(0), u"9"_s);
        QCOMPARE(tabla.filas.at(7).celdas.at(4), QString());

        const QList<DisenoReporte::Valores> valores
            = *Reportes::valoresPosicionales(Reporte::cronograma, datos);
        QCOMPARE(valores.size(), tabla.filas.size());
        QCOMPARE(valores.at(0).value(u"prefijo"_s).texto, u"EXT"_s);
        QCOMPARE(valores.at(4).value(u"numero"_s).texto, u"12 · 14"_s);
        // The group counts its members' eighths here.
        QCOMPARE(valores.at(4).value(u"octavosTexto"_s).texto, u"1"_s);
        QCOMPARE(valores.at(7).value(u"octavosTexto"_s).texto, QString());
        QCOMPARE(valores.at(7).value(u"tiempo"_s).texto, QString());
    }

    void elCalendarioCubreMesesEnteros()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        QJsonArray banners = p.configuracion.value(u"calendario_banners").toArray();
        // Order 3 puts the banner after the strips of that day, so it must close the day's text.
        banners.append(
            QJsonObject {{"id", "b9"}, {"texto", "Comida"}, {"fecha", "2024-02-07"}, {"orden", 3}});
        p.configuracion.insert(u"calendario_banners", banners);
        filaDe(p, u"s10"_s).numero = u"12"_s;
        filaDe(p, u"s10"_s).locacion = u"CASA"_s;
        filaDe(p, u"s10"_s).tiempo = u"NOCHE"_s;
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::calendario, datosDe(p));
        QCOMPARE(tabla.columnas.size(), 8);
        // The calendar has one row per day of the month, whether or not anything is shot, and
        // February 2024 has 29. Day n is therefore at row n - 1.
        QCOMPARE(tabla.filas.size(), 29);
        QCOMPARE(tabla.filas.first().celdas.mid(0, 2), (QStringList {u"2024-02"_s, u"01"_s}));
        const PdfReporte::Fila &dia7 = tabla.filas.at(6);
        QCOMPARE(dia7.celdas.at(2), u"3"_s);
        QVERIFY2(dia7.celdas.at(7).endsWith(u"| 12 — CASA (NOCHE) | Comida"_s),
                 qPrintable(dia7.celdas.at(7)));
        // Three separators make four entries on the 5th: scene 3, the banner, scene 4 and scene 5.
        QCOMPARE(tabla.filas.at(4).celdas.at(7).count(u" | "_s), 3);
        QCOMPARE(tabla.filas.at(4).celdas.at(5), u"1:00"_s);
    }

    void losDatosDelRepartoLlevanRayaYFechasVacias()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // A cast member whom no scene uses, with a telephone but no actor, to see what each report
        // does with the gaps.
        p.catalogo.append(QJsonObject {{"id", "c9"},
                                       {"categoria", "Reparto"},
                                       {"nombre", "LUIS"},
                                       {"personajeId", "7"},
                                       {"telefono", "600 100 200"}});
        const ReportesDatos datos = datosDe(p);
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::datosReparto, datos);
        QCOMPARE(tabla.tamano, 7.5);
        QCOMPARE(tabla.columnas.size(), 12);
        const qsizetype luis = columna(tabla, 1).indexOf(u"Luis"_s);
        // Checked before it is used as an index, since indexOf gives -1 when the name is not
        // found.
        QVERIFY(luis >= 0);
        const QStringList celdas = tabla.filas.at(luis).celdas;
        QCOMPARE(celdas.at(0), u"7"_s);
        QCOMPARE(celdas.at(2), u"—"_s);
        QCOMPARE(celdas.at(3), u"600 100 200"_s);
        // From index 8 on there are four cells of twelve, the ones drawn from scheduled scenes.
        // They stay empty, while the missing actor in cell 2 already shows a dash.
        QCOMPARE(celdas.mid(8), (QStringList {QString(), QString(), QString(), QString()}));

        const QList<DisenoReporte::Valores> valores
            = *Reportes::valoresPosicionales(Reporte::datosReparto, datos);
        QCOMPARE(valores.size(), tabla.filas.size());
        // The named values fill those same gaps with a dash, and the actor too. Data that exists,
        // such as the telephone, comes through unchanged.
        for (const char *clave : {"inicio", "fin", "totalDias", "totalOctavosTexto", "actor"})
            QCOMPARE(valores.at(luis).value(QString::fromLatin1(clave)).texto, u"—"_s);
        QCOMPARE(valores.at(luis).value(u"telefono"_s).texto, u"600 100 200"_s);

        // The cast list leaves out who has no scheduled scene.
        QVERIFY(!columna(*Reportes::tabla(Reporte::castList, datos), 1).contains(u"Luis"_s));
    }

    void laListaDeRepartoYSusValores()
    {
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::castList, datos);
        QCOMPARE(titulos(tabla).first(), u"ID"_s);
        const QList<DisenoReporte::Valores> valores
            = *Reportes::valoresPosicionales(Reporte::castList, datos);
        // Row i and value i describe the same person, so the sizes must match before the loop
        // compares them by index.
        QCOMPARE(valores.size(), tabla.filas.size());
        for (qsizetype i = 0; i < valores.size(); ++i) {
            QCOMPARE(valores.at(i).value(u"nombre"_s).texto, tabla.filas.at(i).celdas.at(1));
            QCOMPARE(valores.at(i).value(u"totalDias"_s).texto, tabla.filas.at(i).celdas.at(4));
            // The unit is part of the cell's text, and totalDias carries the same text with it.
            QVERIFY(tabla.filas.at(i).celdas.at(4).endsWith(u" días"_s));
            QVERIFY(tabla.filas.at(i).celdas.at(5).endsWith(u" pág"_s));
        }
    }

    void losExtrasDeCadaDia()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        for (QJsonObject &entrada : p.catalogo) {
            // The number at the start of the name sets how many people the element counts for: 12
            // here.
            if (entrada.value(u"id").toString() == u"x1")
                entrada.insert(u"nombre", u"12 figurantes"_s);
        }
        // Replaces the elements of scene 4. The cast element between the two extras must be
        // skipped, which leaves 12 + 1 = 13.
        p.linea(u"s4"_s)->resto.insert(
            u"elementosDesglose",
            QJsonArray {elementoExtras(u"x1"_s, u"figurantes"_s),
                        QJsonObject {{"id", "r"}, {"categoria", "Reparto"}, {"texto", "CARLA"}},
                        elementoExtras({}, u"policías"_s)});
        const ReportesDatos datos = datosDe(p);
        const QList<Reportes::DiaExtras> dias = Reportes::extrasPorDia(datos);
        QCOMPARE(dias.size(), 3);
        // The day number is optional, so it is compared with a filled optional and not with a bare
        // number.
        QCOMPARE(dias.at(0).numero, std::optional<qint64>(1));
        QCOMPARE(dias.at(0).escenas.size(), 1);
        QCOMPARE(dias.at(0).escenas.at(0).total, 13);
        // A day without extras stays in the list with no scenes, and further down it becomes a row
        // with a total of 0 and an empty detail.
        QCOMPARE(dias.at(1).escenas.size(), 0);

        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::extrasPorDia, datos);
        QCOMPARE(tabla.filas.size(), 3);
        // Each element shows its name and then its count. "12 figurantes x12" repeats the number
        // because the 12 is both part of the name and the count read from it.
        QCOMPARE(tabla.filas.at(0).celdas.at(3),
                 u"Esc. 4: 12 figurantes x12, Policías x1 (total 13)"_s);
        QCOMPARE(tabla.filas.at(0).celdas.at(2), u"13"_s);
        QCOMPARE(tabla.filas.at(1).celdas.mid(1), (QStringList {u"2"_s, u"0"_s, QString()}));
        QCOMPARE(tabla.filas.at(0).celdas.at(0), ReportesDatos::fechaLarga(u"2024-02-05"_s));
    }

    void lasHojasTienenSusColumnas()
    {
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        const PdfReporte::Tabla shooting = *Reportes::tabla(Reporte::hojasShooting, datos);
        QCOMPARE(shooting.columnas.size(), 29);
        QCOMPARE(shooting.columnas.at(7).titulo, u"Extras"_s);
        QCOMPARE(shooting.columnas.last().titulo, u"Seguridad"_s);
        for (const PdfReporte::Fila &fila : shooting.filas)
            QCOMPARE(fila.celdas.size(), 29);
        // The group strip needs its members' props.
        QCOMPARE(shooting.columnas.at(12).titulo, u"Props"_s);
        // Row 4 is the group. Its cell is filled from its member scenes, whereas scene 3 in row 0
        // has no props and leaves the cell empty.
        QVERIFY(!shooting.filas.at(4).celdas.at(12).isEmpty());
        QCOMPARE(shooting.filas.at(0).celdas.at(12), QString());

        const PdfReporte::Tabla desglose = *Reportes::tabla(Reporte::hojasBreakdown, datos);
        QCOMPARE(desglose.columnas.size(), 25);
        QCOMPARE(desglose.columnas.at(11).titulo, u"Reparto"_s);
        QStringList hojas;
        for (int n = 1; n <= desglose.filas.size(); ++n)
            hojas.append(QString::number(n));
        // The second column numbers the sheets from 1 without gaps, independently of the scene
        // numbers.
        QCOMPARE(columna(desglose, 1), hojas);
        // The vertical stripboard has no tabular form. It returns nullopt, which is different from
        // a table without rows.
        QCOMPARE(Reportes::tabla(Reporte::stripboardVertical, datos), std::nullopt);
    }

    void sinAgendaHayColumnasYNingunaFila_data()
    {
        QTest::addColumn<Reporte>("reporte");
        // Cast data and the calendar are not in this list because they do not depend on scheduled
        // scenes alone: the first still lists the whole cast, and the second goes by the start
        // date.
        for (Reporte reporte :
             {Reporte::stripboard, Reporte::hojasBreakdown, Reporte::hojasShooting,
              Reporte::castList, Reporte::extrasPorDia, Reporte::listaSets,
              Reporte::listaLocaciones, Reporte::propList, Reporte::cronograma})
            QTest::newRow(qPrintable(Reportes::rawValue(reporte))) << reporte;
    }

    void sinAgendaHayColumnasYNingunaFila()
    {
        QFETCH(Reporte, reporte);
        const ReportesDatos datos = datosDe(sinAgenda());
        const std::optional<PdfReporte::Tabla> tabla = Reportes::tabla(reporte, datos);
        // A report with nothing to show still returns a table with its headings. This check also
        // guards the dereferences that follow.
        QVERIFY(tabla);
        QVERIFY(!tabla->columnas.isEmpty());
        QCOMPARE(tabla->filas.size(), 0);
        const auto valores = Reportes::valoresPosicionales(reporte, datos);
        // Not every report in the list has named values; those that do must return an empty list
        // here.
        if (valores)
            QCOMPARE(valores->size(), 0);
    }

    void sinAgendaElRepartoSigueConSusIds()
    {
        const ReportesDatos datos = datosDe(sinAgenda());
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::datosReparto, datos);
        // Numeric ids come first, in order of value, so 10 follows 3, and the id that is not a
        // number goes last.
        QCOMPARE(columna(tabla, 0), (QStringList {u"1"_s, u"2"_s, u"3"_s, u"10"_s, u"x"_s}));
        QCOMPARE(Reportes::valoresPosicionales(Reporte::datosReparto, datos)->size(), 5);
        QCOMPARE(Reportes::extrasPorDia(datos).size(), 0);
    }

    void soloSeisReportesTienenValoresPosicionales()
    {
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        QList<Reporte> con;
        for (Reporte reporte : Reportes::todos()) {
            if (Reportes::valoresPosicionales(reporte, datos))
                con.append(reporte);
        }
        QCOMPARE(
            con,
            (QList<Reporte> {Reporte::castList, Reporte::datosReparto, Reporte::listaSets,
                             Reporte::listaLocaciones, Reporte::propList, Reporte::cronograma}));
        // With nothing scheduled the list is empty but still present, so having named values is a
        // property of the report and not of the data.
        QVERIFY(Reportes::valoresPosicionales(Reporte::castList, datosDe(sinAgenda()))->isEmpty());
    }

    void unaListaSinFechaLeibleLlevaRaya()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // The scene stays on the schedule with a date that cannot be read, so the set it belongs
        // to has no start to show.
        p.linea(u"s3"_s)->resto.insert(u"fechaRodaje", u"pronto"_s);
        const ReportesDatos datos = datosDe(p);
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::listaSets, datos);
        const QList<DisenoReporte::Valores> valores
            = *Reportes::valoresPosicionales(Reporte::listaSets, datos);
        QCOMPARE(valores.size(), tabla.filas.size());
        qsizetype sinInicio = -1;
        for (qsizetype i = 0; i < tabla.filas.size(); ++i) {
            // Column 1 holds the start. The row is searched for because the test does not fix
            // where such a set is sorted.
            if (tabla.filas.at(i).celdas.at(1).isEmpty())
                sinInicio = i;
        }
        QVERIFY(sinInicio >= 0);
        // The table leaves the cell empty, while the named value for the same row gives a dash.
        QCOMPARE(valores.at(sinInicio).value(u"inicio"_s).texto, u"—"_s);
        QCOMPARE(valores.at(sinInicio).value(u"nombre"_s).texto,
                 tabla.filas.at(sinInicio).celdas.at(0));
    }

    void losDiasDelCalendario_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("ultimo");
        // Whole months from the first to the last: 30 + 31 + 31 + 28 = 120 days.
        QTest::newRow("de noviembre a febrero")
            << u"2025-11-20"_s << u"2026-02-03"_s << 120 << u"2025-11-01"_s << u"2026-02-28"_s;
        // A last date before the start does not turn the range round; the start's own month
        // remains, with 30 days.
        QTest::newRow("lo último antes del inicio")
            << u"2025-11-20"_s << u"2024-03-01"_s << 30 << u"2025-11-01"_s << u"2025-11-30"_s;
        // The range is cut at sixty months, so from November 2025 it ends with October 2030. The
        // -1 tells the test not to compare the number of days.
        QTest::newRow("siete años: sesenta meses")
            << u"2025-11-20"_s << u"2032-11-01"_s << -1 << u"2025-11-01"_s << u"2030-10-31"_s;
        // A month that cannot be read counts as January of the given year, so the list covers the
        // 31 days of January 2026.
        QTest::newRow("mes que no es número")
            << u"2026-xx-10"_s << u"2026-01-15"_s << 31 << u"2026-01-01"_s << u"2026-01-31"_s;
        QTest::newRow("sin inicio") << QString() << u"2026-02-03"_s << 0 << QString() << QString();
    }

    void losDiasDelCalendario()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, ultima);
        QFETCH(int, dias);
        QFETCH(QString, primero);
        QFETCH(QString, ultimo);
        // With rows, duplicates and banners cleared, the banner added below is the one thing that
        // can extend the calendar past the start's month.
        ProduccionPrueba p = sinAgenda();
        p.configuracion.insert(u"calendario_fecha_inicio_prod", inicio);
        if (!ultima.isEmpty()) {
            p.configuracion.insert(
                u"calendario_banners",
                QJsonArray {
                    QJsonObject {{"id", "b"}, {"texto", "Fin"}, {"fecha", ultima}, {"orden", 1}}});
        }
        const QStringList lista = Reportes::diasCalendario(datosDe(p));
        if (dias >= 0)
            QCOMPARE(lista.size(), dias);
        // value(0) gives an empty string on an empty list, which matches the row without a start.
        // last() must not be called on an empty list, hence the check in the next comparison.
        QCOMPARE(lista.value(0), primero);
        QCOMPARE(lista.isEmpty() ? QString() : lista.last(), ultimo);
    }
};

REGISTRAR_PRUEBA(tst_ReporteTablas)
#include "tst_ReporteTablas.moc"
