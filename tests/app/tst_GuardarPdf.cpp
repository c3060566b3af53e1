// The PDF save panel: what reaches the disk when the user confirms, cancels, or picks a place
// that cannot be written. The panel's answer is the one part put in by the test.
#include "personajes/GuardarPdf.h"

#include "LimiteTamano.h"
#include "PdfPrueba.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QByteArray pdfCon(const QString &texto)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter escritor(&buffer);
        escritor.setPageSize(QPageSize(QPageSize::Letter));
        QPainter pintor(&escritor);
        pintor.setFont(QFont(QStringLiteral("Helvetica"), 24));
        pintor.drawText(QPointF(200, 400), texto);
    }
    return buffer.data();
}

QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

} // namespace

class tst_GuardarPdf : public QObject
{
    Q_OBJECT

    QStringList m_alertas;
    QStringList m_nombresOfrecidos;

    void responder(std::optional<QString> ruta)
    {
        GuardarPdf::panel() = [this, ruta](const QString &nombre) {
            m_nombresOfrecidos.append(nombre);
            return ruta;
        };
    }

private Q_SLOTS:
    void init()
    {
        m_alertas.clear();
        m_nombresOfrecidos.clear();
        GuardarPdf::alerta() = [this](const QString &mensaje) {
            m_alertas.append(mensaje);
        };
    }

    void cancelarNoEscribeNada()
    {
        QTemporaryDir carpeta;
        responder(std::nullopt);
        GuardarPdf::guardar(pdfCon("Ana"), "guion-personajes.pdf");
        QCOMPARE(m_nombresOfrecidos, QStringList {"guion-personajes.pdf"});
        QVERIFY(QDir(carpeta.path()).isEmpty());
        QVERIFY(m_alertas.isEmpty());
    }

    void unArchivoExistenteSeReemplaza()
    {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath("personajes.pdf");
        GuardarPdf::panel() = [ruta](const QString &) {
            return std::optional(ruta);
        };
        GuardarPdf::guardar(pdfCon("Primero"), "personajes.pdf");
        const QByteArray segundo = pdfCon("Segundo");
        GuardarPdf::guardar(segundo, "personajes.pdf");
        QCOMPARE(leer(ruta), segundo);
        PdfPrueba pdf(leer(ruta));
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.texto(0), "Segundo");
        QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files), QStringList {"personajes.pdf"});
        QVERIFY(m_alertas.isEmpty());
    }

    void unaCarpetaSinEscrituraAvisaYNoDejaArchivo()
    {
        QTemporaryDir carpeta;
        const QString cerrada = carpeta.filePath("cerrada");
        QVERIFY(QDir().mkpath(cerrada));
        QVERIFY(QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::ExeOwner));
        // The superuser writes through permissions, so it is refused by a read-only file system
        // instead.
        const QString ruta = geteuid() == 0 ? QStringLiteral("/proc/personajes.pdf")
                                            : cerrada + QStringLiteral("/personajes.pdf");
        responder(ruta);
        GuardarPdf::guardar(pdfCon("Ana"), "personajes.pdf");
        QCOMPARE(m_alertas.size(), 1);
        QVERIFY(m_alertas.first().startsWith("No se pudo exportar: "));
        QVERIFY(m_alertas.first().size() > QStringLiteral("No se pudo exportar: ").size());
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
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(nombre);
        {
            QFile anterior(ruta);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("antes");
        }
        responder(ruta);
        GuardarPdf::panelCsv() = GuardarPdf::panel();
        const QByteArray bytes = pdfCon("Ana");
        QVERIFY(bytes.size() > 1000);
        {
            LimiteTamano lleno(1000);
            GuardarPdf::guardar(bytes, nombre, GuardarPdf::Tipo(tipo));
        }
        QCOMPARE(m_alertas,
                 QStringList {"No se pudo exportar: No se pudo guardar «" + nombre
                              + "»: El archivo es más grande de lo que el disco permite."});
        QCOMPARE(leer(ruta), QByteArray("antes"));
        QCOMPARE(
            QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {nombre});

        // With room, the same save writes the whole file.
        m_alertas.clear();
        GuardarPdf::guardar(bytes, nombre, GuardarPdf::Tipo(tipo));
        QVERIFY(m_alertas.isEmpty());
        QCOMPARE(leer(ruta), bytes);
    }
};

QTEST_MAIN(tst_GuardarPdf)
#include "tst_GuardarPdf.moc"
