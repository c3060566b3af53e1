/*
 * Sends requests and unpacks replies: `estandar` throws on a status outside 2xx, so its callers
 * see only successful bytes to pass to `registro` and `listaDeObjetos`, while `arreglo` and `json`
 * build the bodies that go out.
 */
#include "OperacionesServicio.h"

#include "servicio/DecodificacionEstricta.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace OperacionesServicio {

bool exito(int estado)
{
    return estado >= 200 && estado <= 299;
}

QCoro::Task<QByteArray> estandar(ClienteAPI cliente, QString metodo, QString ruta,
                                 std::optional<QByteArray> json, ClienteAPI::Consulta consulta,
                                 ClienteAPI::Cabeceras cabeceras)
{
    const ClienteAPI::Respuesta respuesta
        = co_await cliente.peticionCruda(std::move(metodo), std::move(ruta), std::move(json),
                                         std::move(consulta), std::move(cabeceras));
    if (!exito(respuesta.estado))
        throw ClienteAPI::error(respuesta.estado, respuesta.cuerpo);
    co_return respuesta.cuerpo;
}

QJsonObject registro(const QByteArray &respuesta)
{
    return DecodificacionEstricta::json(respuesta).toObject();
}

QList<QJsonObject> listaDeObjetos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return {};
    QList<QJsonObject> objetos;
    for (const QJsonValue &elemento : valor.toArray()) {
        // One element of another type discards everything gathered so far: [{}, 5] gives [], the
        // same result as an empty array, so a caller can't tell the two apart.
        if (!elemento.isObject())
            return {};
        objetos.append(elemento.toObject());
    }
    return objetos;
}

QJsonArray arreglo(const QList<QJsonObject> &objetos)
{
    QJsonArray resultado;
    for (const QJsonObject &objeto : objetos)
        resultado.append(objeto);
    return resultado;
}

QByteArray json(const QJsonObject &cuerpo)
{
    return QJsonDocument(cuerpo).toJson(QJsonDocument::Compact);
}

} // namespace OperacionesServicio
