#pragma once

#include <QColor>
#include <QFont>
#include <QList>

class QWidget;

// The statistics tabs' chart colours and the few text styles they share. Sizes are logical
// pixels, which is what a point is on this screen.
namespace Paleta {

// #f59e0b: highlights, bars and the first colour of the series.
const QColor &ambar();
// Eight colours; item i of any list drawn with the series takes serie()[i % 8].
const QList<QColor> &serie();
QColor deSerie(qsizetype indice);

// The palette's text colour at `opacidad` (0 to 1): what the tabs call the primary colour.
QColor primario(const QWidget *widget, double opacidad = 1);
// Secondary text: the palette's placeholder colour.
QColor secundario(const QWidget *widget);

enum class Letra { titular, subtitulo, llamada, leyenda, leyenda2 };
// The application font at the style's size; `peso` when given.
QFont letra(Letra estilo, QFont::Weight peso = QFont::Normal);

// Lays text in the secondary colour.
void enSecundario(QWidget *widget);

} // namespace Paleta
