#include "estadisticas/GraficoBarras.h"

#include "estadisticas/Paleta.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace GraficoBarras {

QChartView *crear(const QList<Barra> &barras, int grosor, int alto, QWidget *padre)
{
    auto *conjunto = new QBarSet(QString());
    QStringList categorias;
    double maximo = 1;
    for (const Barra &b : barras) {
        conjunto->append(b.second);
        categorias.append(b.first);
        maximo = std::max(maximo, b.second);
    }
    conjunto->setColor(Paleta::ambar());
    conjunto->setBorderColor(Paleta::ambar());
    conjunto->setLabelColor(Paleta::secundario(padre));
    conjunto->setLabelFont(Paleta::letra(Paleta::Letra::leyenda2));

    auto *serie = new QHorizontalBarSeries;
    serie->append(conjunto);
    serie->setLabelsVisible(true);
    serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    serie->setLabelsFormat(QStringLiteral("@value"));
    // Each category gets alto / n points; the bar takes `grosor` of them.
    const double paso = barras.isEmpty() ? alto : double(alto) / barras.size();
    serie->setBarWidth(std::clamp(grosor / paso, 0.05, 1.0));

    auto *grafico = new QChart;
    grafico->addSeries(serie);
    grafico->legend()->hide();
    grafico->setBackgroundVisible(false);
    grafico->setMargins({});
    grafico->layout()->setContentsMargins(0, 0, 0, 0);

    auto *eje = new QBarCategoryAxis;
    eje->append(categorias);
    // The first item at the top.
    eje->setReverse(true);
    eje->setGridLineVisible(false);
    eje->setLineVisible(false);
    eje->setLabelsFont(Paleta::letra(Paleta::Letra::leyenda));
    // The axis would cut every name to "..." as soon as it guessed too little room for it; the
    // names take the width they need and the bars the rest.
    eje->setTruncateLabels(false);
    grafico->addAxis(eje, Qt::AlignLeft);
    serie->attachAxis(eje);

    auto *valores = new QValueAxis;
    // Room past the longest bar for its label.
    valores->setRange(0, maximo * 1.15);
    valores->setVisible(false);
    grafico->addAxis(valores, Qt::AlignBottom);
    serie->attachAxis(valores);

    auto *vista = new QChartView(grafico, padre);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setFrameShape(QFrame::NoFrame);
    vista->setFixedHeight(alto);
    vista->setMinimumWidth(200);
    return vista;
}

} // namespace GraficoBarras
