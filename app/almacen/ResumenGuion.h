#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// Where the writer stood when the editor let go of a script: the scene at the cursor, how far
// through the script the cursor was, the pages and scenes, the words written today and when. The
// home window offers a way back into the script from it without opening it first.
//
// The summaries of every script live together under the user setting "resumenesGuion": the UTF-8
// bytes of one JSON object from script id to summary. They are a cache: a stored value that does
// not decode whole reads as no summary at all, and the next `guardar` starts afresh.
struct ResumenGuion
{
    // The plain text of the nearest scene heading at or before the cursor's line.
    std::optional<QString> escena;
    // The cursor's line counted from 1, over the number of lines; 0 when it is not known.
    double avance = 0;
    qint64 paginas = 0;
    qint64 escenas = 0;
    qint64 palabrasHoy = 0;
    QDateTime fecha;

    bool operator==(const ResumenGuion &) const = default;

    // The JSON form: "escena" left out when absent, "fecha" in seconds since
    // 2001-01-01T00:00:00Z. None when it cannot be written (an `avance` that is not a number).
    std::optional<QJsonObject> json() const;
    // Every key but "escena" required with its type; "escena" may be missing or null. Other
    // keys are ignored.
    static std::optional<ResumenGuion> desdeJson(const QJsonValue &valor);

    // The stored summary of a script; none when nothing is stored or the store does not decode.
    static std::optional<ResumenGuion> leer(const QString &id);
    // Stores this summary under `id`, replacing an earlier one, and drops the summaries of
    // scripts that are no longer among the library's recent scripts (this one stays either way).
    // A summary that cannot be written leaves the stored data as it was.
    void guardar(const QString &id) const;
    // Removes the stored summaries whose id `quitar` accepts; a store that does not decode is
    // left alone.
    static void olvidar(const std::function<bool(const QString &id)> &quitar);

    // The whole stored map, or none when it is missing or does not decode.
    static std::optional<QMap<QString, ResumenGuion>> leerTodos();
};
