/*
 * Exercises the update checker against an HTTP server on loopback, so parsing, requests and
 * message boxes run without outside network access. The server address sits in QSettings, kept in
 * a temporary folder; the tests read the feed address back from it and set the server's status and
 * body before each search. Parsing is tested alone through leerFeed, then the request through
 * buscar, and last the whole object through its signals and the visible box. Server, settings and
 * application version are shared by the whole run, so what a test changes has to be put back.
 */
#include "menus/Actualizaciones.h"
#include "servicio/CentroNotificaciones.h"
#include "servicio/ErrorAPI.h"
#include "servicio/ErrorRed.h"

#include "Tareas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The service's update feed on loopback: every request gets the same status and body, and
// its path is recorded.
class ServidorFeed : public QObject
{
public:
    // One newConnection can stand for several waiting sockets, hence the inner loop. Status and
    // body are read when the answer is written, so a test may change them between two requests.
    ServidorFeed()
    {
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *conexion = m_servidor.nextPendingConnection()) {
                connect(conexion, &QTcpSocket::readyRead, this, [this, conexion] {
                    m_recibido[conexion] += conexion->readAll();
                    // A request may arrive in pieces; nothing is answered until the blank line
                    // that ends its headers.
                    if (!m_recibido[conexion].contains("\r\n\r\n"))
                        return;
                    // take() drops the buffer with the request complete. From "GET
                    // /servicio/mac/actualizaciones.xml HTTP/1.1" the second word, the path, is
                    // recorded.
                    const QByteArray linea = m_recibido.take(conexion).split('\n').value(0);
                    rutas.append(QString::fromLatin1(linea.split(' ').value(1)));
                    conexion->write("HTTP/1.1 " + QByteArray::number(estado)
                                    + " X\r\n"
                                      "Content-Type: application/xml\r\nContent-Length: "
                                    + QByteArray::number(cuerpo.size())
                                    + "\r\nConnection: close\r\n\r\n" + cuerpo);
                    // Closes only after the pending bytes are written, so the answer is not cut
                    // short.
                    conexion->disconnectFromHost();
                });
                connect(conexion, &QTcpSocket::disconnected, conexion, &QObject::deleteLater);
            }
        });
    }
    bool iniciar() { return m_servidor.listen(QHostAddress::LocalHost); }
    // Valid only after iniciar(), which lets the system pick the port. The final slash matters:
    // without it, resolving "mac/actualizaciones.xml" would replace "servicio" instead of going
    // below it.
    QUrl base() const
    {
        return QUrl(u"http://127.0.0.1:%1/servicio/"_s.arg(m_servidor.serverPort()));
    }

    int estado = 200;
    QByteArray cuerpo;
    QStringList rutas;

private:
    QTcpServer m_servidor;
    // Bytes of requests whose headers are still incomplete, by socket.
    QHash<QTcpSocket *, QByteArray> m_recibido;
};

// Builds a feed with one item per version and link pair; an empty list gives a channel without
// items. Values go in unescaped, so they must not hold XML markup characters.
QByteArray feed(const QList<std::pair<QString, QString>> &versiones)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:v=\"urn:x-versiones\">"
                     "<channel><title>Tavorline Dravelin</title>";
    for (const auto &[version, enlace] : versiones)
        xml += u"<item><title>Tavorline Dravelin %1</title><v:shortVersionString>%1"
               "</v:shortVersionString><link>%2</link></item>"_s.arg(version, enlace)
                   .toUtf8();
    return xml + "</channel></rss>";
}

// The visible update box, or null. Hidden boxes do not count, which is what lets cerrarAvisos()
// finish: reject() hides the box it was given.
QMessageBox *aviso()
{
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        if (ventana->objectName() == u"avisoActualizaciones" && ventana->isVisible())
            return qobject_cast<QMessageBox *>(ventana);
    }
    return nullptr;
}

void cerrarAvisos()
{
    while (QMessageBox *abierto = aviso())
        abierto->reject();
    // Lets events posted by the closing run before the next step looks for a box.
    QTest::qWait(0);
}

} // namespace

