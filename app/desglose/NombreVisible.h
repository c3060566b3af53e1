#pragma once

#include <QString>

// How the catalogue's stored names are shown: lower-cased with the Spanish rules, then each word
// with its first letter in capitals ("MARÍA JOSÉ" shows as "María José"). Sorting and matching use
// the stored text, never this one.
namespace NombreVisible {

QString capitalizado(const QString &nombre);

} // namespace NombreVisible
