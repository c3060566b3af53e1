#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QChartView;
class QPieSeries;
class QVBoxLayout;

// A titled donut card: one sector per part in list order, coloured from the chart series, and a
// legend of our own with each part's whole percentage. Labels are shown as given. Every part
// keeps its row and colour, a zero one too, so the parts after it keep theirs.
class Dona : public QWidget
{
    Q_OBJECT

public:
    using Parte = QPair<QString, double>;
    static constexpr int altoGrafico = 150; // pt

    Dona(const QString &titulo, const QList<Parte> &partes, QWidget *padre = nullptr);

    // A part's share of the total (at least 1), in whole percent, halves away from zero: "33%".
    static QString porcentaje(double valor, double total);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    void bordesDeSectores();

    QList<Parte> m_partes;
    QChartView *m_grafico;
    QPieSeries *m_serie;

    friend class tst_Dona;
};
