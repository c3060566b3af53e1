#pragma once

#include "sesion/BibliotecaEstructuras.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

// The acts of one structure lane as a row of labelled cells under a presence strip, each as wide
// as its stretch of the running time. It takes no room when the lane has no acts.
class ActosEstructura : public QWidget
{
    Q_OBJECT

public:
    static constexpr int alto = 16;

    ActosEstructura(QList<PuntoEstructura> rangos, QColor color, QWidget *padre = nullptr);

    // The cell of each act at the current width.
    QList<QRectF> celdas() const;
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    QList<PuntoEstructura> m_rangos;
    QColor m_color;
};
