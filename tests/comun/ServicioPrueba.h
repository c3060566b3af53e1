#pragma once

#include "ProgramaNode.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <stdexcept>

// The local stand-in of the Tavorline service (tests/servicio/servidor.js), run with node on a
// free loopback port for one test suite. Start it in initTestCase, `reiniciar` it in init, stop
// it in cleanupTestCase (the destructor stops it too; and it exits by itself when its stdin
// closes, so a crashed test leaves nothing behind).
//
// The hooks are synchronous: each spins a local event loop until the stand-in answers, and
// throws `ServicioPrueba::Fallo` when it does not answer 200 (Qt Test reports the exception and
// stops the suite).
class ServicioPrueba
{
public:
    class Fallo : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Usuario
    {
        qint64 id = 0;
        QString token;
    };

    ServicioPrueba() = default;
    ~ServicioPrueba();
    ServicioPrueba(const ServicioPrueba &) = delete;
    ServicioPrueba &operator=(const ServicioPrueba &) = delete;

    // Starts the program and waits for its ready line. False, with `error()`, when it could not.
    bool iniciar(const QStringList &argumentos = {});
    void detener();
    bool enMarcha() const { return m_programa.enMarcha() && m_puerto > 0; }
    const QString &error() const { return m_error; }
    // After `detener`: whether the program ended by itself with status 0.
    bool terminoLimpio() const { return m_programa.terminoLimpio(); }

    // "http://127.0.0.1:N/": the base URL a `ClienteAPI` is built with.
    QUrl base() const { return m_base; }
    int puerto() const { return m_puerto; }
    QString llave() const { return m_llave; }

    // Any hook below "/prueba/": `ruta` is what follows it ("fallos", "peticiones?ruta=yo").
    QJsonValue gancho(const QByteArray &metodo, const QString &ruta,
                      const QJsonValue &cuerpo = QJsonValue(QJsonValue::Undefined));

    void reiniciar();
    Usuario crearUsuario(const QJsonObject &datos = {});
    // {"metodo"?, "ruta", "estado"?, "cuerpo"?, "retrasoMs"?, "cortar"?, "veces"?, "saltar"?,
    //  "anunciados"? and "enviados"? (a body cut off short of its announced length),
    //  "retener"? (a name: the request waits until `soltar` with that name)}
    void fallar(const QJsonObject &fallo);
    // Lets the requests held under `nombre` go on.
    void soltar(const QString &nombre);
    // {"metodo", "ruta", "estado", "cuerpo" (or "cuerpoBase64" for bytes), "cabeceras"?, "veces"?}
    void responder(const QJsonObject &respuesta);
    // {"excluirEmisor"?, "exigirActualizacion"?, "rechazarTokens"?}
    void opciones(const QJsonObject &opciones);
    // The request log, filtered by path prefix (below "api/v1/") and method.
    QJsonArray peticiones(const QString &ruta = {}, const QString &metodo = {});
    void borrarPeticiones();

private:
    ProgramaNode m_programa;
    QNetworkAccessManager m_red;
    QUrl m_base;
    int m_puerto = 0;
    QString m_llave;
    QString m_error;
};
