#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One character of the open script as the collaboration core reports it. Decoding never fails:
// a missing or ill-typed value takes its empty or zero default.
struct Personaje
{
    // The character's presence in one scene of a presence strip.
    struct Segmento
    {
        QString id;
        QString numero;
        // Width in the strip, proportional to the scene's duration.
        double ancho = 0;
        bool aparece = false;

        bool operator==(const Segmento &) const = default;
    };

    // One moment of the arc; `huerfano` when its scene has been deleted.
    struct Momento
    {
        QString id;
        QString escena;
        QString numero;
        QString texto;
        bool huerfano = false;

        bool operator==(const Momento &) const = default;
    };

    struct Relacion
    {
        QString id;
        QString con;
        QString texto;
        // Scenes the two share, as the core counts them.
        qint64 juntos = 0;

        bool operator==(const Relacion &) const = default;
    };

    // One line of dialogue; `id` is its position in the core's list.
    struct Linea
    {
        qint64 id = 0;
        QString escenaId;
        QString numero;
        QString texto;

        bool operator==(const Linea &) const = default;
    };

    QString nombre;
    QString actor;
    std::optional<QString> fotoUrl;
    qint64 porcentaje = 0;
    QList<QString> escenasIds;
    QList<Segmento> segmentos;
    qint64 minutos = 0;
    qint64 escenas = 0;
    qint64 total = 0;
    std::optional<QString> entra;
    std::optional<QString> sale;
    QHash<QString, QString> campos;
    QList<Momento> arco;
    QList<Relacion> relaciones;
    QHash<QString, qint64> juntos;
    QList<Linea> voz;

    bool operator==(const Personaje &) const = default;

    static Personaje de(const QJsonObject &registro);
    static Segmento segmento(const QJsonObject &registro);
    static Momento momento(const QJsonObject &registro);
    static Relacion relacion(const QJsonObject &registro);
    static Linea linea(qint64 posicion, const QJsonObject &registro);

    // The initials an avatar draws: parentheticals dropped, the first letter of the first two
    // words, upper-cased.
    static QString iniciales(const QString &nombre);
};

// How the core's loose values are read: texts only from strings, numbers from any number,
// truncated and held within 64 bits, Booleans from a Boolean or the numbers exactly 0 and 1.
namespace LecturaJson {

std::optional<QString> texto(const QJsonValue &valor);
qint64 entero(const QJsonValue &valor);
std::optional<bool> booleano(const QJsonValue &valor);

} // namespace LecturaJson
