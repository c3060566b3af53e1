#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

// The scripts opened last: the user setting "recientes", a dictionary from a script's code to
// the time it was last opened. The home window lists them; the navigation state records each
// script it opens.
namespace Recientes {

// The most scripts kept; opening one more drops the one opened longest ago.
inline constexpr int maximo = 40;

// The stored dictionary; a stored value that is not such a dictionary counts as empty.
QMap<QString, QDateTime> leer();

// Records `cuando` as the last opening of `codigo` and writes the whole dictionary.
void anotar(const QString &codigo, const QDateTime &cuando = QDateTime::currentDateTimeUtc());

// Replaces the stored dictionary with `recientes`, whole.
void escribir(const QMap<QString, QDateTime> &recientes);

} // namespace Recientes
