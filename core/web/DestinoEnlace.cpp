#include "DestinoEnlace.h"

#include "web/Web.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Destinos {

DestinoEnlace de(const QUrl &url, const QUrl &servidor)
{
    const QString esquema = url.scheme().toLower();
    if (esquema.isEmpty())
        return DestinoEnlace::fuera;
    static const QStringList internos {u"about"_s, u"blob"_s, u"data"_s, u"javascript"_s};
    if (internos.contains(esquema))
        return DestinoEnlace::dentro;
    if (esquema != u"http" && esquema != u"https")
        return DestinoEnlace::fuera;
    const QString host = url.host().toLower();
    if (host == QStringView(hostGoogle))
        return DestinoEnlace::googleNoPermitido;
    if (host != servidor.host().toLower())
        return DestinoEnlace::fuera;
    // A plain-http page of the service's host is no page of the service: anyone on the way can
    // write it, so it must not reach the web view's bridge, whatever port it names.
    if (esquema != servidor.scheme().toLower())
        return DestinoEnlace::fuera;
    return Web::puertoEfectivo(url) == Web::puertoEfectivo(servidor) ? DestinoEnlace::dentro
                                                                     : DestinoEnlace::fuera;
}

bool paraElSistema(const QUrl &url)
{
    static const QStringList esquemas {u"https"_s, u"http"_s, u"mailto"_s, u"tel"_s};
    return esquemas.contains(url.scheme().toLower());
}

} // namespace Destinos
