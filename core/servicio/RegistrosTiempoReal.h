#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

// Where the real-time relay is, as the service reports it ("tiempo-real"). All four keys are
// required.
struct TiempoReal
{
    QString host;
    qint64 puerto = 0;
    // "https" or "wss" ask for an encrypted socket; anything else for a plain one.
    QString esquema;
    // The relay's application key, part of the socket's path.
    QString llave;

    bool operator==(const TiempoReal &) const = default;
    static TiempoReal desdeJson(const QJsonValue &valor, const QString &ruta = {});

    // The socket address: "wss" or "ws" (see below), host, port, path "/app/<llave>" and exactly
    // the query "protocol=7&client=tavorline-mac&version=1.0". None when no valid URL results.
    //
    // A plain socket is only ever opened to this machine or a ".test" host: the location comes
    // from the network, and any other host gets "wss" whatever `esquema` says.
    std::optional<QUrl> direccionSocket() const;
};

// The service's signature for a private or presence channel: the "auth" to subscribe with and,
// for a presence channel, the "channel_data" that goes with it. Both are passed on unread.
struct FirmaCanal
{
    QString auth;
    std::optional<QString> datos;

    bool operator==(const FirmaCanal &) const = default;
};
