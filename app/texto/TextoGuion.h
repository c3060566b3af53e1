#pragma once

#include <QGraphicsTextItem>

class VistaGuion;

// The script text inside the graphics scene. Its hidden text control is never allowed to edit:
// it draws the caret and selection through our layout, moves the caret and selects. Every key,
// input-method commit, middle-click paste, drop and menu choice that would change the text is
// turned here into an editing operation of `VistaGuion`, which passes it through its gate. The
// script's history belongs to its session: undo is the window's, and the redo keys reach the
// session through the view's `alRehacer` (or go on to the window while that is not installed).
class TextoGuion : public QGraphicsTextItem
{
    Q_OBJECT

public:
    explicit TextoGuion(VistaGuion &vista);

    void paint(QPainter *pintor, const QStyleOptionGraphicsItem *opcion, QWidget *widget) override;

protected:
    bool sceneEvent(QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void inputMethodEvent(QInputMethodEvent *evento) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery consulta) const override;
    void mousePressEvent(QGraphicsSceneMouseEvent *evento) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *evento) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *evento) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *evento) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *evento) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *evento) override;
    void dropEvent(QGraphicsSceneDragDropEvent *evento) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *evento) override;

private:
    // True when the key is one this item handles itself rather than the text control.
    bool esTeclaDeEdicion(QKeyEvent *evento) const;
    // True when the key is a shortcut of the view whose callback is installed.
    bool esAtajoDeLaVista(QKeyEvent *evento) const;
    int posicionEn(const QPointF &punto) const;
    // Clears the text of the caret's paragraph.
    void borrarParrafo();
    // Moves the caret out of a hidden paragraph it was walked into from `antes`.
    void salirDeOcultos(int antes);

    VistaGuion &m_vista;
    // A press on the selection: moving far enough drags it (the text control, which may only
    // select, would drag a copy); a release without moving is a click.
    bool m_puedeArrastrar = false;
    // The drag ran: the release that ends the press is no click.
    bool m_arrastrado = false;
};
