#pragma once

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

} // namespace CierreRed
