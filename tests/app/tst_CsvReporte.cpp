#include "reportes/CsvReporte.h"

#include "ProduccionPrueba.h"

#include "reportes/ReporteTablas.h"
#include "reportes/ReportesDatos.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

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

ReportesDatos datosDe(const ProduccionPrueba &p)
{
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, {}), p.filas, p.catalogo,
                         p.colores, p.titulo);
}

// A table cell of a flat ODS document: its text, lines joined by "\n", and whether it holds a
// formula.
struct CeldaOds
{
    QString texto;
    bool formula = false;
};

QList<QList<CeldaOds>> filasOds(const QByteArray &xml)
{
    QList<QList<CeldaOds>> filas;
    QXmlStreamReader lector(xml);
    QList<CeldaOds> *fila = nullptr;
    CeldaOds *celda = nullptr;
    int parrafos = 0;
    while (!lector.atEnd()) {
        lector.readNext();
        if (lector.isStartElement()) {
            if (lector.name() == u"table-row") {
                filas.append(QList<CeldaOds>());
                fila = &filas.last();
            } else if (lector.name() == u"table-cell" && fila) {
                const int repetidas
                    = qMax(1,
                           lector.attributes()
                               .value(QStringLiteral("table:number-columns-repeated"))
                               .toInt());
                for (int i = 0; i < repetidas && i < 64; ++i)
                    fila->append(CeldaOds());
                celda = &fila->last();
                celda->formula = lector.attributes().hasAttribute(QStringLiteral("table:formula"));
                parrafos = 0;
            } else if (lector.name() == u"p" && celda) {
                if (parrafos++ > 0)
                    celda->texto.append(u'\n');
                celda->texto.append(lector.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        } else if (lector.isEndElement() && lector.name() == u"table-cell") {
            celda = nullptr;
        }
    }
    // Trailing empty cells and rows are how the format pads a sheet.
    for (QList<CeldaOds> &f : filas) {
        while (!f.isEmpty() && f.last().texto.isEmpty())
            f.removeLast();
    }
    while (!filas.isEmpty() && filas.last().isEmpty())
        filas.removeLast();
    return filas;
}

} // namespace

class tst_CsvReporte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unaCeldaSeEscapa_data()
    {
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QString>("escrita");
        QTest::newRow("texto") << u"Escena 12"_s << u"Escena 12"_s;
        QTest::newRow("fórmula") << u"=SUM(A1)"_s << u"'=SUM(A1)"_s;
        QTest::newRow("negativo") << u"-4"_s << u"-4"_s;
        QTest::newRow("número con unidad") << u"-4 días"_s << u"'-4 días"_s;
        QTest::newRow("menos solo") << u"-"_s << u"'-"_s;
        QTest::newRow("teléfono") << u"+34 600"_s << u"'+34 600"_s;
        QTest::newRow("más decimal") << u"+3.5"_s << u"+3.5"_s;
        QTest::newRow("exponente") << u"-1e3"_s << u"-1e3"_s;
        QTest::newRow("inf") << u"inf"_s << u"inf"_s;
        QTest::newRow("menos nan") << u"-nan"_s << u"-nan"_s;
        QTest::newRow("menos inf") << u"-inf"_s << u"-inf"_s;
        QTest::newRow("hexadecimal") << u"0x1p3"_s << u"0x1p3"_s;
        QTest::newRow("sin signo") << u"12"_s << u"12"_s;
        QTest::newRow("fórmula con coma") << u"=A1,B1"_s << u"\"'=A1,B1\""_s;
        QTest::newRow("coma") << u"Juan, Ana"_s << u"\"Juan, Ana\""_s;
        QTest::newRow("comillas") << u"Dijo \"no\""_s << u"\"Dijo \"\"no\"\"\""_s;
        QTest::newRow("CR LF en un resumen") << u"Entra.\r\nSale."_s << u"\"Entra.\r\nSale.\""_s;
        QTest::newRow("LF") << u"Uno\nDos"_s << u"\"Uno\nDos\""_s;
        QTest::newRow("tabulador delante") << u"\tx"_s << u"'\tx"_s;
        QTest::newRow("tabulador y coma") << u"\tx,y"_s << u"\"'\tx,y\""_s;
        QTest::newRow("CR delante") << u"\rx"_s << u"\"'\rx\""_s;
        QTest::newRow("arroba") << u"@x"_s << u"'@x"_s;
        QTest::newRow("menos y espacio") << u"- 4"_s << u"'- 4"_s;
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
        const PdfReporte::Tabla tabla
            = tablaDe({u"Escena"_s, u"Resumen"_s, QString()},
                      {{u"12"_s, u"Juan, Ana"_s, u"x"_s}, {u"=1"_s}, {QString(), QString()}});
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
        p.linea(u"s3"_s)->resto.insert(u"resumen", u"Ana despierta.\r\nMira el techo."_s);
        p.linea(u"s7"_s)->resto.insert(u"resumen", u"=SUM(A1)"_s);
        const ReportesDatos datos = datosDe(p);
        const PdfReporte::Tabla tabla = *Reportes::tabla(Reporte::stripboard, datos);
        QVERIFY(tabla.filas.size() >= 5);

        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString csv = carpeta.filePath(u"stripboard.csv"_s);
        QFile archivo(csv);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(CsvReporte::bytes(tabla));
        archivo.close();

        QString programa = QStandardPaths::findExecutable(u"soffice"_s);
        if (programa.isEmpty())
            programa = QStandardPaths::findExecutable(u"libreoffice"_s);
        if (programa.isEmpty())
            QSKIP("LibreOffice no está instalado");

        // Its own profile folder, so that a running office, a machine without a home profile or
        // another test never interferes.
        QProcess office;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u"HOME"_s, carpeta.path());
        office.setProcessEnvironment(entorno);
        QSignalSpy terminado(&office, &QProcess::finished);
        office.start(programa,
                     {u"-env:UserInstallation="_s
                          + QUrl::fromLocalFile(carpeta.filePath(u"perfil"_s)).toString(),
                      u"--headless"_s, u"--infilter=CSV:44,34,76,1"_s, u"--convert-to"_s, u"fods"_s,
                      u"--outdir"_s, carpeta.path(), csv});
        QVERIFY2(office.waitForStarted(30000), qPrintable(office.errorString()));
        // A first start builds the profile: minutes on a slow machine.
        QVERIFY(terminado.count() > 0 || terminado.wait(240000));
        const QString fods = carpeta.filePath(u"stripboard.fods"_s);
        if (!QFile::exists(fods)) {
            const QString motivo = u"LibreOffice no convirtió el CSV (¿falta Calc?): "_s
                + QString::fromUtf8(office.readAllStandardError());
            // The machines that run the suite install Calc (libreoffice-calc-nogui): there a
            // missing sheet is a failure, not a missing tool.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(motivo));
            QSKIP(qPrintable(motivo));
        }
        QFile salida(fods);
        QVERIFY(salida.open(QIODevice::ReadOnly));
        const QList<QList<CeldaOds>> filas = filasOds(salida.readAll());

        QCOMPARE(filas.size(), tabla.filas.size() + 1);
        QCOMPARE(filas.at(0).at(3).texto, u"Locación"_s);
        for (qsizetype i = 0; i < tabla.filas.size(); ++i) {
            const QStringList &celdas = tabla.filas.at(i).celdas;
            const QList<CeldaOds> &leidas = filas.at(i + 1);
            QCOMPARE(leidas.at(1).texto, celdas.at(1));
            QCOMPARE(leidas.at(3).texto, celdas.at(3));
            QCOMPARE(leidas.at(9).texto, celdas.at(9));
            QVERIFY(!leidas.at(7).formula);
        }
        // The two-line summary is one cell, and the formula stays text.
        QCOMPARE(filas.at(1).at(7).texto, u"Ana despierta.\nMira el techo."_s);
        const auto conFormula = std::find_if(filas.begin(), filas.end(), [](const auto &f) {
            return f.size() > 7 && f.at(7).texto.contains(u"SUM(A1)");
        });
        QVERIFY(conFormula != filas.end());
        QVERIFY(!conFormula->at(7).formula);
        QVERIFY(conFormula->at(7).texto.endsWith(u"=SUM(A1)"_s));
    }
};

QTEST_MAIN(tst_CsvReporte)
#include "tst_CsvReporte.moc"
