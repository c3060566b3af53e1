#pragma once

#include <QString>

class QMimeData;
class QPixmap;
class QWidget;

// Dragging a script's card or row onto a folder of the home's sidebar. Only local scripts move
// between folders, so only their ids ("archivo:" and the file's path) can be dragged; the drag
// carries the id as plain text.
namespace Arrastrable {

bool puede(const QString &codigo);

// The drag's data: the id as plain text; nothing for a cloud script.
QMimeData *datos(const QString &codigo);

// Starts the drag from `origen` when the script may be dragged, and waits for it to end. False
// when nothing was dragged.
bool arrastrar(QWidget *origen, const QString &codigo, const QPixmap &imagen);

} // namespace Arrastrable
