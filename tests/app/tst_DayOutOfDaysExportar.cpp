/*
 * Follows one production from its calendar to the two exports of the chart, CSV text and a PDF
 * document. The CSV is compared literally, then read back by a CSV reader and by a spreadsheet
 * program, to show that a name cannot break its cell. The PDF is checked both as a document of
 * blocks and as rendered pages, where the splitting of days over pages shows. The expected texts
 * are in Spanish, so the tests share a language setting that must be Spanish whenever one of them
 * begins.
 */
#include "HojaCalculo.h"
#include "LectorCsv.h"
#include "PdfPrueba.h"
#include "ProduccionDood.h"
#include "impresion/PdfReporte.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/DayOutOfDays.h"
#include "reportes/DayOutOfDaysExportar.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

CalendarioRodaje calendario(const ProduccionDood &p)
{
    return CalendarioRodaje(p.renglones, p.configuracion, {});
}

// Counts labels of the form "03/10" in a page's text. The word boundaries keep longer runs of
// digits from matching, and a date such as "2025-03-10" has no slash, so it does not count.
int etiquetasDeDia(const QString &texto)
{
    static const QRegularExpression dia(QStringLiteral("\\b\\d\\d/\\d\\d\\b"));
    int cuenta = 0;
    for (auto it = dia.globalMatch(texto); it.hasNext(); it.next())
        ++cuenta;
    return cuenta;
}

} // namespace

