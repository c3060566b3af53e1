#include "InstanciaUnica.h"

#include "servicio/InicioSesion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A launch that connects and then says nothing is let go after this long.
constexpr int esperaConexionMs = 10000;

// Lines read so far on one connection, kept on the socket itself.
constexpr char propiedadLineas[] = "dravelinLineas";

// Whether the process at the other end of `conexion` runs as this user.
bool delMismoUsuario(const QLocalSocket &conexion)
{
    ucred credenciales {};
    socklen_t largo = sizeof credenciales;
    return ::getsockopt(int(conexion.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credenciales,
                        &largo)
        == 0
        && credenciales.uid == ::getuid();
}

// Hands `direcciones` to whoever listens on the socket `nombre` and waits for the answer that
// says it took them. Only a listener of this user's hears them: any process may listen on an
// abstract name, and a sign-in's answer carries its code and state. Another user's listener is
// told nothing, as if nobody listened.
bool entregar(const QString &nombre, QLocalSocket::SocketOptions opciones,
              const QStringList &direcciones, int esperaMs)
{
    QLocalSocket conexion;
    conexion.setSocketOptions(opciones);
    conexion.connectToServer(nombre);
    if (!conexion.waitForConnected(esperaMs))
        return false;
    if (!delMismoUsuario(conexion)) {
        conexion.abort();
        return false;
    }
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
    QStringList resto;
    for (const QString &direccion : direcciones) {
        const std::optional<QString> estado = InicioSesion::estadoDe(direccion);
        if (!estado
            || !entregar(nombreDevolucion(*estado), QLocalSocket::AbstractNamespaceOption,
                         {direccion}, esperaMs))
            resto.append(direccion);
    }
    if (!direcciones.isEmpty() && resto.isEmpty())
        return true;
    return entregar(m_nombre, {}, resto, esperaMs);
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
    m_servidor = servir(m_nombre, QLocalServer::UserAccessOption);
    return m_servidor != nullptr;
}

bool InstanciaUnica::escuchando() const
{
    return m_servidor && m_servidor->isListening();
}

bool InstanciaUnica::esperarDevolucion(const std::optional<QString> &estado)
{
    const QString nombre = estado ? nombreDevolucion(*estado) : QString();
    if (m_devolucion && m_devolucion->serverName() == nombre)
        return true;
    // Let go later: the answer that ends the attempt is read from one of this server's
    // connections.
    if (m_devolucion) {
        m_devolucion->close();
        m_devolucion->deleteLater();
        m_devolucion = nullptr;
    }
    if (!estado)
        return true;
    m_devolucion = servir(nombre, QLocalServer::AbstractNamespaceOption);
    return m_devolucion != nullptr;
}

QLocalServer *InstanciaUnica::servir(const QString &nombre, QLocalServer::SocketOptions opciones)
{
    auto *servidor = new QLocalServer(this);
    servidor->setSocketOptions(opciones);
    if (!servidor->listen(nombre)) {
        delete servidor;
        return nullptr;
    }
    connect(servidor, &QLocalServer::newConnection, this,
            [this, servidor] { alConectar(servidor); });
    return servidor;
}

QString InstanciaUnica::nombreDevolucion(const QString &estado)
{
    const QByteArray resumen
        = QCryptographicHash::hash(estado.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("tavorline-dravelin-inicio-") + QString::fromLatin1(resumen);
}

void InstanciaUnica::alConectar(QLocalServer *servidor)
{
    const bool deCualquiera = servidor->socketOptions() & QLocalServer::AbstractNamespaceOption;
    while (QLocalSocket *conexion = servidor->nextPendingConnection()) {
        // The connection outlives a server that stops listening while it is read.
        conexion->setParent(this);
        if (deCualquiera && !delMismoUsuario(*conexion)) {
            conexion->abort();
            conexion->deleteLater();
            continue;
        }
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
