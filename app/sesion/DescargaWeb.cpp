#include "DescargaWeb.h"

#include "servicio/ClienteAPI.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

struct BorrarDespues
{
    void operator()(QNetworkReply *respuesta) const { respuesta->deleteLater(); }
};

} // namespace

namespace DescargaWeb {

QCoro::Task<std::optional<QByteArray>> bytes(QUrl url, qint64 maximo)
{
    const QString esquema = url.scheme();
    if (esquema != u"http" && esquema != u"https")
        co_return std::nullopt;

    QNetworkRequest peticion(url);
    peticion.setTransferTimeout(ClienteAPI::tiempoLimiteMs);
    // A redirect is followed only within the address's own scheme: Qt's default would also take
    // an http address on to https, which the caller did not hand over.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::UserVerifiedRedirectPolicy);
    std::unique_ptr<QNetworkReply, BorrarDespues> respuesta(
        ClienteAPI::sesionCompartida()->get(peticion));
    QNetworkReply *r = respuesta.get();
    QObject::connect(r, &QNetworkReply::redirected, r, [r, esquema](const QUrl &destino) {
        if (destino.scheme() == esquema)
            Q_EMIT r->redirectAllowed();
        else
            r->abort();
    });
    // Shared with the handler, which the reply may outlive this frame to call.
    auto demasiado = std::make_shared<bool>(false);
    QObject::connect(r, &QNetworkReply::downloadProgress, r,
                     [r, demasiado, maximo](qint64 recibidos, qint64 total) {
                         if (recibidos > maximo || total > maximo) {
                             *demasiado = true;
                             r->abort();
                         }
                     });
    co_await r;
    if (*demasiado || r->error() != QNetworkReply::NoError
        || r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    const QByteArray datos = r->readAll();
    if (datos.size() > maximo)
        co_return std::nullopt;
    co_return datos;
}

} // namespace DescargaWeb
