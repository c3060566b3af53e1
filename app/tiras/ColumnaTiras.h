#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>
#include <QSet>

#include <functional>

class QPropertyAnimation;
class QTimer;

// The scrolling column of both stripboards. Its rows, each of its own height, are made only
// when they first reach into the view and are then kept by key, so a board of hundreds of scenes
// opens as fast as one of ten, and a row keeps its own state (an open edit, the focus) while the
// list around it changes.
//
// While something is dragged over the column, holding it near the top or bottom edge scrolls
// the list, so a row can be dropped on one that was out of view. The gaps between rows and the
// rows that take no drops refuse the drop but still scroll.
class ColumnaTiras : public QScrollArea
{
    Q_OBJECT
    friend class tst_ColumnaTiras;

public:
    struct Fila
    {
        QString clave;
        int alto = 0;
    };

    // Makes the row at `indice`, a child of `padre`; the column sets its geometry.
    using Crear = std::function<QWidget *(qsizetype indice, QWidget *padre)>;
    // Brings a row that already exists up to date with the entry now at `indice`.
    using Actualizar = std::function<void(QWidget *fila, qsizetype indice)>;
    // Whether a row made before a new list, whose key the list still holds, is kept.
    using Conservar = std::function<bool(QWidget *fila)>;

    explicit ColumnaTiras(Crear crear, Actualizar actualizar, QWidget *padre = nullptr);

    // Space around the rows and between two rows.
    void setMargen(int margen);
    void setSeparacion(int separacion);
    // How close to the edge, in pixels, a held drag starts scrolling the list.
    void setBordeArrastre(int borde) { m_borde = borde; }
    int bordeArrastre() const { return m_borde; }
    // Without it every row whose key stays is kept across a new list and brought up to date.
    // With it only the rows it keeps stay (the user may be typing in one); the others are made
    // anew when they next reach the view.
    void setConservar(Conservar conservar) { m_conservar = std::move(conservar); }

    // Replaces the list. Rows whose key left are deleted; the others are brought up to date when
    // they are next placed.
    void ponerFilas(QList<Fila> filas);
    qsizetype cantidad() const { return m_filas.size(); }
    // The row made for a key, or null while it has not reached the view.
    QWidget *fila(const QString &clave) const { return m_hechas.value(clave); }
    // The rows made so far, by key.
    const QHash<QString, QWidget *> &hechas() const { return m_hechas; }
    // Where the row at `indice` lies in the column's content.
    QRect rectangulo(qsizetype indice) const;
    // The entry at a point of the viewport, -1 between rows or past the last one.
    qsizetype indiceEn(const QPoint &enVista) const;
    // Scrolls so the row at `indice` stands in the middle of the view (or as near as the list
    // allows) and makes it: at once, or gliding there over `duracionMs`.
    void centrar(qsizetype indice, int duracionMs = 0);
    // The glide `centrar` runs; stopped once the row has arrived.
    const QPropertyAnimation *centrado() const { return m_centrado; }
    // Scrolls by the least amount that shows the whole row at `indice`.
    void mostrar(qsizetype indice);
    // Stops the scrolling a drag held at an edge started: the drag has ended, wherever it was.
    void detenerArrastre();

Q_SIGNALS:
    // A row was made for the first time.
    void filaHecha(QWidget *fila, const QString &clave);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void colocar();
    void arrastreEn(QWidget *desde, const QPoint &punto);
    // Takes a row out of the column at once; it is deleted later, as one of its fields may be
    // the sender of the change that brought the new list.
    static void retirar(QWidget *fila);
    void pasoArrastre();

    Crear m_crear;
    Actualizar m_actualizar;
    Conservar m_conservar;
    int m_margen = 0;
    int m_separacion = 0;
    int m_borde = 36;
    QList<Fila> m_filas;
    // Top of each row in the content, and the content's height after the last row.
    QList<int> m_arriba;
    int m_total = 0;
    QHash<QString, QWidget *> m_hechas;
    // Rows made before the last `ponerFilas`, not yet brought up to date.
    QSet<QString> m_viejas;
    QWidget *m_contenido = nullptr;
    QTimer *m_desplazar = nullptr;
    QPropertyAnimation *m_centrado = nullptr;
    // Pixels a step moves: negative upwards; 0 while the drag is away from both edges.
    int m_paso = 0;
};
