#pragma once

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

// Writes of whole files in order, on one worker thread of the process or on the caller's. A
// write is a function that writes one file (through `GuardadoSeguro`, so the file is whole or
// untouched) and answers the failure's description, nothing when the file was written. The
// offline copy, written once a second while the user works, takes what the file needs on the
// main thread, cheaply (implicitly shared texts and lists), and queues the encoding, the write,
// the sync and the rename for the worker. A local script's file, its automatic save included, is
// written at once on the main thread (`escribirYa`), behind any write of it still queued.
//
// The worker lets go of what a queued write captured as soon as the write has ended, before it
// lets anyone waiting for it go.
//
// The writes of one file, named by its path, run one at a time and in the order they were
// queued. A write queued while an earlier one of the same file still waits for its turn takes
// that one's place, since it would only be overwritten: a file never goes back to an older state
// because an earlier write finished late, and a burst of writes costs the last one.
//
// Queued writes never throw. The process waits for the queued ones as it ends.
namespace EscrituraEnOrden {

using Escritura = std::function<std::optional<QString>()>;

// Queues `escribir` for the file at `ruta`. The future gives the failure of the write that
// reached the file: this one's, or that of the later write that took its place.
QFuture<std::optional<QString>> encolar(const QString &ruta, Escritura escribir);

// Until every write of `ruta` queued so far has ended.
void esperar(const QString &ruta);

// Runs `escribir` on the calling thread once the writes of `ruta` queued before it have ended,
// and answers its failure: for a write whose outcome its caller needs before it goes on (closing
// a script, quitting).
std::optional<QString> escribirYa(const QString &ruta, const Escritura &escribir);

} // namespace EscrituraEnOrden
