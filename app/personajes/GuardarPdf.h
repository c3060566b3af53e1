#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The save panel through which a finished PDF reaches the user's disk.
namespace GuardarPdf {

// What the file holds, which sets the panel's filter and suffix.
enum class Tipo { pdf, csv };

// Asks where to save, given the suggested name: the chosen path, nothing when cancelled. The
// default is a modal save panel for PDF files that can create folders; tests put their own in.
std::function<std::optional<QString>(const QString &nombre)> &panel();
// The same for CSV files.
std::function<std::optional<QString>(const QString &nombre)> &panelCsv();
// Shows a failure's message; the default is a modal alert.
std::function<void(const QString &mensaje)> &alerta();

// Shows the panel and writes the bytes whole (or not at all) where it says, replacing a file of
// that name; a failure is reported through `alerta` as "No se pudo exportar: " and the reason.
void guardar(const QByteArray &bytes, const QString &nombre, Tipo tipo = Tipo::pdf);

} // namespace GuardarPdf
