#pragma once

#include "ProgramaNode.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class ServicioPrueba;

// The stand-in relay (tests/servicio/relevo/servidor.js), run with node on a free loopback port
// beside a running `ServicioPrueba`, whose key and secret it shares. `iniciar` tells the service
// where the relay is, so that "tiempo-real" points at it and the service's publications reach it.
// The hooks go through the service (which forwards them), and throw `ServicioPrueba::Fallo` when
// they are not answered with 200. The relay exits by itself when its stdin closes.
class RelevoPrueba
{
public:
    // The secret the stand-in service signs channels with unless told otherwise.
    static constexpr const char *secretoPorDefecto = "secreto-prueba";

    RelevoPrueba() = default;
    ~RelevoPrueba();
    RelevoPrueba(const RelevoPrueba &) = delete;
    RelevoPrueba &operator=(const RelevoPrueba &) = delete;

    // Starts the relay and attaches it to `servicio`. False, with `error()`, when it could not.
    bool iniciar(ServicioPrueba &servicio, const QString &secreto = secretoPorDefecto);
    void detener();
    const QString &error() const { return m_error; }
    int puerto() const { return m_puerto; }

    // Forgets every socket (dropping the open ones) and sets every switch back.
    void reiniciar();
    // Modes and faults: {"cortar", "usuario", "cerrar", "rechazarConexiones",
    // "rechazarSuscripciones", "firmas", "retrasoMs", "datos", "presencia", "activityTimeout",
    // "exigirPong", "eventosCliente"}.
    QJsonObject ajustar(const QJsonObject &cambios);
    // Every socket since the last reset: {"opciones", "sockets": [{"socket_id", "consulta",
    // "parametros", "abierta", "cierre"?, "canales", "enviados"}]}.
    QJsonObject estado();
    // Publishes an event; answers how many sockets it went to.
    int publicar(const QString &canal, const QString &evento, const QJsonObject &datos,
                 const QString &excluirSocket = {});

private:
    ServicioPrueba *m_servicio = nullptr;
    ProgramaNode m_programa;
    int m_puerto = 0;
    QString m_error;
};
