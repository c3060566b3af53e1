#pragma once

#include "estadisticas/Estadisticas.h"

#include <QWidget>

class QChartView;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// The characters tab: dialogue words of the twelve most talkative characters as bars, dialogue by
// gender as a donut, and every character in a table sortable by any column, at first by words,
// largest first.
class TablaPersonajesEstadisticas : public QWidget
{
    Q_OBJECT

public:
    enum Columna { personaje, genero, palabras, escenas };

    explicit TablaPersonajesEstadisticas(const Estadisticas &e, QWidget *padre = nullptr);

    // The characters with words, most words first (equal counts in the model's order), at most 12.
    static QList<Estadisticas::Personaje> listaGrafico(const Estadisticas &e);
    // Dialogue words per gender's display name, largest first.
    static QList<QPair<QString, double>> porGenero(const Estadisticas &e);
    // "1.234 · 33%", or the count alone without dialogue in the script.
    static QString textoPalabras(qint64 palabras, qint64 palabrasDialogo);

private:
    QChartView *m_barras;
    QStandardItemModel *m_modelo;
    QSortFilterProxyModel *m_orden;
    QTableView *m_tabla;

    friend class tst_TablaPersonajesEstadisticas;
};
