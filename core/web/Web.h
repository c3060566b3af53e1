#pragma once

#include <QUrl>

// The service's base URL and whether an address belongs to it. The web host adds its web-view
// configuration elsewhere; what lives here is what the account and the service client need.
namespace Web {

// The user setting "servidor" when it parses as a URL that `servidorValido` accepts; otherwise
// `produccion`. Read afresh on every call.
QUrl servidor();

// The production base URL.
QUrl produccion();

// "https" with a host, or "http" to "localhost", "127.0.0.1" or a host ending in ".test".
bool servidorValido(const QUrl &url);

// Same scheme (as written), same host (any letter case) and the same explicit port, if any.
bool esDelServidor(const QUrl &url);

// Scheme and host in any letter case, and the effective port (the explicit one, else 443 for
// "https" and 80 otherwise): what a browser calls one origin.
bool mismoOrigen(const QUrl &a, const QUrl &b);

// The effective port of `url`: its explicit port, else 443 for "https" and 80 otherwise.
int puertoEfectivo(const QUrl &url);

} // namespace Web
