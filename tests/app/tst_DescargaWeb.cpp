/*
 * Runs the downloader against a scripted HTTP server whose first answer is chosen by the data row
 * and whose later answers are a plain 200. Each row states whether bytes must arrive and how many
 * requests the server must have seen, which tells a redirect that was followed from one that was
 * refused. A separate test asks for a local file, which must give no bytes.
 */
#include "sesion/DescargaWeb.h"

#include "ServidorGuionizado.h"
#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray redireccion(const QUrl &destino)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + destino.toEncoded()
        + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace

// Bytes at an address that came with someone else's data (a report logo, a photo): over http
// or https only, a redirect only within the address's own scheme, exactly 200 and no more than
// asked for.
class tst_DescargaWeb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void soloLoQueLlegaBienPorLaWeb_data()
    {
        QTest::addColumn<QByteArray>("primera");
        QTest::addColumn<bool>("llega");
        QTest::addColumn<int>("peticiones");
        QTest::newRow("200") << QByteArray("200") << true << 1;
        QTest::newRow("201") << QByteArray("201") << false << 1;
        QTest::newRow("404") << QByteArray("404") << false << 1;
        QTest::newRow("demasiado") << QByteArray("grande") << false << 1;
        QTest::newRow("redirección por http") << QByteArray("http") << true << 2;
        QTest::newRow("redirección a https") << QByteArray("https") << false << 1;
    }
    void soloLoQueLlegaBienPorLaWeb()
    {
        QFETCH(QByteArray, primera);
        QFETCH(bool, llega);
        QFETCH(int, peticiones);
        const QByteArray imagen = "{\"imagen\":1}";
        QUrl base;
        // The handler captures base by reference because the address is known only once the server
        // exists. It is filled in before the download starts, so redirects can resolve against it.
        ServidorGuionizado servidor([&](int numero, const QByteArray &) -> QByteArray {
            if (numero > 0 || primera == "200")
                return ServidorGuionizado::entera(200, imagen);
            // One byte over the limit of 100 passed to the download: the result must be no value,
            // not a cut one.
            if (primera == "grande")
                return ServidorGuionizado::entera(200, QByteArray(101, ' '));
            if (primera == "http")
                return redireccion(base.resolved(QUrl(u"imagen"_s)));
            if (primera == "https") {
                // Only the scheme changes, and the expected count of 1 means no second request
                // reaches this server.
                QUrl segura = base.resolved(QUrl(u"imagen"_s));
                segura.setScheme(u"https"_s);
                return redireccion(segura);
            }
            return ServidorGuionizado::entera(primera.toInt(), imagen);
        });
        base = servidor.base();
        const std::optional<QByteArray> bytes
            = Tareas::esperar(DescargaWeb::bytes(base.resolved(QUrl(u"logo"_s)), 100));
        QCOMPARE(bytes.has_value(), llega);
        if (llega)
            QCOMPARE(*bytes, imagen);
        QCOMPARE(servidor.peticiones().size(), peticiones);
    }

    void unArchivoDelEquipoNoSeLee()
    {
        QTemporaryDir carpeta;
        QFile archivo(carpeta.filePath(u"logo.png"_s));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("bytes");
        archivo.close();
        // The file exists and its 5 bytes fit the limit of 100, so neither absence nor size can
        // explain the empty result.
        QVERIFY(!Tareas::esperar(DescargaWeb::bytes(QUrl::fromLocalFile(archivo.fileName()), 100)));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_DescargaWeb)
#include "tst_DescargaWeb.moc"
