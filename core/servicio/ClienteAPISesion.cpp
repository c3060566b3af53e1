#include "ClienteAPI.h"

#include "servicio/DecodificacionEstricta.h"

#include <QJsonDocument>
#include <QJsonObject>

QCoro::Task<ClienteAPI::RespuestaToken> ClienteAPI::cambiarCodigo(QString codigo,
                                                                  QString verificador) const
{
    const ClienteAPI cliente = *this;
    // Built apart from the co_await: g++ 12 cannot take a braced list inside one.
    QMap<QString, QString> cuerpo;
    cuerpo.insert(QStringLiteral("code"), codigo);
    cuerpo.insert(QStringLiteral("code_verifier"), verificador);
    const QByteArray respuesta
        = co_await cliente.peticion(QStringLiteral("POST"), QStringLiteral("token"), cuerpo);
    co_return DecodificacionEstricta::decodificar<RespuestaToken>(respuesta);
}

QCoro::Task<QUrl> ClienteAPI::sesionWeb(std::optional<QString> destino) const
{
    const ClienteAPI cliente = *this;
    // Without a destination the body is still an (empty) object, never no body.
    QMap<QString, QString> cuerpo;
    if (destino)
        cuerpo.insert(QStringLiteral("destino"), *destino);
    const QByteArray respuesta
        = co_await cliente.peticion(QStringLiteral("POST"), QStringLiteral("sesion-web"), cuerpo);
    const CamposEstrictos campos(DecodificacionEstricta::json(respuesta), QString());
    const QUrl url = campos.registro(u"url", &CamposEstrictos::comoUrl);
    // The address is signed: the error names the key, never the value.
    if (url.isRelative())
        throw ErrorDecodificacion(QStringLiteral("«url» no es una dirección absoluta"));
    co_return url;
}

QCoro::Task<> ClienteAPI::avisarUso(QString instalacion, QString version,
                                    std::optional<qint64> build, QString sistema,
                                    QString idioma) const
{
    const ClienteAPI cliente = *this;
    QJsonObject cuerpo;
    cuerpo.insert(QStringLiteral("identificador"), instalacion);
    cuerpo.insert(QStringLiteral("version"), version);
    cuerpo.insert(QStringLiteral("sistema"), sistema);
    cuerpo.insert(QStringLiteral("idioma"), idioma);
    if (build)
        cuerpo.insert(QStringLiteral("build"), *build);
    // Every status ends the report normally; the reply's bytes are dropped.
    co_await cliente.peticionCruda(QStringLiteral("POST"), QStringLiteral("app-mac/uso"),
                                   QJsonDocument(cuerpo).toJson(QJsonDocument::Compact));
}

QCoro::Task<> ClienteAPI::salir() const
{
    const ClienteAPI cliente = *this;
    // The reply's body, if any, says nothing the sign-out needs.
    co_await cliente.peticion(QStringLiteral("POST"), QStringLiteral("salir"),
                              QMap<QString, QString>());
}
