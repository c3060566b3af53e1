#pragma once

#include <QFrame>

#include <functional>
#include <optional>

// The frame around one row of the scheduled stripboard. It carries the current-hit outline and,
// on item rows, drags the item's id as plain text and hands texts dropped onto it to the board.
// End-of-day rows neither drag nor take drops. The column around the rows watches the drags over
// them to scroll near its edges.
class MarcoFilaCalendario : public QFrame
{
    Q_OBJECT

public:
    struct Acciones
    {
        // Takes a dropped text; false refuses the drop.
        std::function<bool(const QString &texto)> soltar;
        // A drag of this row starts and ends.
        std::function<void(bool empieza)> arrastre;
    };

    MarcoFilaCalendario(QString id, bool item, Acciones acciones, QWidget *padre = nullptr);

    const QString &id() const { return m_id; }
    void setActual(bool actual);

protected:
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dragMoveEvent(QDragMoveEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;

private:
    QString m_id;
    bool m_item;
    Acciones m_acciones;
    std::optional<QPoint> m_inicio;
};
