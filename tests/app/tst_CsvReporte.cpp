/*
 * Pins down the CSV that CsvReporte produces: the escaping of a single cell, the bytes of a whole
 * table, and how a spreadsheet reads the result. The first tests compare against text written by
 * hand, with small tables from tablaDe. The last two edit a ProduccionPrueba, turn it into a table
 * through datosDe and Reportes::tabla, save the bytes in a temporary folder and read them back
 * with HojaCalculo::leer. When that reader returns a message instead of rows, those two tests
 * skip, so the exact escaping rules rest on the hand-written comparisons.
 */
#include "reportes/CsvReporte.h"

#include "HojaCalculo.h"
#include "ProduccionPrueba.h"

#include "produccion/ReportesDatos.h"
#include "reportes/ReporteTablas.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows keep the cells they are given and are not padded to the number of titles, so a test can
// hand over a row shorter than the header.
PdfReporte::Tabla tablaDe(const QStringList &titulos, const QList<QStringList> &filas)
{
    PdfReporte::Tabla tabla;
    for (const QString &titulo : titulos)
        tabla.columnas.append({titulo, 1, Qt::AlignLeft});
    for (const QStringList &celdas : filas) {
        PdfReporte::Fila fila;
        fila.celdas = celdas;
        tabla.filas.append(fila);
    }
    return tabla;
}

// The calendar is computed here from the rows as they stand, so a test has to finish editing the
// production before it calls this.
ReportesDatos datosDe(const ProduccionPrueba &p)
{
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, {}), p.filas, p.catalogo,
                         p.colores, p.titulo);
}

} // namespace

