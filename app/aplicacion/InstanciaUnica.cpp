#include "InstanciaUnica.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace {

// A launch that connects and then says nothing is let go after this long.
constexpr int esperaConexionMs = 10000;

// Lines read so far on one connection, kept on the socket itself.
constexpr char propiedadLineas[] = "dravelinLineas";

} // namespace

InstanciaUnica::InstanciaUnica(QString nombre, QObject *parent)
    : QObject(parent)
    , m_nombre(std::move(nombre))
{ }

InstanciaUnica::~InstanciaUnica() = default;

QString InstanciaUnica::nombrePorDefecto()
{
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!carpeta.isEmpty())
        return QDir(carpeta).filePath(QStringLiteral("tavorline-dravelin"));
    // Without a runtime folder the socket goes to the system's temporary folder, per user.
    return QStringLiteral("tavorline-dravelin-") + QString::number(::getuid());
}

QStringList InstanciaUnica::direccionesDe(const QStringList &argumentos, const QString &carpeta)
{
    QStringList direcciones;
    for (const QString &argumento : argumentos) {
        if (argumento.isEmpty())
            continue;
        const QUrl url(argumento, QUrl::StrictMode);
        // "tavorline://auth?…" and "file:///…" are addresses; "Acto 1.fdx" and "/tmp/a" are not.
        if (url.isValid() && !url.isRelative() && url.scheme().size() > 1) {
            direcciones.append(argumento);
            continue;
        }
        const QString ruta = QDir::cleanPath(QDir(carpeta).absoluteFilePath(argumento));
        direcciones.append(QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded));
    }
    return direcciones;
}

bool InstanciaUnica::reenviar(const QStringList &direcciones, int esperaMs)
{
    QLocalSocket conexion;
    conexion.connectToServer(m_nombre);
    if (!conexion.waitForConnected(esperaMs))
        return false;
    QByteArray mensaje;
    for (const QString &direccion : direcciones)
        mensaje += direccion.toUtf8().replace('\n', ' ') + '\n';
    mensaje += '\n';
    conexion.write(mensaje);
    if (!conexion.waitForBytesWritten(esperaMs))
        return false;
    // The answer says the running instance is alive and took the addresses, not merely that a
    // socket file was there.
    while (!conexion.canReadLine()) {
        if (!conexion.waitForReadyRead(esperaMs))
            return false;
    }
    conexion.disconnectFromServer();
    return true;
}

bool InstanciaUnica::escuchar()
{
    if (escuchando())
        return true;
    // With access options Qt binds in a private folder and renames the socket into place, which
    // would silently take the name from a live instance: ask first whether one answers.
    QLocalSocket prueba;
    prueba.connectToServer(m_nombre);
    if (prueba.waitForConnected(1000))
        return false;
    // Nobody answers: whatever is there was left behind by an instance that crashed.
    QLocalServer::removeServer(m_nombre);
    auto *servidor = new QLocalServer(this);
    servidor->setSocketOptions(QLocalServer::UserAccessOption);
    if (!servidor->listen(m_nombre)) {
        delete servidor;
        return false;
    }
    m_servidor = servidor;
    connect(m_servidor, &QLocalServer::newConnection, this, &InstanciaUnica::alConectar);
    return true;
}

bool InstanciaUnica::escuchando() const
{
    return m_servidor && m_servidor->isListening();
}

void InstanciaUnica::alConectar()
{
    while (QLocalSocket *conexion = m_servidor->nextPendingConnection()) {
        connect(conexion, &QLocalSocket::readyRead, this, [this, conexion] { leer(conexion); });
        connect(conexion, &QLocalSocket::disconnected, conexion, &QObject::deleteLater);
        QTimer::singleShot(esperaConexionMs, conexion, [conexion] { conexion->abort(); });
        leer(conexion);
    }
}

void InstanciaUnica::leer(QLocalSocket *conexion)
{
    int lineas = conexion->property(propiedadLineas).toInt();
    while (conexion->canReadLine()) {
        const QByteArray linea = conexion->readLine().chopped(1);
        if (linea.isEmpty()) {
            conexion->write("\n");
            conexion->disconnectFromServer();
            return;
        }
        if (++lineas > maximoDirecciones || linea.size() > maximoLinea)
            continue;
        // Passed on as written: the login callback's scheme and host are compared as text.
        const QString direccion = QString::fromUtf8(linea);
        const QUrl url(direccion, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative())
            Q_EMIT urlRecibida(direccion);
    }
    conexion->setProperty(propiedadLineas, lineas);
    // A line longer than the limit, without its end in sight: this is no launch of ours.
    if (conexion->bytesAvailable() > maximoLinea)
        conexion->abort();
}
