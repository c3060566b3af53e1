/*
 * Decodes the relay's location and builds the socket address from it, checking the port before the
 * URL is put together and the host once it is.
 */
#include "RegistrosTiempoReal.h"

#include "servicio/DecodificacionEstricta.h"

namespace {

bool esHostLocal(const QString &host)
{
    // Lowering the case first makes "App.TEST" count as local too.
    const QString minusculas = host.toLower();
    return minusculas == u"localhost" || minusculas == u"127.0.0.1"
        || minusculas.endsWith(u".test");
}

} // namespace

TiempoReal TiempoReal::desdeJson(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    return {campos.texto(u"host"), campos.entero(u"puerto"), campos.texto(u"esquema"),
            campos.texto(u"llave")};
}

std::optional<QUrl> TiempoReal::direccionSocket() const
{
    // The range is checked on the 64-bit value because the cast to int below could wrap:
    // 4294967376 would come out as port 80.
    if (puerto < 0 || puerto > 65535)
        return std::nullopt;
    const bool cifrado = esquema == u"https" || esquema == u"wss" || !esHostLocal(host);
    QUrl url;
    url.setScheme(cifrado ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setHost(host);
    url.setPort(int(puerto));
    url.setPath(QStringLiteral("/app/") + llave);
    url.setQuery(QStringLiteral("protocol=7&client=tavorline-mac&version=1.0"));
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}
