#pragma once

#include "estadisticas/Estadisticas.h"

#include <QSet>
#include <QWidget>

#include <functional>

class Cifra;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

// The combinable filters tab: interior/exterior codes, times of day and characters chosen from
// three menus; the matching scenes' count, pages and sets, and their table, from which a double
// click goes to the scene. The choices live as long as the tab.
class FiltrosEstadisticas : public QWidget
{
    Q_OBJECT

public:
    using IrA = std::function<void(const QString &escenaId)>;
    using Opcion = QPair<QString, QString>; // code, display text

    FiltrosEstadisticas(const Estadisticas &e, IrA irA, QWidget *padre = nullptr);

    const QSet<QString> &intExt() const { return m_intExt; }
    const QSet<QString> &momento() const { return m_momento; }
    const QSet<QString> &personajes() const { return m_personajes; }
    void limpiar();

    // Length in pages of a number of eighths, to the nearest tenth, in the user's locale without
    // a zero fraction: "0,4", "2,5", "2".
    static QString paginas(qint64 octavos);

private:
    QToolButton *filtro(const QString &titulo, const QList<Opcion> &opciones, QSet<QString> &set);
    void actualizar();

    Estadisticas m_e;
    IrA m_irA;
    QSet<QString> m_intExt;
    QSet<QString> m_momento;
    QSet<QString> m_personajes;
    QList<std::function<void()>> m_etiquetas; // refresh each menu's label and checks
    QPushButton *m_limpiar;
    QLabel *m_indicacion;
    QWidget *m_resultados;
    Cifra *m_escenas;
    Cifra *m_paginas;
    Cifra *m_sets;
    QStandardItemModel *m_modelo;
    QTableView *m_tabla;

    friend class tst_FiltrosEstadisticas;
};
