#pragma once

#include <QWidget>

// The coloured stripe that marks a grouped strip, laid over a card's left edge by whoever shows
// the strip (the calendar's cards, the stripboard's rows). Only its left corners are rounded, so
// it reads as the edge of the card rather than as a badge. It takes no clicks: they belong to the
// card under it.
class FranjaGrupo : public QWidget
{
    Q_OBJECT

public:
    FranjaGrupo(QString color, qreal ancho, qreal radio, QWidget *padre = nullptr);

    const QString &color() const { return m_color; }
    void setColor(const QString &color);
    qreal ancho() const { return m_ancho; }
    qreal radio() const { return m_radio; }

    // The colour the stripe is filled with: the group's colour text as the script style reads
    // colours, or blue when that text names none.
    QColor relleno() const;
    // The stripe's rectangle within the widget: `ancho` wide, centred, as tall as the widget.
    QRectF franja() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_color;
    qreal m_ancho;
    qreal m_radio;
};
