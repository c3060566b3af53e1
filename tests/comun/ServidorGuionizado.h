#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A raw HTTP/1.1 server on a free loopback port that answers every request with the bytes a test
// scripts for it, exactly as given, then closes the connection. It sees what the stand-in
// service cannot show: a connection closed before any reply, a body cut off short of its
// announced length, and every attempt Qt's HTTP layer makes on its own.
class ServidorGuionizado : public QObject
{
    Q_OBJECT

public:
    // The bytes to answer the request numbered `numero` (from 0, in arrival order) with; empty
    // closes the connection without a reply.
    using Guion = std::function<QByteArray(int numero, const QByteArray &peticion)>;

    explicit ServidorGuionizado(Guion guion, QObject *parent = nullptr);

    // "http://127.0.0.1:N/".
    QUrl base() const;
    // The request line of every request received ("POST /api/v1/guiones HTTP/1.1"), in order.
    const QList<QByteArray> &peticiones() const { return m_peticiones; }

    // A 200 reply that announces `anunciados` bytes of JSON and carries only `enviados`.
    static QByteArray cortada(int anunciados, int enviados);
    // A whole reply with this status and JSON body.
    static QByteArray entera(int estado, const QByteArray &json);

private:
    void atender(QTcpSocket *conexion);

    QTcpServer m_servidor;
    Guion m_guion;
    QList<QByteArray> m_peticiones;
};
