#pragma once

#include "almacen/GuardadoLocal.h"
#include "inicio/TiposInicio.h"

#include <QHash>
#include <QTreeView>

class QStandardItem;
class QStandardItemModel;

// The home's sidebar: the sections in two collapsible groups, a count beside most of them and,
// under "Guiones", the tree of local folders. Its selection is what the home shows.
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

    explicit BarraInicio(QWidget *parent = nullptr);

    void mostrar(const Estado &estado);

    // The row of a section or folder, for the tests and the context menus.
    QModelIndex indice(const DestinoBarra &destino) const;

Q_SIGNALS:
    void destinoElegido(const DestinoBarra &destino);
    // "tavorline" or "mac".
    void grupoAlternado(const QString &grupo, bool abierto);

private:
    void alElegir();
    QStandardItem *seccion(SeccionInicio seccion, const QString &simbolo,
                           const QHash<SeccionInicio, qsizetype> &cuentas,
                           QList<QStandardItem *> &fila);

    QStandardItemModel *m_modelo;
    bool m_construyendo = false;
};
