#pragma once

#include <QCoroTask>

#include <chrono>

class QNetworkAccessManager;

// A coroutine that awaits a network reply resumes only when the reply finishes. When the
// application object goes, Qt's network session deletes its unfinished replies without a word,
// so whatever awaited them would stay suspended for good and its frame be lost. Once a session is
// handed to `terminarAlSalir`, the application aborts that session's unfinished replies first:
// each finishes as cancelled, and its awaiters run to their end (holding their owners weakly, as
// everything that awaits the service does, they find them gone and stop).
namespace CierreRed {

// Calling it again for the same session does nothing.
void terminarAlSalir(QNetworkAccessManager *sesion);

// Ends the requests still running on those sessions while the event loop turns, before the
// application leaves it: each is given until `limite` to finish, and what is still running then
// is aborted. Qt's session does its HTTP on a thread of its own, which winds down its part of a
// request (its connection, its reply, the body it streams) only through events delivered to that
// thread; the session goes with the application object and stops that thread at once, so a
// request still running then (aborted by the step above or not) may leave its part behind. What a
// finished request resumes may start another: that one is waited for too, within the same limit.
QCoro::Task<> terminarPendientes(std::chrono::milliseconds limite);

} // namespace CierreRed
