#pragma once

#include <QDateTime>
#include <QString>

namespace FechaRegistro {

// How every "fecha" of a line's records (notes, replies, proposals) is written: UTC with
// milliseconds.
QString sello(const QDateTime &momento);

} // namespace FechaRegistro
