// The PDF save panel: what reaches the disk when the user confirms, cancels, or picks a place
// that cannot be written. The panel's answer is the one part put in by the test.
#include "plataforma/GuardarPdf.h"

#include "EscritorioPrueba.h"
#include "LimiteTamano.h"
#include "PdfPrueba.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Draws `texto` on a single Letter page and returns the whole PDF as bytes, without touching the
// disk.
QByteArray pdfCon(const QString &texto)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter first and then the writer, so the document is
        // finished before `buffer.data()` is read. Without the block the bytes would be taken
        // while the PDF still lacked its end.
        QPdfWriter escritor(&buffer);
        escritor.setPageSize(QPageSize(QPageSize::Letter));
        QPainter pintor(&escritor);
        pintor.setFont(QFont(QStringLiteral("Helvetica"), 24));
        pintor.drawText(QPointF(200, 400), texto);
    }
    return buffer.data();
}

// A file that cannot be opened gives empty bytes, so a missing file and an empty one look alike
// here. The tests compare the result with contents that are not empty, which makes either case
// fail.
QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

} // namespace

// Each test builds its own desktop double, so answers, recorded requests and alerts do not pass
// from one test to the next. The slots ending in `_data` supply the rows for the slot of the same
// name.
class tst_GuardarPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cancelarNoEscribeNada()
    {
        EscritorioPrueba escritorio;
        QTemporaryDir carpeta;
        // An empty optional is the panel's answer when the user cancels; a path would be the
        // answer when one is chosen.
        escritorio.responder(std::nullopt);
        GuardarPdf::guardar(pdfCon("Ana"), "guion-personajes.pdf");
        QCOMPARE(escritorio.nombres(), QStringList {"guion-personajes.pdf"});
        QVERIFY(QDir(carpeta.path()).isEmpty());
        QVERIFY(escritorio.alertas().isEmpty());
    }

    // The panel offers the type's own filter and adds its suffix to a name typed without one.
    void elPanelSeLimitaAlTipo_data()
    {
        // The enum travels through the table as an int and is cast back in the test, so it needs
        // no registration as a Qt metatype.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("sufijo");
        QTest::newRow("pdf") << int(GuardarPdf::Tipo::pdf)
                             << QStringLiteral("Documento PDF (*.pdf)") << QStringLiteral("pdf");
        QTest::newRow("csv") << int(GuardarPdf::Tipo::csv)
                             << QStringLiteral("Valores separados por comas (*.csv)")
                             << QStringLiteral("csv");
    }
    void elPanelSeLimitaAlTipo()
    {
        QFETCH(int, tipo);
        QFETCH(QString, filtro);
        QFETCH(QString, sufijo);
        EscritorioPrueba escritorio;
        GuardarPdf::guardar("x", "personajes", GuardarPdf::Tipo(tipo));
        QCOMPARE(escritorio.destinos().size(), 1);
        QCOMPARE(escritorio.destinos().first().filtro, filtro);
        QCOMPARE(escritorio.destinos().first().sufijo, sufijo);
        // No answer was set up for the panel, so the request is recorded but nothing may count as
        // saved.
        QVERIFY(escritorio.guardados().isEmpty());
    }

    void unArchivoExistenteSeReemplaza()
    {
        EscritorioPrueba escritorio;
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath("personajes.pdf");
        escritorio.responderSiempre(
            [ruta](const Escritorio::Pedido &) { return std::optional(ruta); });
        GuardarPdf::guardar(pdfCon("Primero"), "personajes.pdf");
        // Kept in a variable because a PDF carries its creation time: a second call to `pdfCon`
        // for the comparison could give different bytes.
        const QByteArray segundo = pdfCon("Segundo");
        GuardarPdf::guardar(segundo, "personajes.pdf");
        QCOMPARE(leer(ruta), segundo);
        PdfPrueba pdf(leer(ruta));
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.texto(0), "Segundo");
        QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files), QStringList {"personajes.pdf"});
        QVERIFY(escritorio.alertas().isEmpty());
    }

    void unaCarpetaSinEscrituraAvisaYNoDejaArchivo()
    {
        EscritorioPrueba escritorio;
        QTemporaryDir carpeta;
        const QString cerrada = carpeta.filePath("cerrada");
        QVERIFY(QDir().mkpath(cerrada));
        // Read and search rights without write let the test list the folder while no entry can be
        // created in it.
        QVERIFY(QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::ExeOwner));
        // The superuser writes through permissions, so it is refused by a read-only file system
        // instead.
        const QString ruta = geteuid() == 0 ? QStringLiteral("/proc/personajes.pdf")
                                            : cerrada + QStringLiteral("/personajes.pdf");
        escritorio.responder(ruta);
        GuardarPdf::guardar(pdfCon("Ana"), "personajes.pdf");
        const QStringList &alertas = escritorio.alertas();
        QCOMPARE(alertas.size(), 1);
        QVERIFY(alertas.first().startsWith("No se pudo exportar: "));
        // Being longer than the prefix shows that a reason follows it; the wording depends on the
        // system, so it is not compared.
        QVERIFY(alertas.first().size() > QStringLiteral("No se pudo exportar: ").size());
        QVERIFY(!QFile::exists(ruta));
        QVERIFY(QDir(cerrada)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
        QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A disk that fills up partway through: the earlier file stays, the alert names the file and
    // the reason, and no temporary file is left beside it.
    void unDiscoLlenoDejaElArchivoAnterior_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("pdf") << int(GuardarPdf::Tipo::pdf) << QStringLiteral("personajes.pdf");
        QTest::newRow("csv") << int(GuardarPdf::Tipo::csv) << QStringLiteral("personajes.csv");
    }
    void unDiscoLlenoDejaElArchivoAnterior()
    {
        QFETCH(int, tipo);
        QFETCH(QString, nombre);
        EscritorioPrueba escritorio;
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(nombre);
        {
            // The block closes the file, which flushes "antes" to disk before the save under test
            // begins.
            QFile anterior(ruta);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("antes");
        }
        escritorio.responderSiempre(
            [ruta](const Escritorio::Pedido &) { return std::optional(ruta); });
        const QByteArray bytes = pdfCon("Ana");
        // The content must exceed the limit of 1000 set below, or the save would fit and the
        // failure would not be exercised. The csv row saves these same PDF bytes; just the name
        // and the type change.
        QVERIFY(bytes.size() > 1000);
        {
            // The limit lasts as long as this block, so the checks and the second save run without
            // it.
            LimiteTamano lleno(1000);
            GuardarPdf::guardar(bytes, nombre, GuardarPdf::Tipo(tipo));
        }
        QCOMPARE(escritorio.alertas(),
                 QStringList {"No se pudo exportar: No se pudo guardar «" + nombre
                              + "»: El archivo es más grande de lo que el disco permite."});
        QCOMPARE(leer(ruta), QByteArray("antes"));
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would
        // also be noticed.
        QCOMPARE(
            QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {nombre});

        // With room, the same save writes the whole file.
        escritorio.olvidarAlertas();
        GuardarPdf::guardar(bytes, nombre, GuardarPdf::Tipo(tipo));
        QVERIFY(escritorio.alertas().isEmpty());
        QCOMPARE(leer(ruta), bytes);
    }
};

REGISTRAR_PRUEBA(tst_GuardarPdf)
#include "tst_GuardarPdf.moc"
