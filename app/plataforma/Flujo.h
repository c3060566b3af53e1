#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

// Sets its items side by side, left to right, and starts a new line whenever the next one would
// cross the width, as words wrap in a paragraph. It keeps no cache: every size request and every
// placement runs the arrangement again.
class Flujo : public QLayout
{
    Q_OBJECT

public:
    // Where each item goes, relative to the layout's top left corner, and the size it all needs.
    struct Arreglo
    {
        QList<QRect> lugares;
        QSize tamano;
        bool operator==(const Arreglo &) const = default;
    };

    // The width used when nobody offers one.
    static constexpr int anchoSinPropuesta = 300;

    explicit Flujo(int espacio, QWidget *padre = nullptr);
    ~Flujo() override;

    // The arrangement of items of the given ideal sizes in `ancho`: an item is never wider than
    // the line, and the first item of a line never moves down.
    static Arreglo acomodar(const QList<QSize> &tamanos, int ancho, int espacio);

    int espacio() const { return m_espacio; }
    void setEspacio(int espacio);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int indice) const override;
    QLayoutItem *takeAt(int indice) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The arrangement of the visible items inside a width the margins have not yet narrowed.
    Arreglo acomodarEn(int ancho) const;
    QList<QLayoutItem *> visibles() const;

    QList<QLayoutItem *> m_items;
    int m_espacio;
};
