#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QColor;
class QWidget;

// The system symbols the bars draw ("chevron.down", "person.2", "bookmark.fill"), from the SVGs the
// build embeds (app/recursos/iconos/simbolos.txt names them). The icons take their colour when
// they are drawn, so they follow a change of palette without being asked again.
namespace Iconos {

// The symbol in the application palette's text colour; disabled and selected icons take the
// palette's colours for those states. An unknown symbol gives a null icon.
QIcon icono(const QString &simbolo);

// The symbol in the palette of `widget` at the time it is drawn (the application palette once the
// widget is gone): for bars that set their own palette, such as a dark one.
QIcon icono(const QString &simbolo, const QWidget *widget);

// The symbol in a fixed colour, its alpha included; a disabled icon draws it at a third of that
// opacity.
QIcon icono(const QString &simbolo, const QColor &color);

// Whether the build embedded the symbol.
bool existe(const QString &simbolo);

// Every symbol the build embedded, sorted.
QStringList simbolos();

} // namespace Iconos
