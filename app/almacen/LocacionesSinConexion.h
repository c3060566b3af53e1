#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ClienteAPI;

// The offline copy of one cloud script's location records, the field changes and availability
// ranges made without a connection, and the conflicts the service reported for them. Every change
// goes to the copy at once and joins the queue; `sincronizar` sends the queue, records the
// conflicts and then refreshes the copy; `resolver` sends the values the user keeps in spite of a
// conflict. Copy, queue and conflicts live in one JSON file per script in `carpeta()`, from which
// every new store of that script starts.
//
// Operations in the queue and on the wire:
// - a field operation {"locacion", "base", "valores"}: at most one per location waiting to be
//   sent; "base" holds each field's value from before its first offline change, "valores" the
//   latest one (null for a cleared field);
// - a range operation {"locacion", "rango": {"desde", "hasta"}}, one per added range;
// - a forced field operation {"locacion", "base": {}, "valores", "forzar": true}, built by
//   `resolver` and sent at once, never queued.
// A conflict record is {"locacion", "conflictos": [{"clave", "servidor"?, "tuyo"?, …}]}.
//
// Lives on the GUI thread; the views read it and are told of every change by its signals.
class LocacionesSinConexion : public QObject
{
    Q_OBJECT

public:
    // Loads the file of `codigo` in `carpeta`; a missing or damaged file gives an empty store.
    // Loading never writes.
    LocacionesSinConexion(const QString &codigo, const QString &carpeta, QObject *parent = nullptr);

    // The folder of every offline locations file; signing out deletes it.
    static QString carpeta();
    // Whether any file in `carpeta`, whatever its name, holds queued operations. Conflicts alone
    // do not count.
    static bool hayPendientes(const QString &carpeta);
    // Whether two values are the same once written in their normal form: absent and null are the
    // empty text, a number its shortest form (5.0 is "5"), a text without the spaces and tabs at
    // its ends (line breaks stay).
    static bool mismo(const std::optional<QJsonValue> &a, const std::optional<QJsonValue> &b);

    const QString &codigo() const { return m_codigo; }
    const QString &archivo() const { return m_archivo; }
    // Whether a pass of `sincronizar` is under way.
    bool sincronizando() const { return m_sincronizando; }

    // The copy as the service last sent it, with the offline changes applied; none until the first
    // refresh.
    const std::optional<QJsonObject> &copia() const { return m_copia; }
    // Operations not sent yet, oldest first.
    const QList<QJsonObject> &pendientes() const { return m_pendientes; }
    // Conflict records not settled yet, in the order they were found.
    const QList<QJsonObject> &conflictos() const { return m_conflictos; }

    // The copy's location records, field groups and edit permission (false unless it says true).
    QList<QJsonObject> locaciones() const;
    QList<QJsonObject> grupos() const;
    bool puedeEditar() const;
    // The locations with queued operations.
    QSet<qint64> porSubir() const;

    // One field of the first record with that integer "id"; none when there is no such record,
    // field or copy, and when the field holds null.
    std::optional<QJsonValue> valor(qint64 id, const QString &clave) const;

    // Sets a field offline; none, or an empty text, clears it. Nothing happens when editing is
    // not allowed, when no record has that id, or when the value is the same by `mismo`.
    void cambiar(qint64 id, const QString &clave, const std::optional<QJsonValue> &valor);
    // Adds an availability range offline, its dates ("yyyy-MM-dd") put in order.
    void agregarRango(qint64 id, const QString &desde, const QString &hasta);

    // Sends the queue, then refreshes the copy once the queue is empty. The messages of the
    // operations that failed, in queue order; none when the batch did not reach the service.
    // One pass runs at a time: a call made while one runs waits for it, then makes its own.
    QCoro::Task<std::optional<QStringList>> sincronizar(ClienteAPI api);
    // Sends the kept values of each location forced and settles every conflict. Throws the
    // client's error, or an `Error` with the service's message when it refused a location's
    // values; the conflicts of a refused location stay.
    QCoro::Task<> resolver(QMap<qint64, QJsonObject> mios, ClienteAPI api);

Q_SIGNALS:
    void copiaCambiada();
    void pendientesCambiados();
    void conflictosCambiados();
    void sincronizandoCambiado();

private:
    friend class tst_LocacionesSinConexion;

    void guardar() const;
    QCoro::Task<std::optional<QStringList>> pasada(ClienteAPI api);
    // The position of the first record with that integer id; -1 when none.
    qsizetype indiceLocacion(qint64 id) const;

    QString m_codigo;
    QString m_archivo;
    std::optional<QJsonObject> m_copia;
    QList<QJsonObject> m_pendientes;
    QList<QJsonObject> m_conflictos;
    // The operations at the front of the queue that a batch has out; edits leave them alone.
    qsizetype m_enCamino = 0;
    bool m_sincronizando = false;
};
