#pragma once

#include "almacen/GuardadoLocal.h"
#include "inicio/TiposInicio.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>

class QStandardItem;
class QStandardItemModel;

// The home's sidebar: the sections in two collapsible groups, a count beside most of them and,
// under "Guiones", the tree of local folders. Its selection is what the home shows. "Guiones" and
// each folder offer a context menu and take dropped text, one script id a line; the row under a
// drag it would take is highlighted.
class BarraInicio : public QTreeView
{
    Q_OBJECT

public:
    // The roles of the model's first column.
    enum Rol { rolSeccion = Qt::UserRole + 1, rolCarpeta, rolGrupo };

    struct Estado
    {
        // The badge of each section that has one; 0 shows none.
        QHash<SeccionInicio, qsizetype> cuentas;
        QList<GuardadoLocal::Carpeta> carpetas;
        DestinoBarra destino;
        bool tavorlineAbierto = true;
        bool macAbierto = true;
    };

    // Asked with the dropped texts and the folder of the row they are over.
    using Soltar = std::function<bool(const QStringList &textos, const QString &carpeta)>;

    explicit BarraInicio(QWidget *parent = nullptr);

    // `admite` says during a drag whether the row would take it; `soltar` does the drop and says
    // whether it was taken.
    void setSoltar(Soltar admite, Soltar soltar);

    void mostrar(const Estado &estado);

    // The row of a section or folder, for the tests and the context menus.
    QModelIndex indice(const DestinoBarra &destino) const;

Q_SIGNALS:
    void destinoElegido(const DestinoBarra &destino);
    // "tavorline" or "mac".
    void grupoAlternado(const QString &grupo, bool abierto);
    // A context menu on "Guiones" (the empty path) or a folder, at a global position.
    void menuPedido(const QString &carpeta, const QPoint &donde);

protected:
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dragMoveEvent(QDragMoveEvent *evento) override;
    void dragLeaveEvent(QDragLeaveEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;
    void drawRow(QPainter *pintor, const QStyleOptionViewItem &opcion,
                 const QModelIndex &indice) const override;

private:
    friend class tst_InicioCarpetas;

    void alElegir();
    // The folder row under a point of the viewport, or an invalid index.
    QModelIndex filaDeCarpeta(const QPoint &punto) const;
    void resaltar(const QModelIndex &fila);
    QStandardItem *seccion(SeccionInicio seccion, const QString &simbolo,
                           const QHash<SeccionInicio, qsizetype> &cuentas,
                           QList<QStandardItem *> &fila);

    QStandardItemModel *m_modelo;
    QPersistentModelIndex m_resaltada;
    bool m_construyendo = false;
};
