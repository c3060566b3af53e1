#pragma once

#include "sesion/BibliotecaEstructuras.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

// The single moments of one structure lane as round marks over a presence strip, numbered or
// lettered, each under its place in the running time; marks too close to the one before go on a
// second row, and the view grows for it.
class PuntosEstructura : public QWidget
{
    Q_OBJECT

public:
    static constexpr double diametro = 16;

    PuntosEstructura(QList<PuntoEstructura> puntos, QColor color, bool letras,
                     QWidget *padre = nullptr);

    // The mark of the point at position `i`: A to Z again and again, or i + 1.
    static QString marca(qsizetype i, bool letras);
    // The row (0 or 1) of each point's mark at a drawing width: a mark goes on the first row when
    // it stands 18 points or more right of that row's last mark, else on the second.
    static QList<int> filas(const QList<PuntoEstructura> &puntos, double ancho);

    bool dosFilas() const { return m_dosFilas; }
    // The centre of each mark at the current width.
    QList<QPointF> centros() const;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    void medir();

    QList<PuntoEstructura> m_puntos;
    QColor m_color;
    bool m_letras = false;
    bool m_dosFilas = false;
};
