#pragma once

#include <QColor>
#include <QPalette>

// The application's own colours, which the home window, its cards and the title page's editor
// share.
namespace Marca {

QColor ambar();
QColor ambarTexto();
// The background of cards: the palette's base colour, which follows light and dark appearance.
QColor tarjeta(const QPalette &paleta);
QColor tarjeta();

} // namespace Marca
