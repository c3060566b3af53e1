#pragma once

#include "VistaGuion.h"

#include <QFont>
#include <QGraphicsObject>
#include <QPixmap>
#include <QStringList>

#include <functional>

// The autocompletion list under the caret's line. It is an item of the text, in points, so it
// zooms with the page; it stays hidden until `mostrar` gives it entries, and the rows answer
// clicks.
class CajaSugerencias
    : public QGraphicsObject
    , public VistaGuion::Caja
{
    Q_OBJECT

public:
    // Row height, and the inset of the first row from the top.
    static constexpr qreal alto = 28;
    static constexpr qreal margen = 4;
    // The system font at 13 points.
    static QFont fuente();

    explicit CajaSugerencias(QGraphicsItem *padre = nullptr);

    const QStringList &opciones() const { return opciones_; }
    // Stores the entries, highlights the first and sizes the list; it does not show it.
    void mostrar(const QStringList &opciones);
    QSizeF tamano() const { return tamano_; }

    // Told a row's index when the user clicks it.
    std::function<void(int)> alElegir;

    bool mostrada() const override { return isVisible(); }
    int filas() const override { return int(opciones_.size()); }
    int resaltada() const override { return resaltada_; }
    void resaltar(int fila) override;
    void ocultar() override { hide(); }

    QRectF boundingRect() const override;
    void paint(QPainter *pintor, const QStyleOptionGraphicsItem *opcion, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *evento) override;

private:
    void prepararSombra();

    QStringList opciones_;
    int resaltada_ = 0;
    QSizeF tamano_ {160, margen * 2};
    // The blurred shadow of the current size, drawn under the box at every paint.
    QPixmap sombra_;
};
