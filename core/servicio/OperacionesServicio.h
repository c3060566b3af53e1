#pragma once

#include "servicio/ClienteAPI.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// The steps that the service operations share: the standard request and the reading of loose
// replies (JSON objects read by key, where a key of another type counts as missing).
//
// The operations pass named values into `co_await` and `co_return`, never braced temporaries:
// GCC 12 destroys such a temporary twice inside a coroutine.
namespace OperacionesServicio {

bool exito(int estado);

// Sends a request through the builder (in pieces when large) and answers the bytes of a 2xx
// reply; any other status throws the client's `error`.
QCoro::Task<QByteArray> estandar(ClienteAPI cliente, QString metodo, QString ruta,
                                 std::optional<QByteArray> json = std::nullopt,
                                 ClienteAPI::Consulta consulta = {},
                                 ClienteAPI::Cabeceras cabeceras = {});

// A reply read as a loose record: an object, or {} for an array. Anything else, an empty body
// included, throws `ErrorDecodificacion`.
QJsonObject registro(const QByteArray &respuesta);

// The value as a list of objects, in order; [] unless it is an array whose every element is an
// object.
QList<QJsonObject> listaDeObjetos(const QJsonValue &valor);
QJsonArray arreglo(const QList<QJsonObject> &objetos);

// Compact JSON, the form every request body takes.
QByteArray json(const QJsonObject &cuerpo);

} // namespace OperacionesServicio
