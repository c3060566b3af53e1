#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QLocalSocket;

// One running application per user. The first launch listens on a local socket; a later launch
// (the desktop opening a "tavorline://" address, for instance) hands its addresses to the
// running one and exits. The socket lives in the user's private runtime folder and only the
// same user may connect; even so, what arrives is outside input: each address is checked by
// whoever receives it (the account checks a login callback against its own attempt).
//
// A browser sign-in's answer may come back through a launch of another environment than the
// instance's: the desktop launches the application in the environment of the browser, and a
// browser already open for another home and runtime folder (a second person trying the
// application under the same system account) has that person's, whose socket is that person's
// instance. So the instance whose sign-in attempt waits also listens on a socket named after the
// attempt's state alone, which the answer carries, in the abstract namespace (no folder, so no
// environment, in its name); a launch hands the answer there first. Anyone on the machine may
// connect to an abstract socket, or listen on one: only this user's launches are heard on it,
// and a launch hands its addresses only to a listener of its own user (to another's, nothing, as
// if nobody listened).
//
// Wire form: each address as one UTF-8 line, then an empty line; the running instance answers
// with one empty line once it has taken them.
class InstanciaUnica : public QObject
{
    Q_OBJECT

public:
    explicit InstanciaUnica(QString nombre = nombrePorDefecto(), QObject *parent = nullptr);
    ~InstanciaUnica() override;

    // The socket of this user's instance: in the runtime folder when the desktop provides one.
    static QString nombrePorDefecto();

    // The addresses a launch was given on its command line, ready to hand over: an absolute URL
    // stays as it is; anything else is a file path, made absolute against `carpeta` (the launch's
    // working folder, which the running instance does not share) and written as a "file:" URL.
    static QStringList direccionesDe(const QStringList &argumentos, const QString &carpeta);

    // Hands `direcciones` to the running instance and waits for its answer (a blocking call for
    // the start of `main`, before any window exists). A sign-in's answer goes to the instance
    // whose attempt waits for it when one does. True when running instances took them all; false
    // when none runs.
    bool reenviar(const QStringList &direcciones, int esperaMs = 5000);

    // Becomes the running instance. A socket left behind by a crashed instance is replaced; a
    // live one is not. False when the socket cannot be taken.
    bool escuchar();
    bool escuchando() const;

    // Waits for the answer to the sign-in attempt of state `estado` on that attempt's own socket,
    // in place of any earlier attempt's; none stops waiting. False when the socket cannot be
    // taken (the answer can then still come through the instance's socket).
    bool esperarDevolucion(const std::optional<QString> &estado);
    // The abstract socket the answer to the attempt of state `estado` is waited for on: a digest
    // of the state, which stays a secret of the browser, the service and the application.
    static QString nombreDevolucion(const QString &estado);

    // The longest line taken from another launch; longer ones are dropped whole.
    static constexpr qsizetype maximoLinea = 16 * 1024;
    // The most addresses taken from one launch.
    static constexpr int maximoDirecciones = 32;

Q_SIGNALS:
    // An address handed over by another launch that parses as an absolute URL.
    void urlRecibida(const QString &direccion);

private:
    // A server of this instance's listening on `nombre`, or null when it cannot.
    QLocalServer *servir(const QString &nombre, QLocalServer::SocketOptions opciones);
    void alConectar(QLocalServer *servidor);
    void leer(QLocalSocket *conexion);

    QString m_nombre;
    QLocalServer *m_servidor = nullptr;
    QLocalServer *m_devolucion = nullptr;
};
