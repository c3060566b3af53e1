#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// The daily usage report: once when launching has finished, then every 24 hours on a clock that
// keeps counting while the machine sleeps, and once after each sign-in and sign-out, the service
// is told that this installation is in use (its identifier, the application's version and build,
// the operating system and the interface language). It has no visible effect and its failures
// are dropped.
namespace UsoApp {

inline constexpr std::chrono::milliseconds intervalo = std::chrono::hours(24);

// Cancels the running loop, if any, and starts a new one whose first report leaves on the next
// turn of the event loop (so two calls in a row send one report). `espera` is the time between
// the end of one report and the start of the next.
void iniciar(std::chrono::milliseconds espera = intervalo);
// Ends the running loop, if any.
void detener();

// One report with the shared account's base URL and token. Never fails.
QCoro::Task<> avisar();
// One report against the given service, with the token when one is given. Never fails.
QCoro::Task<> avisar(QUrl servidor, std::optional<QString> token);

// The setting "instalacion": a random lower-case UUID, created on first use, never changed.
QString instalacion();
// The application's version, "0" when it has none.
QString version();
// The build number when `texto` is a decimal integer (an optional sign and digits only).
std::optional<qint64> build(const std::optional<QString> &texto);
// The operating system's name and the kernel's major and minor version: "Linux 6.1".
QString sistema();

} // namespace UsoApp
