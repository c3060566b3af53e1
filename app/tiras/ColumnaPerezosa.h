#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QTimer;

// A column of rows of known heights inside a scroll area. Only the rows that reach into the view
// are made, by the factory, when they first do; a made row is kept by its id until the column is
// given new rows. Long boards stay quick to open and to redraw this way.
class ColumnaPerezosa : public QWidget
{
    Q_OBJECT

public:
    // Makes the row at that index, a child of the column.
    using Fabrica = std::function<QWidget *(qsizetype indice)>;

    ColumnaPerezosa(QScrollArea *desplazable, int separacion, const QMargins &margenes);

    // Whether a row made before, whose id the new rows still hold, is kept as it is.
    using Conservar = std::function<bool(QWidget *hecha)>;

    // Takes these rows (ids unique, one height per id) and drops the rows made so far, except
    // those `conservar` keeps: the user may be typing in one.
    void poner(const QStringList &ids, const QList<int> &altos, Fabrica fabrica,
               const Conservar &conservar = {});
    // The row with that id when it has been made.
    QWidget *fila(const QString &id) const { return m_hechas.value(id); }
    // Where the row sits in the column, made or not; none for an id the column does not hold.
    std::optional<QRect> caja(const QString &id) const;
    const QStringList &ids() const { return m_ids; }

    // A drag hovers at that global point, over a row or a gap: near the view's top or bottom
    // edge the column scrolls, and keeps scrolling while the drag stays there.
    void arrastreEn(const QPoint &global);
    void arrastreFuera();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // The gaps between rows take no drop, but a drag over them still scrolls.
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dragMoveEvent(QDragMoveEvent *evento) override;
    void dragLeaveEvent(QDragLeaveEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;

private:
    // Sizes the column to the view's width and makes and places the rows in view.
    void colocar();

    QScrollArea *m_desplazable;
    int m_separacion;
    QMargins m_margenes;
    QStringList m_ids;
    QList<int> m_altos;
    // The top of each row in the column.
    QList<int> m_arribas;
    int m_total = 0;
    Fabrica m_fabrica;
    QHash<QString, QWidget *> m_hechas;
    QTimer *m_autodesplazamiento;
    // Pixels per tick while a drag holds at an edge: negative up, 0 still.
    int m_pasoArrastre = 0;
};
