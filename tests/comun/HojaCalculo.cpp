/*
 * Runs LibreOffice on a CSV file and turns the flat ODS document it writes into rows of cells.
 * `leer` finds the program, converts inside the given folder and passes the output to `filasOds`,
 * which walks the XML once, keeping pointers to the row and the cell being filled. A failure to
 * find, start, finish or convert comes back as a text in place of the rows.
 */
#include "HojaCalculo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

namespace HojaCalculo {

Filas filasOds(const QByteArray &xml)
{
    Filas filas;
    QXmlStreamReader lector(xml);
    QList<Celda> *fila = nullptr;
    Celda *celda = nullptr;
    int parrafos = 0;
    while (!lector.atEnd()) {
        lector.readNext();
        if (lector.isStartElement()) {
            if (lector.name() == u"table-row") {
                filas.append(QList<Celda>());
                fila = &filas.last();
            } else if (lector.name() == u"table-cell" && fila) {
                // A missing attribute reads as 0 and is raised to 1. The cap below keeps a long
                // run of padding from being built in full: 16000 repeats add 64 cells.
                const int repetidas
                    = qMax(1,
                           lector.attributes()
                               .value(QStringLiteral("table:number-columns-repeated"))
                               .toInt());
                for (int i = 0; i < repetidas && i < 64; ++i)
                    fila->append(Celda());
                // Taken only after the appends, which may move the row's cells in memory.
                celda = &fila->last();
                celda->formula = lector.attributes().hasAttribute(QStringLiteral("table:formula"));
                parrafos = 0;
            } else if (lector.name() == u"p" && celda) {
                // Counting paragraphs, rather than looking at the text so far, keeps the break
                // after an empty first one: "" and "b" give "\nb".
                if (parrafos++ > 0)
                    celda->texto.append(u'\n');
                celda->texto.append(lector.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        } else if (lector.isEndElement() && lector.name() == u"table-cell") {
            celda = nullptr;
        }
    }
    // Cells go first, so that a row of empty cells becomes an empty row and can go too. Empty rows
    // between filled ones stay, which keeps the positions of the later rows.
    for (QList<Celda> &f : filas) {
        while (!f.isEmpty() && f.last().texto.isEmpty())
            f.removeLast();
    }
    while (!filas.isEmpty() && filas.last().isEmpty())
        filas.removeLast();
    return filas;
}

std::variant<Filas, QString> leer(const QString &csv, const QString &carpeta)
{
    // Its own profile folder, so that a running office or another test never interferes.
    QString programa = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (programa.isEmpty())
        return QStringLiteral("LibreOffice no está instalado");
    // Local to this call: on the timeout return below, its destructor kills the process if it is
    // still running.
    QProcess office;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("HOME"), carpeta);
    office.setProcessEnvironment(entorno);
    office.start(
        programa,
        {QStringLiteral("-env:UserInstallation=")
             + QUrl::fromLocalFile(QDir(carpeta).filePath(QStringLiteral("perfil"))).toString(),
         QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1"),
         QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"),
         carpeta, csv});
    if (!office.waitForStarted(30000))
        return QStringLiteral("LibreOffice no está instalado");
    // A first start builds the profile: minutes on a slow machine.
    if (!office.waitForFinished(240000))
        return QStringLiteral("LibreOffice no terminó la conversión");
    // The output keeps the CSV's name up to its last dot: "a.b.csv" becomes "a.b.fods". Being able
    // to open it is what tells a conversion that worked.
    QFile salida(
        QDir(carpeta).filePath(QFileInfo(csv).completeBaseName() + QStringLiteral(".fods")));
    if (!salida.open(QIODevice::ReadOnly)) {
        // The spreadsheet component comes in its own package (libreoffice-calc-nogui).
        return QStringLiteral("LibreOffice no convirtió el CSV (¿falta Calc?): ")
            + QString::fromUtf8(office.readAllStandardError());
    }
    return filasOds(salida.readAll());
}

} // namespace HojaCalculo
