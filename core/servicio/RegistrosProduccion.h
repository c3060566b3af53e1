#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Records of the service operations on files, production data, revisions, structures, AI and
// writing activity. The typed ones decode strictly, as those of RegistrosServicio.h do; the
// others are plain results that the client puts together from loose replies.

// One earlier revision of a script.
struct RevisionAnterior
{
    QString id;
    QString nombre;
    QString fecha;
    std::optional<QString> hex;
    // How many later revisions, the one being edited included, restoring this one sends to the
    // trash.
    qint64 posteriores = 0;

    const QString &identidad() const { return id; }
    bool operator==(const RevisionAnterior &) const = default;
    static RevisionAnterior desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// The user's writing activity for today.
struct Hoy
{
    struct Totales
    {
        qint64 agregadas = 0;
        qint64 borradas = 0;
        qint64 segundos = 0;

        bool operator==(const Totales &) const = default;
        static Totales desdeJson(const QJsonValue &valor, const QString &ruta = {});
    };

    bool activa = false;
    std::optional<Totales> hoy;
    // Callers take a missing value as false.
    std::optional<bool> conActividad;
    std::optional<QString> fecha;
    // A time zone identifier; callers fall back to the system's zone when it names none.
    std::optional<QString> zona;

    bool operator==(const Hoy &) const = default;
    static Hoy desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// One file of a multipart upload.
struct ArchivoMultiparte
{
    QString campo;
    QByteArray datos;
    QString nombre;
    QByteArray tipo = "application/octet-stream";
};

// The text fields of a multipart upload, written in this order.
using CamposMultiparte = QList<std::pair<QString, QString>>;

// Where the service keeps an uploaded element photo: `ruta` is what `archivoPrivado` and
// `quitarFotoElemento` take; `url` an address of the photo.
struct FotoElemento
{
    QString ruta;
    QString url;

    bool operator==(const FotoElemento &) const = default;
};

// The narrative structure templates and the user's own structures. `orden` lists the keys of
// `plantillas` in the order the service wrote them.
struct EstructurasNarrativas
{
    QJsonObject plantillas;
    QStringList orden;
    QList<QJsonObject> biblioteca;
};

// The reply to saving a structure: its id (when the service gave a text one) and the library.
struct EstructuraGuardada
{
    std::optional<QString> id;
    QList<QJsonObject> biblioteca;
};

// A character arc proposed by the AI.
struct ArcoIa
{
    QList<QJsonObject> momentos;
    std::optional<QString> nota;
};

namespace RegistrosProduccion {

QList<RevisionAnterior> listaRevisiones(const QByteArray &respuesta); // {"revisiones": [...]}

} // namespace RegistrosProduccion
