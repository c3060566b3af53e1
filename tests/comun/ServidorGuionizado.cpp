/*
 * Accepts connections on a port the system picks and gathers each one's bytes until a whole
 * request is in. It then records the request line, asks the script for the reply, writes it and
 * closes, so a connection serves one request. This runs from socket signals and needs a running
 * event loop in its thread.
 */
#include "ServidorGuionizado.h"

#include <QTcpSocket>

namespace {

// Names the socket property that holds a connection's bytes between reads, so that connections do
// not mix.
const char *propiedadLeido = "leido";

// The length of the whole request once its headers and announced body are in; 0 before that.
qsizetype largoCompleto(const QByteArray &leido)
{
    const qsizetype finCabeceras = leido.indexOf("\r\n\r\n");
    if (finCabeceras < 0)
        return 0;
    qsizetype cuerpo = 0;
    for (const QByteArray &linea : leido.left(finCabeceras).split('\n')) {
        const QByteArray limpia = linea.trimmed();
        if (limpia.toLower().startsWith("content-length:"))
            cuerpo = limpia.mid(15).trimmed().toLongLong();
    }
    // The 4 is the blank line's bytes. Headers ending at 50 with a body of 5 make 59.
    const qsizetype total = finCabeceras + 4 + cuerpo;
    return leido.size() >= total ? total : 0;
}

} // namespace

ServidorGuionizado::ServidorGuionizado(Guion guion, QObject *parent)
    : QObject(parent)
    , m_guion(std::move(guion))
{
    m_servidor.listen(QHostAddress::LocalHost);
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections.
        while (QTcpSocket *conexion = m_servidor.nextPendingConnection()) {
            connect(conexion, &QTcpSocket::disconnected, conexion, &QObject::deleteLater);
            connect(conexion, &QTcpSocket::readyRead, this,
                    [this, conexion] { atender(conexion); });
        }
    });
}

QUrl ServidorGuionizado::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_servidor.serverPort()));
}

void ServidorGuionizado::atender(QTcpSocket *conexion)
{
    QByteArray leido = conexion->property(propiedadLeido).toByteArray() + conexion->readAll();
    conexion->setProperty(propiedadLeido, leido);
    const qsizetype largo = largoCompleto(leido);
    if (largo == 0)
        return;
    conexion->setProperty(propiedadLeido, QByteArray());
    const QByteArray peticion = leido.left(largo);
    // Taken before the append, so the first request is number 0.
    const int numero = int(m_peticiones.size());
    m_peticiones.append(peticion.left(peticion.indexOf("\r\n")));

    const QByteArray respuesta = m_guion(numero, peticion);
    if (!respuesta.isEmpty())
        conexion->write(respuesta);
    // Closes once the written bytes have been sent.
    conexion->disconnectFromHost();
}

QByteArray ServidorGuionizado::cortada(int anunciados, int enviados)
{
    // With 100 and 10 the client is promised 100 bytes and gets 10 spaces.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(anunciados) + "\r\nConnection: close\r\n\r\n"
        + QByteArray(enviados, ' ');
}

QByteArray ServidorGuionizado::entera(int estado, const QByteArray &json)
{
    // The reason phrase is OK whatever the status; the length counts bytes, not characters.
    return "HTTP/1.1 " + QByteArray::number(estado)
        + " OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json;
}
