#include "NavegadorPrueba.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace NavegadorPrueba {

QString redireccion(const QUrl &pagina)
{
    QNetworkAccessManager red;
    QNetworkRequest peticion(pagina);
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *respuesta = red.get(peticion);
    QEventLoop bucle;
    QObject::connect(respuesta, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    bucle.exec();
    const QString destino = QString::fromUtf8(respuesta->rawHeader("Location"));
    respuesta->deleteLater();
    return destino;
}

} // namespace NavegadorPrueba
