#pragma once

#include "produccion/DayOutOfDays.h"

#include <QPoint>
#include <QWidget>

class QScrollArea;

// The day-out-of-days grid: the row names, the day columns and the totals as three painted
// blocks side by side. Only the day block scrolls sideways, so names and totals stay in place,
// and every row has the same height in all three. A current day cell moves with the arrow keys;
// a right click, the Menu key or Shift+F10 asks for the marks of a cell through `menuPedido`.
class TablaDayOutOfDays : public QWidget
{
    Q_OBJECT

public:
    static constexpr int anchoNombre = 176; // 170 and a leading margin of 6
    // Room for the widest date heading, "12/28" in the 10-point semibold at the default
    // font, with a margin on each side so that neighbours never run together.
    static constexpr int anchoDia = 48;
    static constexpr int anchoTotal = 52; // the narrowest a totals column gets
    static constexpr int alto = 26;

    explicit TablaDayOutOfDays(QWidget *padre = nullptr);

    void mostrar(const QList<DayOutOfDays::Fila> &filas,
                 const QList<DayOutOfDays::Columna> &columnas);
    const QList<DayOutOfDays::Fila> &filas() const { return m_filas; }
    const QList<DayOutOfDays::Columna> &columnas() const { return m_columnas; }
    QScrollArea *areaDias() const { return m_areaDias; }
    QWidget *bloqueNombres() const { return m_nombres; }
    QWidget *bloqueDias() const { return m_dias; }
    QWidget *bloqueTotales() const { return m_totales; }
    // A totals column: room for the widest word of the headings, and never under `anchoTotal`.
    int anchoColumnaTotal() const;
    // The day cell under a point of the day block; {-1, -1} outside the rows.
    QPoint celdaEn(const QPoint &punto) const;
    // The rectangle of a day cell in the day block.
    QRect rectanguloCelda(int fila, int columna) const;
    QPoint actual() const { return m_actual; }
    void ponerActual(int fila, int columna);

    // The weekday label of a date: short, in the application's language, at UTC, capitalised.
    static QString diaSemana(const QString &fecha);

Q_SIGNALS:
    // The user asked for the marks of a day cell, to open at `global`.
    void menuPedido(int fila, int columna, const QPoint &global);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void pintarNombres(QPainter &pintor) const;
    void pintarDias(QPainter &pintor) const;
    void pintarTotales(QPainter &pintor) const;
    void ajustar();

    QList<DayOutOfDays::Fila> m_filas;
    QList<DayOutOfDays::Columna> m_columnas;
    QPoint m_actual {-1, -1};
    QWidget *m_nombres = nullptr;
    QScrollArea *m_areaDias = nullptr;
    QWidget *m_dias = nullptr;
    QWidget *m_totales = nullptr;
};
