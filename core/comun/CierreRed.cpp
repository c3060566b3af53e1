#include "CierreRed.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

#include <utility>

namespace {

QList<QPointer<QNetworkAccessManager>> &sesiones()
{
    static QList<QPointer<QNetworkAccessManager>> lista;
    return lista;
}

// The requests still running on the sessions to end.
QList<QPointer<QNetworkReply>> enCurso()
{
    QList<QPointer<QNetworkReply>> respuestas;
    for (const QPointer<QNetworkAccessManager> &sesion : std::as_const(sesiones())) {
        if (!sesion)
            continue;
        for (QNetworkReply *respuesta : sesion->findChildren<QNetworkReply *>()) {
            if (respuesta->isRunning())
                respuestas.append(respuesta);
        }
    }
    return respuestas;
}

// Runs while the application object is being destroyed, before it deletes its children (the
// shared network session among them). No event loop turns here: an abort finishes its reply at
// once, and what that resumes runs to its end right away; anything the event loop would have to
// deliver is left alone, so that nothing still alive at this point starts new work.
void abortarPendientes()
{
    const QList<QPointer<QNetworkAccessManager>> lista = std::exchange(sesiones(), {});
    // What an aborted reply resumes may start another request (a retry): rounds go on until none
    // is running, bounded so that code retrying for ever cannot hold the exit.
    for (int ronda = 0; ronda < 10; ++ronda) {
        bool alguna = false;
        for (const QPointer<QNetworkAccessManager> &sesion : lista) {
            if (!sesion)
                continue;
            const QList<QNetworkReply *> respuestas = sesion->findChildren<QNetworkReply *>();
            // An earlier abort may have taken a later reply down with it.
            for (const QPointer<QNetworkReply> respuesta : respuestas) {
                if (respuesta && respuesta->isRunning()) {
                    alguna = true;
                    respuesta->abort();
                }
            }
        }
        if (!alguna)
            break;
    }
    // The replies those awaiters released go now rather than never.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace CierreRed {

void terminarAlSalir(QNetworkAccessManager *sesion)
{
    if (!sesion || sesiones().contains(sesion))
        return;
    if (sesiones().isEmpty())
        qAddPostRoutine(abortarPendientes);
    sesiones().append(sesion);
}

QCoro::Task<> terminarPendientes(std::chrono::milliseconds limite)
{
    const QDeadlineTimer plazo(limite);
    for (QList<QPointer<QNetworkReply>> respuestas = enCurso(); !respuestas.isEmpty();
         respuestas = enCurso()) {
        if (plazo.hasExpired()) {
            // Aborted while the loop still turns, not as the application object goes: the
            // session's thread has until then to take the abort.
            for (const QPointer<QNetworkReply> &respuesta : respuestas) {
                if (respuesta && respuesta->isRunning())
                    respuesta->abort();
            }
            co_return;
        }
        // The one timer ends the round: when any of them finishes, or at the limit.
        QTimer fin;
        fin.setSingleShot(true);
        for (const QPointer<QNetworkReply> &respuesta : respuestas) {
            if (respuesta)
                QObject::connect(respuesta, &QNetworkReply::finished, &fin,
                                 [&fin] { fin.start(0); });
        }
        fin.start(std::chrono::milliseconds(plazo.remainingTime()));
        co_await fin;
    }
}

} // namespace CierreRed
