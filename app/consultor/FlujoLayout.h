#pragma once

#include <QLayout>
#include <QList>

#include <optional>

// A wrapping layout: items left to right at their size hints, a new row when the next one would
// pass the right edge. An item that ends exactly at the edge stays on its row; one wider than the
// whole width stands alone at the start of its row and reaches past the edge. `espacio` is the gap
// between two items of a row and between two rows. Hidden widgets take no place.
class FlujoLayout : public QLayout
{
public:
    // The width measured against when none is given.
    static constexpr int anchoSinPropuesta = 360;

    explicit FlujoLayout(int espacio, QWidget *padre = nullptr);
    ~FlujoLayout() override;

    int espacio() const { return m_espacio; }

    // The size the items take within `ancho` (360 without one): always that wide, as tall as its
    // rows; no items give a height of 0. Margins are not counted.
    QSize tamanoPara(std::optional<int> ancho) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int indice) const override;
    QLayoutItem *takeAt(int indice) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &area) override;

private:
    QList<QLayoutItem *> m_items;
    int m_espacio;
};
