#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QChartView;
class QWidget;

// The horizontal amber bar charts of the statistics tabs: one bar per item from the top, its
// count as a label past the bar's end, no value axis.
namespace GraficoBarras {

using Barra = QPair<QString, double>; // display name, length

// A chart `alto` pt high whose bars are `grosor` pt thick.
QChartView *crear(const QList<Barra> &barras, int grosor, int alto, QWidget *padre = nullptr);

} // namespace GraficoBarras
