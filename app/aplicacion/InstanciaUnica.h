#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

// One running application per user. The first launch listens on a local socket; a later launch
// (the desktop opening a "tavorline://" address, for instance) hands its addresses to the
// running one and exits. The socket lives in the user's private runtime folder and only the
// same user may connect; even so, what arrives is outside input: each address is checked by
// whoever receives it (the account checks a login callback against its own attempt).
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
    // the start of `main`, before any window exists). True when a running instance took them;
    // false when none runs.
    bool reenviar(const QStringList &direcciones, int esperaMs = 5000);

    // Becomes the running instance. A socket left behind by a crashed instance is replaced; a
    // live one is not. False when the socket cannot be taken.
    bool escuchar();
    bool escuchando() const;

    // The longest line taken from another launch; longer ones are dropped whole.
    static constexpr qsizetype maximoLinea = 16 * 1024;
    // The most addresses taken from one launch.
    static constexpr int maximoDirecciones = 32;

Q_SIGNALS:
    // An address handed over by another launch that parses as an absolute URL.
    void urlRecibida(const QString &direccion);

private:
    void alConectar();
    void leer(QLocalSocket *conexion);

    QString m_nombre;
    QLocalServer *m_servidor = nullptr;
};
