#pragma once

#include "reportes/DisenoReporte.h"

#include <QPointF>
#include <QWidget>

#include <optional>

// The designer's canvas: one report row at `escala` screen pixels per layout point, on a dot
// grid every 10 layout points, with a box per visible field. It draws and forwards: pressing a
// box starts a drag, moving reports the translation from the press, releasing ends it; a press
// beside every box is a press on the background.
class LienzoDisenoReporte : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal escala = 1.35;

    explicit LienzoDisenoReporte(QWidget *padre = nullptr);

    void mostrar(const DisenoReporte &diseno, const std::optional<QString> &seleccion);

    // The box of the field at `indice` in canvas pixels; empty for a hidden field.
    QRectF caja(qsizetype indice) const;

Q_SIGNALS:
    void campoPulsado(qsizetype indice);
    // The pointer's travel since the press, in screen pixels.
    void campoArrastrado(qsizetype indice, QPointF traslacion);
    void campoSoltado(qsizetype indice);
    void fondoPulsado();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    qreal altoFondo() const;
    qreal altoCaja() const;
    QFont fuente(bool negrita) const;
    std::optional<qsizetype> campoEn(QPointF punto) const;
    void ajustarTamano();

    DisenoReporte m_diseno;
    std::optional<QString> m_seleccion;
    std::optional<qsizetype> m_arrastrado;
    QPointF m_pulsacion;
};
