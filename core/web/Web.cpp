/*
 * Chooses the service's base URL and compares addresses with it or with each other. `servidor`
 * falls back to `produccion` unless the stored setting passes `servidorValido`. `esDelServidor`
 * compares ports as written, while `mismoOrigen` goes through `puertoEfectivo`.
 */
#include "Web.h"

#include <QSettings>

namespace Web {

QUrl servidor()
{
    const QVariant guardado = QSettings().value(QStringLiteral("servidor"));
    if (!guardado.isValid())
        return produccion();
    const QUrl url(guardado.toString(), QUrl::StrictMode);
    if (!url.isValid() || !servidorValido(url))
        return produccion();
    return url;
}

QUrl produccion()
{
    static const QUrl direccion(QStringLiteral("https://www.tavorline.com/"));
    return direccion;
}

bool servidorValido(const QUrl &url)
{
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    return host == u"localhost" || host == u"127.0.0.1" || host.endsWith(u".test");
}

bool esDelServidor(const QUrl &url)
{
    const QUrl base = servidor();
    if (url.scheme() != base.scheme())
        return false;
    if (url.host().toLower() != base.host().toLower())
        return false;
    return url.port() == base.port();
}

int puertoEfectivo(const QUrl &url)
{
    if (url.port() >= 0)
        return url.port();
    return url.scheme().toLower() == u"https" ? 443 : 80;
}

bool mismoOrigen(const QUrl &a, const QUrl &b)
{
    // Checking `a` is enough: `b` must then match its non-empty scheme and host.
    if (a.scheme().isEmpty() || a.host().isEmpty())
        return false;
    return a.scheme().toLower() == b.scheme().toLower() && a.host().toLower() == b.host().toLower()
        && puertoEfectivo(a) == puertoEfectivo(b);
}

} // namespace Web
