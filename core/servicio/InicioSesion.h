#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// One browser login attempt: the authorization code flow with a proof key (PKCE, method S256).
// It makes the secret verifier, the anti-forgery state and the address of the service's
// authorization page, and later checks the address the browser sends back.
//
// The state check in `codigo` is the only thing that tells our own callback from one forged by
// another local program (anyone can open a "tavorline://auth" address), so it compares exactly.
class InicioSesion
{
public:
    // Fresh verifier and state on every call.
    explicit InicioSesion(const QUrl &servidor);

    // 43 characters of the Base64url alphabet; never leaves the process except in the exchange.
    const QString &verificador() const { return m_verificador; }
    // 22 characters of the Base64url alphabet.
    const QString &estado() const { return m_estado; }
    const QUrl &urlAutorizar() const { return m_urlAutorizar; }

    // The authorization code when `direccion`, the callback address as the browser wrote it,
    // answers this attempt; nothing otherwise. Its scheme must be "tavorline" and its host
    // "auth", compared as written (case-sensitive), so it is read before any URL parsing.
    std::optional<QString> codigo(const QString &direccion) const;

    // The state a callback address, as the browser wrote it, says it answers: the attempt it
    // belongs to. Nothing when the address is no "tavorline://auth" callback or names no state.
    static std::optional<QString> estadoDe(const QString &direccion);

    // The S256 challenge of a verifier: unpadded Base64url of the SHA-256 of its UTF-8 bytes.
    static QString desafio(const QString &verificador);

    // The address the service sends the browser back to.
    static QString redireccion() { return QStringLiteral("tavorline://auth"); }

private:
    // `bytes` bytes from the system's secure generator, as unpadded Base64url.
    static QString aleatorio(int bytes);

    QString m_verificador;
    QString m_estado;
    QUrl m_urlAutorizar;
};
