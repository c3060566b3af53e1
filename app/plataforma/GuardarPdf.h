#pragma once

#include "plataforma/Escritorio.h"

#include <QByteArray>
#include <QString>

// The save panel through which a finished PDF or CSV reaches the user's disk.
namespace GuardarPdf {

// What the file holds, which sets the panel's filter and suffix.
enum class Tipo { pdf, csv };

// The save panel for a file of that type, proposing `nombre`.
Escritorio::Pedido pedido(const QString &nombre, Tipo tipo = Tipo::pdf);

// Asks the desktop where to save and writes the bytes whole (or not at all) there, replacing a
// file of that name; a failure is shown in an alert as "No se pudo exportar: " and the reason.
void guardar(const QByteArray &bytes, const QString &nombre, Tipo tipo = Tipo::pdf);

} // namespace GuardarPdf
