#pragma once

#include "MarcasCarril.h"
#include "Personaje.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

// Where one character is present across the script: one cell per scene, as wide as the scene's
// share of the running time, a tall bar where the character is present and a thin one where it
// is not; the first lane's acts as faint bands behind, every lane's moments as dashed lines in
// front. Pointing at a cell names the scene; clicking it calls `irA` with the scene's id. The
// owner gives the strip its height.
class FranjaPresencia : public QWidget
{
    Q_OBJECT

public:
    FranjaPresencia(QList<Personaje::Segmento> segmentos, QColor color, QList<MarcasCarril> lineas,
                    std::function<void(const QString &)> irA, QWidget *padre = nullptr);

    // The column each scene takes, at the current size, and the bar drawn at its bottom.
    QList<QRectF> columnas() const;
    QList<QRectF> barras() const;
    // The act bands of the first lane.
    QList<QRectF> bandas() const;
    std::optional<QString> encima() const { return m_encima; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void leaveEvent(QEvent *evento) override;

private:
    std::optional<qsizetype> columnaEn(const QPointF &punto) const;

    QList<Personaje::Segmento> m_segmentos;
    QColor m_color;
    QList<MarcasCarril> m_lineas;
    std::function<void(const QString &)> m_irA;
    std::optional<QString> m_encima;
};