class tst_Actualizaciones : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;
    ServidorFeed m_feed;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        // Format, path and names must be set before the first default QSettings, which takes its
        // file from them. The server must be listening before its address is stored, because the
        // port is part of it.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_Actualizaciones"_s);
        QCoreApplication::setApplicationVersion(u"1.2.0"_s);
        QVERIFY(m_feed.iniciar());
        QSettings().setValue(u"servidor"_s, m_feed.base().toString());
    }
    void init()
    {
        m_feed.estado = 200;
        m_feed.cuerpo.clear();
        m_feed.rutas.clear();
    }
    // Runs after a failed test too, so a box left open cannot be taken for the next test's.
    void cleanup() { cerrarAvisos(); }

    void laDireccionDelFeedSigueAlServidor()
    {
        QCOMPARE(Actualizaciones::direccionFeed(),
                 m_feed.base().resolved(QUrl(u"mac/actualizaciones.xml"_s)));
        QSettings().setValue(u"servidor"_s, u"https://otro.test/base/"_s);
        QCOMPARE(Actualizaciones::direccionFeed(),
                 QUrl(u"https://otro.test/base/mac/actualizaciones.xml"_s));
        // Later tests reach m_feed through this setting.
        QSettings().setValue(u"servidor"_s, m_feed.base().toString());
    }

    // Each row is read as if 1.2.0 were installed; an empty version means that nothing is to be
    // offered.
    void elFeedOfreceLaVersionMasNueva_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("enlace");
        const QString enlace = u"https://t.test/descargas/td.tar.gz"_s;
        QTest::newRow("una más nueva") << feed({{u"1.3"_s, enlace}}) << u"1.3"_s << enlace;
        QTest::newRow("la misma") << feed({{u"1.2.0"_s, enlace}}) << QString() << QString();
        QTest::newRow("una más vieja") << feed({{u"1.1.9"_s, enlace}}) << QString() << QString();
        // Versions compare number by number, not as text: 1.10 beats 1.4 because 10 is greater
        // than 4, and the order of the items does not matter.
        QTest::newRow("la mayor de varias") << feed({{u"1.3"_s, u"https://t.test/a"_s},
                                                     {u"1.10"_s, u"https://t.test/c"_s},
                                                     {u"1.4"_s, u"https://t.test/b"_s}})
                                            << u"1.10"_s << u"https://t.test/c"_s;
        // 2.0 is the highest, but its file link rules it out, so the offer falls to 1.5 rather
        // than to nothing.
        QTest::newRow("un enlace que no es web no se ofrece")
            << feed({{u"2.0"_s, u"file:///usr/bin/algo"_s}, {u"1.5"_s, enlace}}) << u"1.5"_s
            << enlace;
        QTest::newRow("una versión que no se entiende se salta")
            << feed({{u"9beta"_s, enlace}}) << QString() << QString();
        QTest::newRow("versión y enlace en el adjunto") << QByteArray(
            "<rss><channel><item><title>T</title><enclosure url=\"https://t.test/x.tgz\" "
            "xmlns:v=\"urn:v\" v:version=\"7\"/></item></channel></rss>")
                                                        << u"7"_s << u"https://t.test/x.tgz"_s;
        QTest::newRow("sin entradas") << feed({}) << QString() << QString();
    }
    void elFeedOfreceLaVersionMasNueva()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, version);
        QFETCH(QString, enlace);
        const std::optional<Actualizaciones::Novedad> novedad
            = Actualizaciones::leerFeed(xml, QVersionNumber(1, 2, 0));
        QCOMPARE(novedad.has_value(), !version.isEmpty());
        if (!novedad)
            return;
        QCOMPARE(novedad->version, version);
        QCOMPARE(novedad->enlace, QUrl(enlace));
    }

    // Unclosed elements throw, unlike a well-formed feed without items, which yields no offer.
    void unFeedQueNoEsXmlEsUnError()
    {
        QVERIFY_THROWS_EXCEPTION(Actualizaciones::ErrorFeed,
                                 Actualizaciones::leerFeed("<rss><item>", QVersionNumber(1)));
    }

    void buscarLeeElFeedDelServicio()
    {
        m_feed.cuerpo = feed({{u"1.3.1"_s, u"https://t.test/td"_s}});
        const auto novedad = Tareas::esperar(
            Actualizaciones::buscar(Actualizaciones::direccionFeed(), QVersionNumber(1, 2)));
        QVERIFY(novedad);
        QCOMPARE(novedad->version, u"1.3.1"_s);
        QCOMPARE(m_feed.rutas, QStringList {u"/servicio/mac/actualizaciones.xml"_s});

        // An HTTP error status and a connection that cannot be made surface as different
        // exceptions; port 1 on loopback is expected to refuse.
        m_feed.estado = 404;
        QVERIFY_THROWS_EXCEPTION(ErrorAPI,
                                 Tareas::esperar(Actualizaciones::buscar(
                                     Actualizaciones::direccionFeed(), QVersionNumber(1, 2))));
        QVERIFY_THROWS_EXCEPTION(ErrorRed,
                                 Tareas::esperar(Actualizaciones::buscar(
                                     QUrl(u"http://127.0.0.1:1/mac/actualizaciones.xml"_s), {})));
    }

    void dosAvisosDeActualizarAbrenUnaSolaBusqueda()
    {
        m_feed.cuerpo = feed({{u"1.4"_s, u"https://t.test/td-1.4"_s}});
        Actualizaciones actualizaciones;
        // The hour keeps the automatic search out of this test, so the one search counted comes
        // from the notices.
        actualizaciones.iniciar(std::chrono::hours(1));
        QSignalSpy iniciadas(&actualizaciones, &Actualizaciones::busquedaIniciada);
        QSignalSpy ofrecidas(&actualizaciones, &Actualizaciones::novedadOfrecida);
        Q_EMIT CentroNotificaciones::shared().tavorlineDebeActualizarse();
        Q_EMIT CentroNotificaciones::shared().tavorlineDebeActualizarse();
        QVERIFY(ofrecidas.wait(5000));
        // The first notice starts the search, the second arrives while it runs and this one after
        // the offer. The short wait gives an unwanted second search time to show.
        Q_EMIT CentroNotificaciones::shared().tavorlineDebeActualizarse();
        QTest::qWait(50);
        QCOMPARE(iniciadas.size(), 1);
        QCOMPARE(iniciadas.at(0).at(0).toBool(), true);
        QCOMPARE(ofrecidas.size(), 1);
        QTRY_VERIFY(aviso());
        QVERIFY(aviso()->text().contains(u"1.4"_s));
        QCOMPARE(aviso()->buttons().size(), 2);
    }

    void unaBusquedaInteractivaDiceSiNoHayNadaOSiFallo()
    {
        Actualizaciones actualizaciones;
        QSignalSpy alDia(&actualizaciones, &Actualizaciones::alDia);
        QSignalSpy fallidas(&actualizaciones, &Actualizaciones::busquedaFallida);

        // 1.2 is not newer than the application's 1.2.0, so the search ends as up to date.
        m_feed.cuerpo = feed({{u"1.2"_s, u"https://t.test/td"_s}});
        actualizaciones.buscarAhora();
        QVERIFY(alDia.wait(5000));
        QTRY_VERIFY(aviso());
        QCOMPARE(aviso()->text(), Actualizaciones::textoAlDia());
        // Otherwise aviso() could find this box again instead of the one for the failure.
        cerrarAvisos();

        m_feed.estado = 500;
        actualizaciones.buscarAhora();
        QVERIFY(fallidas.wait(5000));
        QTRY_VERIFY(aviso());
        QVERIFY(aviso()->text().startsWith(u"No se pudo buscar actualizaciones: "_s));
    }

    void lasBusquedasAutomaticasSoloHablanSiHayAlgoNuevo()
    {
        Actualizaciones actualizaciones;
        QSignalSpy iniciadas(&actualizaciones, &Actualizaciones::busquedaIniciada);
        QSignalSpy fallidas(&actualizaciones, &Actualizaciones::busquedaFallida);
        QSignalSpy ofrecidas(&actualizaciones, &Actualizaciones::novedadOfrecida);
        m_feed.estado = 500;
        // With no delay the search starts by itself, and its signal carries false where a
        // requested one carries true.
        actualizaciones.iniciar(std::chrono::milliseconds(0));
        QTRY_COMPARE(m_feed.rutas.size(), 1);
        // The path is recorded before the answer is sent, so time is left for the 500 to arrive
        // and be handled before checking that it stayed silent.
        QTest::qWait(100);
        QCOMPARE(iniciadas.size(), 1);
        QCOMPARE(iniciadas.at(0).at(0).toBool(), false);
        QCOMPARE(fallidas.size(), 0);
        QVERIFY(!aviso());
    }
};

REGISTRAR_PRUEBA(tst_Actualizaciones)

#include "tst_Actualizaciones.moc"
