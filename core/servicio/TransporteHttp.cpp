#include "TransporteHttp.h"

#include "servicio/ErrorRed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstring>

namespace {

// A request body that can be read once only: Qt must rewind the body to send it again, and this
// one refuses, so the request fails with `ContentReSendError` instead.
class CuerpoDeUnaVez : public QIODevice
{
public:
    explicit CuerpoDeUnaVez(QByteArray datos)
        : m_datos(std::move(datos))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        return m_datos.size() - m_leidos + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *destino, qint64 maximo) override
    {
        const qint64 cuantos = qMin(maximo, m_datos.size() - m_leidos);
        std::memcpy(destino, m_datos.constData() + m_leidos, size_t(cuantos));
        m_leidos += cuantos;
        return cuantos;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_datos;
    qint64 m_leidos = 0;
};

bool esIdempotente(const QByteArray &metodo)
{
    return metodo != "POST" && metodo != "PATCH";
}

// Qt's codes below 201 name failures of the connection itself; from 201 up they mostly name
// HTTP statuses, which the operation judges.
bool esDeTransporte(QNetworkReply::NetworkError error)
{
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ContentReSendError;
}

} // namespace

QNetworkReply *TransporteHttp::enviar(QNetworkAccessManager &sesion, QNetworkRequest peticion,
                                      const QByteArray &metodo,
                                      const std::optional<QByteArray> &cuerpo)
{
    // A plain GET also reads the addresses of other schemes the service may hand out ("data:").
    if (metodo == "GET" && !cuerpo)
        return sesion.get(peticion);
    if (esIdempotente(metodo)) {
        return cuerpo ? sesion.sendCustomRequest(peticion, metodo, *cuerpo)
                      : sesion.sendCustomRequest(peticion, metodo);
    }
    const QByteArray datos = cuerpo.value_or(QByteArray());
    // Streamed as it is read, so Qt keeps no copy of it to send again.
    peticion.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    peticion.setHeader(QNetworkRequest::ContentLengthHeader, datos.size());
    auto *dispositivo = new CuerpoDeUnaVez(datos);
    QNetworkReply *respuesta = sesion.sendCustomRequest(peticion, metodo, dispositivo);
    // Read until the reply has finished, and gone with it.
    dispositivo->setParent(respuesta);
    return respuesta;
}

int TransporteHttp::estado(QNetworkReply &respuesta)
{
    const QVariant codigo = respuesta.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = respuesta.error();
    if (error != QNetworkReply::NoError && (!codigo.isValid() || esDeTransporte(error)))
        throw ErrorRed(error);
    return codigo.isValid() ? codigo.toInt() : 0;
}
