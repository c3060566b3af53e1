#include "CierreRed.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <utility>

namespace {

QList<QPointer<QNetworkAccessManager>> &sesiones()
{
    static QList<QPointer<QNetworkAccessManager>> lista;
    return lista;
}

bool algunaEnCurso(const QList<QPointer<QNetworkAccessManager>> &lista)
{
    for (const QPointer<QNetworkAccessManager> &sesion : lista) {
        if (sesion && !sesion->findChildren<QNetworkReply *>().isEmpty())
            return true;
    }
    return false;
}

// Runs while the application object is being destroyed, before it deletes its children (the
// shared network session among them).
void abortarPendientes()
{
    const QList<QPointer<QNetworkAccessManager>> lista = std::exchange(sesiones(), {});
    // Qt takes an aborted transfer's connection down through queued calls and deferred
    // deletions, which only a turning event loop runs; what the aborts resume may also start
    // another request (a retry). So the loop turns here until no reply is left, with a deadline
    // that code retrying for ever cannot hold past.
    const QDeadlineTimer plazo(2000);
    while (algunaEnCurso(lista) && !plazo.hasExpired()) {
        for (const QPointer<QNetworkAccessManager> &sesion : lista) {
            if (!sesion)
                continue;
            const QList<QNetworkReply *> respuestas = sesion->findChildren<QNetworkReply *>();
            // An earlier abort may have taken a later reply down with it.
            for (const QPointer<QNetworkReply> respuesta : respuestas) {
                if (respuesta && respuesta->isRunning())
                    respuesta->abort();
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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

} // namespace CierreRed
