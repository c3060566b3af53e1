#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// What other writers' merged updates put into a script: for each line id, the stretches of its
// text (offset, length), in order.
using InsertadosAjenos = QHash<QString, QList<QPair<int, int>>>;