class tst_CsvReporte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unaCeldaSeEscapa_data()
    {
        // Two rules combine in these rows. A cell starting with =, +, -, @, tab or CR gets an
        // apostrophe in front unless the whole cell reads as a number; then a comma, quote, CR or
        // LF puts the result between quotes.
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QString>("escrita");
        QTest::newRow("texto") << u"Escena 12"_s << u"Escena 12"_s;
        QTest::newRow("fórmula") << u"=SUM(A1)"_s << u"'=SUM(A1)"_s;
        QTest::newRow("negativo") << u"-4"_s << u"-4"_s;
        // The number has to span the whole cell: -4 stays bare, while the unit after it makes this
        // one text that starts with a minus.
        QTest::newRow("número con unidad") << u"-4 días"_s << u"'-4 días"_s;
        QTest::newRow("menos solo") << u"-"_s << u"'-"_s;
        QTest::newRow("teléfono") << u"+34 600"_s << u"'+34 600"_s;
        QTest::newRow("más decimal") << u"+3.5"_s << u"+3.5"_s;
        QTest::newRow("exponente") << u"-1e3"_s << u"-1e3"_s;
        QTest::newRow("inf") << u"inf"_s << u"inf"_s;
        // A signed nan or inf counts as a number, so its leading minus brings no apostrophe.
        QTest::newRow("menos nan") << u"-nan"_s << u"-nan"_s;
        QTest::newRow("menos inf") << u"-inf"_s << u"-inf"_s;
        QTest::newRow("hexadecimal") << u"0x1p3"_s << u"0x1p3"_s;
        QTest::newRow("sin signo") << u"12"_s << u"12"_s;
        // The apostrophe goes inside the quotes, so it is still the first character of the cell
        // once the CSV is parsed.
        QTest::newRow("fórmula con coma") << u"=A1,B1"_s << u"\"'=A1,B1\""_s;
        QTest::newRow("coma") << u"Juan, Ana"_s << u"\"Juan, Ana\""_s;
        QTest::newRow("comillas") << u"Dijo \"no\""_s << u"\"Dijo \"\"no\"\"\""_s;
        QTest::newRow("CR LF en un resumen") << u"Entra.\r\nSale."_s << u"\"Entra.\r\nSale.\""_s;
        QTest::newRow("LF") << u"Uno\nDos"_s << u"\"Uno\nDos\""_s;
        QTest::newRow("tabulador delante") << u"\tx"_s << u"'\tx"_s;
        QTest::newRow("tabulador y coma") << u"\tx,y"_s << u"\"'\tx,y\""_s;
        // CR meets both rules, so it gets the apostrophe and the quotes; a leading tab alone gets
        // just the apostrophe.
        QTest::newRow("CR delante") << u"\rx"_s << u"\"'\rx\""_s;
        QTest::newRow("arroba") << u"@x"_s << u"'@x"_s;
        QTest::newRow("menos y espacio") << u"- 4"_s << u"'- 4"_s;
        // The literal keeps its embedded NUL as a third character, so the cell is not the plain
        // number +4 and is prefixed.
        QTest::newRow("más y NUL") << u"+4\0"_s << u"'+4\0"_s;
        QTest::newRow("vacía") << QString() << QString();
    }

    void unaCeldaSeEscapa()
    {
        QFETCH(QString, celda);
        QFETCH(QString, escrita);
        QCOMPARE(CsvReporte::celda(celda), escrita);
    }

    void elArchivoTieneBomCabeceraYCrLf()
    {
        // The uneven rows show that separators follow the cells of the row, not the header: one
        // cell gives no comma, two empty cells give one.
        const PdfReporte::Tabla tabla
            = tablaDe({u"Escena"_s, u"Resumen"_s, QString()},
                      {{u"12"_s, u"Juan, Ana"_s, u"x"_s}, {u"=1"_s}, {QString(), QString()}});
        // The byte order mark is a literal of its own because the E of Escena is a hexadecimal
        // digit and would be read as part of the \xBF escape.
        QCOMPARE(CsvReporte::bytes(tabla),
                 QByteArray("\xEF\xBB\xBF"
                            "Escena,Resumen,\r\n"
                            "12,\"Juan, Ana\",x\r\n"
                            "'=1\r\n"
                            ",\r\n"));
    }

    void lasFilasCompletasNoSeEscriben()
    {
        PdfReporte::Tabla sinFilas = tablaDe({u"Fecha"_s, u"Escena"_s}, {});
        QCOMPARE(CsvReporte::bytes(sinFilas),
                 QByteArray("\xEF\xBB\xBF"
                            "Fecha,Escena\r\n"));
        PdfReporte::Tabla completas = sinFilas;
        // Both rows carry text, so what drops them from the output is the completa flag and not an
        // empty cell.
        for (const QString &texto : {u"Comida  ·  1:00"_s, u"Fin del día"_s}) {
            PdfReporte::Fila fila;
            fila.celdas = {texto};
            fila.completa = true;
            completas.filas.append(fila);
        }
        QCOMPARE(CsvReporte::bytes(completas), CsvReporte::bytes(sinFilas));
    }

    void elStripboardLoAbreUnaHojaDeCalculo()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // One summary holds a CR LF, which must not split its row in two, and another is a
        // formula; both land in column 7 of the stripboard.
        p.linea(u"s3"_s)->resto.insert(u"resumen", u"Ana despierta.\r\nMira el techo."_s);
        p.linea(u"s7"_s)->resto.insert(u"resumen", u"=SUM(A1)"_s);
        const ReportesDatos datos = datosDe(p);
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::stripboard, datos);
        // Keeps the loop below from passing on a table with few or no rows.
        QVERIFY(tabla.filas.size() >= 5);

        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString csv = carpeta.filePath(u"stripboard.csv"_s);
        QFile archivo(csv);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(CsvReporte::bytes(tabla));
        // Closing flushes the buffered bytes to disk before the reader opens the same path.
        archivo.close();

        const auto leidas = HojaCalculo::leer(csv, carpeta.path());
        if (const QString *falta = std::get_if<QString>(&leidas))
            QSKIP(qPrintable(*falta));
        const HojaCalculo::Filas &filas = std::get<HojaCalculo::Filas>(leidas);

        // The extra row is the header. The sizes match only while the stripboard has no completa
        // rows, since those are not written.
        QCOMPARE(filas.size(), tabla.filas.size() + 1);
        QCOMPARE(filas.at(0).at(3).texto, u"Locación"_s);
        for (qsizetype i = 0; i < tabla.filas.size(); ++i) {
            const QStringList &celdas = tabla.filas.at(i).celdas;
            const QList<HojaCalculo::Celda> &leida = filas.at(i + 1);
            QCOMPARE(leida.at(1).texto, celdas.at(1));
            QCOMPARE(leida.at(3).texto, celdas.at(3));
            QCOMPARE(leida.at(9).texto, celdas.at(9));
            // Column 7 is not compared word for word here, because the reader may show the
            // apostrophe or a changed line ending.
            QVERIFY(!leida.at(7).formula);
        }
        // The two-line summary is one cell, and the formula stays text.
        QCOMPARE(filas.at(1).at(7).texto, u"Ana despierta.\nMira el techo."_s);
        // The row is found by its content, as its position depends on the stripboard's order; the
        // size check keeps at(7) within shorter rows.
        const auto conFormula = std::find_if(filas.begin(), filas.end(), [](const auto &f) {
            return f.size() > 7 && f.at(7).texto.contains(u"SUM(A1)");
        });
        QVERIFY(conFormula != filas.end());
        QVERIFY(!conFormula->at(7).formula);
        // Matching the end accepts the text with or without the apostrophe in front.
        QVERIFY(conFormula->at(7).texto.endsWith(u"=SUM(A1)"_s));
    }

    // Cast names and scene headings come from collaborators: a cell that a spreadsheet would
    // take for a formula opens as text in every report, its words shown as written.
    void unaFormulaAbreComoTextoEnCadaReporte_data()
    {
        QTest::addColumn<Reporte>("reporte");
        QTest::newRow("cast list") << Reporte::castList;
        QTest::newRow("lista de sets") << Reporte::listaSets;
        QTest::newRow("cronograma") << Reporte::cronograma;
    }
    void unaFormulaAbreComoTextoEnCadaReporte()
    {
        QFETCH(Reporte, reporte);
        const QString formula = u"=HYPERLINK(\"x\")"_s;
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // The formula goes into a catalogue name, a scene heading and a location, so that every
        // report under test has a source that shows it.
        for (QJsonObject &entrada : p.catalogo) {
            if (entrada.value(u"id") == u"c1"_s)
                entrada.insert(u"nombre", formula);
        }
        p.linea(u"s3"_s)->tramos = {Tramo {u"INT. "_s + formula + u" - DÍA"_s, {}}};
        for (FilaEscena &fila : p.filas) {
            if (fila.id == u"s3"_s)
                fila.locacion = formula;
        }
        const std::optional<PdfReporte::Tabla> tabla = Reportes::tabla(reporte, datosDe(p));
        QVERIFY(tabla);
        QVERIFY(!tabla->filas.isEmpty());

        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString csv = carpeta.filePath(u"reporte.csv"_s);
        QFile archivo(csv);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(CsvReporte::bytes(*tabla));
        archivo.close();

        const auto leidas = HojaCalculo::leer(csv, carpeta.path());
        if (const QString *falta = std::get_if<QString>(&leidas))
            QSKIP(qPrintable(*falta));
        // Counts the cells that show the formula; without it the test would pass on a report that
        // left the text out.
        int conLaFormula = 0;
        for (const QList<HojaCalculo::Celda> &celdas : std::get<HojaCalculo::Filas>(leidas)) {
            for (const HojaCalculo::Celda &celda : celdas) {
                QVERIFY2(!celda.formula, qPrintable(celda.texto));
                // Names are shown in title case: the formula's words may read in lower case.
                if (celda.texto.contains(u"HYPERLINK(\"x\")"_s, Qt::CaseInsensitive))
                    ++conLaFormula;
            }
        }
        QVERIFY(conLaFormula > 0);
    }
};

REGISTRAR_PRUEBA(tst_CsvReporte)
#include "tst_CsvReporte.moc"
