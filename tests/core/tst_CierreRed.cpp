#include "comun/CierreRed.h"

#include "RegistroPruebas.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

// The requests still running when the application is about to leave its event loop: each is given
// until the limit to finish, what it starts is waited for too, and whatever still runs at the limit
// is aborted, so that nothing is running once the wait is over.
class tst_CierreRed : public QObject
{
    Q_OBJECT

    // Lives as long as the suite: an aborted request's part on the session's thread is long
    // wound down when the session goes.
    QNetworkAccessManager m_red;
    // A loopback server that holds every request until the test answers it.
    QTcpServer m_servidor;
    QList<QPointer<QTcpSocket>> m_retenidas;

    QNetworkReply *pedir()
    {
        const QUrl direccion(QStringLiteral("http://127.0.0.1:%1/").arg(m_servidor.serverPort()));
        return m_red.get(QNetworkRequest(direccion));
    }

    static void responder(QTcpSocket *conexion)
    {
        conexion->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        conexion->disconnectFromHost();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_servidor.listen(QHostAddress::LocalHost));
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *conexion = m_servidor.nextPendingConnection())
                m_retenidas.append(conexion);
        });
        CierreRed::terminarAlSalir(&m_red);
    }

    void cleanup()
    {
        for (const QPointer<QTcpSocket> &conexion : std::as_const(m_retenidas))
            delete conexion.data();
        m_retenidas.clear();
    }

    void sinPeticionesNoEspera()
    {
        QCoro::Task<> espera = CierreRed::terminarPendientes(60s);
        QVERIFY(espera.isReady());
    }

    void unaPeticionQueRespondeATiempoTerminaConSuRespuesta()
    {
        QNetworkReply *respuesta = pedir();
        QTRY_COMPARE(m_retenidas.size(), 1);
        QCoro::Task<> espera = CierreRed::terminarPendientes(60s);
        QVERIFY(!espera.isReady());

        responder(m_retenidas.at(0));
        QTRY_VERIFY(espera.isReady());
        QCOMPARE(respuesta->error(), QNetworkReply::NoError);
        QCOMPARE(respuesta->readAll(), QByteArray("ok"));
        delete respuesta;
    }

    // A request that an answered one starts (a retry, the next step of a loop) is waited for as
    // well.
    void loQueEmpiezaUnaRespuestaTambienSeEspera()
    {
        QNetworkReply *primera = pedir();
        QPointer<QNetworkReply> segunda;
        connect(primera, &QNetworkReply::finished, this, [this, &segunda] { segunda = pedir(); });
        QTRY_COMPARE(m_retenidas.size(), 1);
        QCoro::Task<> espera = CierreRed::terminarPendientes(60s);

        responder(m_retenidas.at(0));
        QTRY_COMPARE(m_retenidas.size(), 2);
        QVERIFY(!espera.isReady());
        QVERIFY(segunda && segunda->isRunning());

        responder(m_retenidas.at(1));
        QTRY_VERIFY(espera.isReady());
        QCOMPARE(segunda->error(), QNetworkReply::NoError);
        delete primera;
        delete segunda.data();
    }

    void unaPeticionSinRespuestaSeAbortaAlLimite()
    {
        QNetworkReply *respuesta = pedir();
        QTRY_COMPARE(m_retenidas.size(), 1);
        QCoro::Task<> espera = CierreRed::terminarPendientes(0ms);
        QTRY_VERIFY(espera.isReady());
        QVERIFY(respuesta->isFinished());
        QCOMPARE(respuesta->error(), QNetworkReply::OperationCanceledError);
        delete respuesta;
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_CierreRed)
#include "tst_CierreRed.moc"