// The temporary folder lives as long as the test object, so the settings written by one slot are
// there for the next and vanish at the end.
class tst_DayOutOfDaysExportar : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        // The format, the path and the two names must be set before the first plain QSettings(),
        // which takes its place on disk from them. Otherwise the tests would read and write the
        // user's own settings.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TavorlinePruebas"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_DayOutOfDaysExportar"));
        QSettings().setValue(QStringLiteral("AppleLanguages"), QStringList {QStringLiteral("es")});
    }

    // Weekdays are named in the application's language, whatever the desktop's locale, on the
    // UTC calendar, so 2025-03-03 is a Monday everywhere.
    void losDiasDeLaSemanaEnLaLenguaDeLaAplicacion_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::newRow("es") << "es";
        QTest::newRow("en") << "en";
    }
    void losDiasDeLaSemanaEnLaLenguaDeLaAplicacion()
    {
        QFETCH(QString, lengua);
        // Stored before the document is built, because the weekday names are chosen while building
        // it.
        QSettings().setValue(QStringLiteral("AppleLanguages"), QStringList {lengua});
        const QLocale idioma(lengua);
        const ProduccionDood p = ProduccionDood::marzo();
        const PdfReporte::Documento documento
            = DayOutOfDays::documento("Reparto", "Reparto", "Guion", calendario(p), p.catalogo, {});
        // Spanish is put back before any check: a failing check returns from the slot at once and
        // would leave the following tests in English.
        QSettings().setValue(QStringLiteral("AppleLanguages"), QStringList {QStringLiteral("es")});
        const auto *tabla = std::get_if<PdfReporte::Tabla>(&documento.bloques.first());
        QVERIFY(tabla);
        // The row's own label is copied into the expected list, so only the days are compared
        // here. March 3 to 10 is eight days: Monday to Sunday, then Monday again, which makes nine
        // cells with the label.
        QStringList esperados {tabla->filas.at(1).celdas.first()};
        for (int dia = 1; dia <= 7; ++dia)
            esperados.append(idioma.dayName(dia, QLocale::ShortFormat));
        esperados.append(idioma.dayName(1, QLocale::ShortFormat));
        QCOMPARE(tabla->filas.at(1).celdas.mid(0, 9), esperados);
        // March 9 is a Sunday, day 7 in QLocale's numbering, where Monday is 1. Text that is not a
        // date gives an empty name.
        QCOMPARE(DayOutOfDays::diaSemana("2025-03-09"),
                 QLocale(QStringLiteral("es")).dayName(7, QLocale::ShortFormat));
        QCOMPARE(DayOutOfDays::diaSemana("marzo"), QString());
    }

    void csvDelReparto()
    {
        const ProduccionDood p = ProduccionDood::marzo();
        const CalendarioRodaje cal = calendario(p);
        const QString texto = DayOutOfDays::csv(DayOutOfDays::filas("Reparto", cal, p.catalogo, {}),
                                                DayOutOfDays::columnas(cal));
        // The totals can be traced by hand. Ana María works on SW, W and WF, which is 3, plus one
        // hold, one travel day and one holiday: 6. The holiday counts although no cell of hers
        // shows a code for it. Luis starts and ends on 03/07 although he has a hold on 03/10, so
        // Final is the last day of work and not the last filled cell.
        QCOMPARE(texto,
                 QStringLiteral("ID,Nombre,03/03,03/04,03/05,03/06,03/07,03/08,03/09,03/10,"
                                "Días de trabajo,Hold,Viaje,Festivos,Inicio,Final,Total\n"
                                "1,Ana María,SW,H,,W,,TR,,WF,3,1,1,1,03/03,03/10,6\n"
                                "10,Marta,SW,W,,WF,,,,,3,0,0,1,03/03,03/06,4\n"
                                "2,Luis,,,,,SWF,,,H,1,1,0,0,03/07,03/07,2\n"));
    }

    void csvSinColumnas()
    {
        // With no days and no rows the heading line is still written, with its line end, and the
        // totals follow the name directly.
        QCOMPARE(DayOutOfDays::csv({}, {}),
                 QStringLiteral("ID,Nombre,Días de trabajo,Hold,Viaje,Festivos,Inicio,Final,"
                                "Total\n"));
    }

    void cadaNombreEsUnaCelda_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("leido");
        QTest::newRow("coma") << "Casa, interior"
                              << "Casa, interior";
        QTest::newRow("comillas") << "El \"Loco\""
                                  << "El \"Loco\"";
        QTest::newRow("CR LF") << "Ana\r\nMaría"
                               << "Ana\r\nMaría";
        QTest::newRow("CR") << "Ana\rMaría"
                            << "Ana\rMaría";
        // A spreadsheet would run it; it is kept as text behind an apostrophe.
        QTest::newRow("fórmula") << "=HYPERLINK(\"http://x\",\"y\")"
                                 << "'=HYPERLINK(\"http://x\",\"y\")";
    }
    void cadaNombreEsUnaCelda()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, leido);
        // A single day column, so each record has ten fields: ID, name, one day and seven totals.
        DayOutOfDays::Columna columna {"2025-03-03", "03/03", 1, false, false};
        DayOutOfDays::Fila fila;
        fila.idVisible = "1";
        fila.nombre = nombre;
        fila.celdas = {{"SWF", false}};
        fila.diasTrabajo = 1;
        fila.inicio = fila.fin = "03/03";
        // The same row goes in twice so that a name which spills over its record also upsets the
        // one after it. With the heading that makes exactly three records.
        const QString texto = DayOutOfDays::csv({fila, fila}, {columna});
        QVERIFY(texto.endsWith(u'\n'));
        QVERIFY(!texto.startsWith(QChar(0xFEFF)));
        const auto registros = LectorCsv::leer(texto);
        QVERIFY(registros);
        QCOMPARE(registros->size(), 3);
        for (qsizetype r = 1; r < 3; ++r) {
            // An unquoted comma in "Casa, interior" would give the record one field more than the
            // heading, and the last field would no longer be the total.
            QCOMPARE(registros->at(r).size(), registros->at(0).size());
            QCOMPARE(registros->at(r).at(1), leido);
            QCOMPARE(registros->at(r).last(), QStringLiteral("1"));
        }
    }

    // The same names as a spreadsheet program reads them: each is one text cell in its place.
    void unaHojaDeCalculoLeeCadaNombreEnSuCelda()
    {
        const QStringList nombres {QStringLiteral("Casa, interior"), QStringLiteral("Ana\r\nMaría"),
                                   QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")};
        DayOutOfDays::Columna columna {"2025-03-03", "03/03", 1, false, false};
        QList<DayOutOfDays::Fila> filas;
        for (const QString &nombre : nombres) {
            DayOutOfDays::Fila fila;
            fila.idVisible = QString::number(filas.size() + 1);
            fila.nombre = nombre;
            fila.celdas = {{"SWF", false}};
            fila.diasTrabajo = 1;
            fila.inicio = fila.fin = "03/03";
            filas.append(fila);
        }
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString csv = carpeta.filePath(QStringLiteral("reparto.csv"));
        QFile archivo(csv);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(DayOutOfDays::csv(filas, {columna}).toUtf8());
        // Closed before the reading so that everything buffered is on disk when the other program
        // opens the file.
        archivo.close();

        // The result is either the rows or a text saying why they could not be read. In the second
        // case the test is skipped, not failed, since the CSV itself was not put to the test.
        const auto leidas = HojaCalculo::leer(csv, carpeta.path());
        if (const QString *falta = std::get_if<QString>(&leidas))
            QSKIP(qPrintable(*falta));
        const HojaCalculo::Filas &hoja = std::get<HojaCalculo::Filas>(leidas);
        // The heading and three names give four rows; the line break inside "Ana\r\nMaría" must
        // not make a fifth.
        QCOMPARE(hoja.size(), 1 + nombres.size());
        QCOMPARE(hoja.at(0).size(), 2 + 1 + 7);
        for (qsizetype r = 1; r < hoja.size(); ++r) {
            const QList<HojaCalculo::Celda> &fila = hoja.at(r);
            QCOMPARE(fila.size(), hoja.at(0).size());
            QCOMPARE(fila.at(0).texto, QString::number(r));
            QCOMPARE(fila.at(2).texto, QStringLiteral("SWF"));
            QCOMPARE(fila.last().texto, QStringLiteral("1"));
            QVERIFY(!fila.at(1).formula);
        }
        QCOMPARE(hoja.at(1).at(1).texto, QStringLiteral("Casa, interior"));
        // The reading gives the break inside the cell as a single line feed, unlike the CSV reader
        // above, which keeps CR LF.
        QCOMPARE(hoja.at(2).at(1).texto, QStringLiteral("Ana\nMaría"));
        // Only the end is compared, so the check holds whether or not the apostrophe before the
        // formula is part of the text read.
        QVERIFY2(hoja.at(3).at(1).texto.endsWith(nombres.at(2)),
                 qPrintable(hoja.at(3).at(1).texto));
    }

    void paginasDelDocumento_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QJsonValue>("orientacion");
        QTest::addColumn<QSizeF>("tamano");
        QTest::addColumn<QList<int>>("porPagina");
        const QSizeF apaisada(792, 612), vertical(612, 792);
        // The last page also carries the totals, so it takes fewer days: 10 in landscape, against
        // 18 on a page without them. Of 30 days, 10 are kept for the last page and the other 20
        // fill one page of 18 and one of 2. The null orientation is stored as such, and gives
        // landscape.
        QTest::newRow("30 apaisada") << 30 << QJsonValue() << apaisada << QList<int> {18, 2, 10};
        // 18 days would fill one page, but not together with the totals, so 8 go first and 10 stay
        // with them.
        QTest::newRow("18 landscape")
            << 18 << QJsonValue("landscape") << apaisada << QList<int> {8, 10};
        QTest::newRow("5 portrait") << 5 << QJsonValue("portrait") << vertical << QList<int> {1, 4};
        // A stored text other than "landscape" gives portrait, where the last page takes 4 days: 5
        // are split into 1 and 4, while 4 fit on a single page.
        QTest::newRow("5 otro texto")
            << 5 << QJsonValue("vertical") << vertical << QList<int> {1, 4};
        QTest::newRow("4 portrait") << 4 << QJsonValue("portrait") << vertical << QList<int> {4};
    }
    void paginasDelDocumento()
    {
        QFETCH(int, dias);
        QFETCH(QJsonValue, orientacion);
        QFETCH(QSizeF, tamano);
        QFETCH(QList<int>, porPagina);
        ProduccionDood p = ProduccionDood::larga(dias, 3);
        if (!orientacion.isUndefined())
            p.configuracion.insert("day_out_of_days_orientacion_pdf", orientacion);
        const CalendarioRodaje cal = calendario(p);
        const int filas = int(DayOutOfDays::filas("Reparto", cal, p.catalogo, {}).size());
        QCOMPARE(filas, 3);
        const PdfPrueba pdf(PdfReporte::crear(
            DayOutOfDays::documento("Reparto", "Reparto", "Guion", cal, p.catalogo, {})));
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.titulo(), QStringLiteral("Day Out of Days — Reparto"));
        QCOMPARE(pdf.paginas(), porPagina.size());
        for (int pagina = 0; pagina < pdf.paginas(); ++pagina) {
            QCOMPARE(pdf.tamano(pagina), tamano);
            const QString texto = pdf.texto(pagina);
            const bool ultima = pagina == pdf.paginas() - 1;
            QCOMPARE(texto.contains(QStringLiteral("Total")), ultima);
            QVERIFY(texto.contains(QStringLiteral("Día de rodaje")));
            // Each row's start and end are day labels too, on the last page.
            QCOMPARE(etiquetasDeDia(texto), porPagina.at(pagina) + (ultima ? 2 * filas : 0));
        }
    }

    void documentoSinNadaAgendado()
    {
        ProduccionDood p = ProduccionDood::marzo();
        // Taken by reference so that the dates are removed from the production itself. The
        // calendar is built from it afterwards and finds no day, and the document then holds one
        // sentence in place of an empty table.
        for (Renglon &r : p.renglones)
            r.resto.remove("fechaRodaje");
        const PdfReporte::Documento documento
            = DayOutOfDays::documento("Reparto", "Reparto", "Guion", calendario(p), p.catalogo, {});
        QCOMPARE(documento.bloques.size(), 1);
        const auto *texto = std::get_if<PdfReporte::Texto>(&documento.bloques.first());
        QVERIFY(texto);
        QCOMPARE(texto->texto, QStringLiteral("Todavía no hay nada agendado en el Calendario."));
        const PdfPrueba pdf(PdfReporte::crear(documento));
        QVERIFY(pdf.texto(0).contains(QStringLiteral("Todavía no hay nada agendado")));
    }

    void documentoDelReparto()
    {
        const ProduccionDood p = ProduccionDood::marzo();
        // The first argument selects the rows and the second is only the name printed in the
        // title, which is why they differ here.
        const PdfReporte::Documento documento = DayOutOfDays::documento(
            "Reparto", "Reparto · 1ª unidad", "Guion", calendario(p), p.catalogo, {});
        QCOMPARE(documento.tituloReporte, QStringLiteral("Day Out of Days — Reparto · 1ª unidad"));
        QVERIFY(documento.horizontal);
        QCOMPARE(documento.bloques.size(), 1);
        const auto *tabla = std::get_if<PdfReporte::Tabla>(&documento.bloques.first());
        QVERIFY(tabla);
        QCOMPARE(tabla->tamano, 7.5);
        QVERIFY(tabla->sinEncabezado);
        // One column for the number and name together, eight days and seven totals. The CSV keeps
        // number and name apart, so its columns are one more.
        QCOMPARE(tabla->columnas.size(), 1 + 8 + 7);
        // Three heading rows come before the three people. They are ordinary rows because the
        // table has no header of its own, so the first person is at index 3.
        QCOMPARE(tabla->filas.size(), 3 + 3);
        QCOMPARE(tabla->filas.at(0).fondo, QColor::fromRgbF(0.95, 0.95, 0.95));
        QVERIFY(tabla->filas.at(0).negrita);
        // Shooting days are numbered without gaps: 03/05, 03/08 and 03/09 stay blank and 03/10 is
        // day 5, not 8. The label in the first cell is skipped.
        QCOMPARE(tabla->filas.at(2).celdas.mid(1, 8),
                 QStringList({"1", "2", "", "3", "4", "", "", "5"}));
        QCOMPARE(tabla->filas.at(3).celdas,
                 QStringList({"1. Ana María", "SW", "H", "", "W", "", "TR", "", "WF", "3", "1", "1",
                              "1", "03/03", "03/10", "6"}));
        QCOMPARE(tabla->filas.at(1).celdas.at(0), QStringLiteral("Día"));
    }
};

REGISTRAR_PRUEBA(tst_DayOutOfDaysExportar)
#include "tst_DayOutOfDaysExportar.moc"
