#pragma once

#include "servicio/ErrorAPI.h"
#include "servicio/RegistrosServicio.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

class QNetworkAccessManager;

// The client of the Tavorline service: a small value built from the service's base URL, the
// account token and the shared network access manager. Callers build a fresh one whenever they
// need it and keep none. Every request goes through `peticionCruda`, which builds the address
// and headers, sends a large JSON body ahead in pieces ("trozos") and screens the two statuses
// that concern the whole application (401 and 426).
//
// Failures: a reply with a status is judged by the operation and thrown as `ErrorAPI`; a
// transfer that ends without an HTTP reply throws `ErrorRed`; nothing is ever retried here.
class ClienteAPI
{
public:
    // A query item: a name and an optional value ("a" or "a=b").
    using Consulta = QList<std::pair<QString, std::optional<QString>>>;
    // Extra headers of one operation, name to value.
    using Cabeceras = QMap<QString, QString>;
    using RespuestaToken = ::RespuestaToken;

    // The builder's result: the HTTP status (0 for a reply that was not an HTTP reply) and the
    // reply's bytes.
    struct Respuesta
    {
        int estado = 0;
        QByteArray cuerpo;
    };

    // The name of the notification posted when the service answers 426; it is delivered as
    // `CentroNotificaciones::tavorlineDebeActualizarse`.
    static constexpr QLatin1String debeActualizarse {"TavorlineDebeActualizarse"};
    // Bodies of this many bytes or more go out in pieces.
    static constexpr qsizetype umbralTrozos = 131072;
    // The most UTF-8 bytes a piece holds.
    static constexpr qsizetype maximoTrozo = 100000;
    static constexpr int tiempoLimiteMs = 60000;

    ClienteAPI(QUrl servidor, std::optional<QString> token,
               QNetworkAccessManager *sesion = sesionCompartida());

    const QUrl &servidor() const { return m_servidor; }
    const std::optional<QString> &token() const { return m_token; }
    QNetworkAccessManager *sesion() const { return m_sesion; }

    // The one network access manager of the application (created on first use, on the main
    // thread, owned by the application object).
    static QNetworkAccessManager *sesionCompartida();

    // "Tavorline Dravelin/<version> (<system> <major>)", fixed at its first use.
    static QString agente();

    // Builds and sends one request below "api/v1/"; sends a large body in pieces first; screens
    // the status with `comprobar`. Any other status is the operation's to judge.
    QCoro::Task<Respuesta> peticionCruda(QString metodo, QString ruta,
                                         std::optional<QByteArray> json = std::nullopt,
                                         Consulta consulta = {}, Cabeceras cabeceras = {},
                                         bool enTrozos = true) const;

    // The short form for bodies that are flat maps of texts: the bytes of a 2xx reply; any other
    // status is thrown as its `error`.
    QCoro::Task<QByteArray> peticion(QString metodo, QString ruta,
                                     std::optional<QMap<QString, QString>> cuerpo
                                     = std::nullopt) const;

    // Throws on 401 (`noAutenticado`) and on 426 (after posting the update notification).
    static void comprobar(int estado);

    // The `http` error of a failed reply: the reply's JSON "message", else the status's
    // standard reason phrase.
    static ErrorAPI error(int estado, const QByteArray &respuesta);

    // The standard reason phrase of an HTTP status, in the interface language.
    static QString frase(int estado);

    // Cuts a text into pieces of at most `maximoTrozo` UTF-8 bytes, never inside a
    // user-perceived character and, wherever the text allows, between two non-whitespace
    // characters. The pieces joined give back the text exactly.
    static QStringList partir(const QString &texto);

    // The address of a request below "api/v1/".
    QUrl direccion(const QString &ruta, const Consulta &consulta = {}) const;

    // The service's operations, one group per area, each implemented in its own source file
    // (ClienteAPI<Area>.cpp).

    // Scripts, collaboration, trash, copies, shared scripts and collaborators
    // (ClienteAPIGuiones.cpp).

    // Files, images, photos, production data, revisions, configuration, structures, AI, reports,
    // writing activity, preferences and dictionary (ClienteAPIProduccion.cpp).

    // Login (ClienteAPISesion.cpp).

    // POST "token": exchanges the browser's authorization code and the attempt's verifier for
    // the account token. Made on a client without a token.
    QCoro::Task<RespuestaToken> cambiarCodigo(QString codigo, QString verificador) const;
    // POST "sesion-web": an address that opens the web app already signed in at `destino`.
    QCoro::Task<QUrl> sesionWeb(std::optional<QString> destino) const;
    // POST "app-mac/uso": the usage report. The reply is not looked at; only what the builder
    // throws (a transfer failure, 401, 426) comes out.
    QCoro::Task<> avisarUso(QString instalacion, QString version, std::optional<qint64> build,
                            QString sistema, QString idioma) const;

    // Real time (ClienteAPITiempoReal.cpp).

private:
    // Sends the body ahead in pieces and returns the reference for "X-Cuerpo-En-Trozos".
    QCoro::Task<QString> mandarEnTrozos(QByteArray cuerpo) const;

    QUrl m_servidor;
    std::optional<QString> m_token;
    QNetworkAccessManager *m_sesion;
};
