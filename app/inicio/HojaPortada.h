#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The drawn title sheet of a script without any image: the title in capitals on paper, the
// author under "escrito por" when known, and three punch holes along the left edge. A miniature
// shows three short ink lines instead of any text.
namespace HojaPortada {

QColor papel();
QColor tinta();

void pintar(QPainter &pintor, const QRectF &marco, const QString &titulo,
            const std::optional<QString> &autor, bool miniatura);

} // namespace HojaPortada
