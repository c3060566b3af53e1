#pragma once

#include "modelo/Renglon.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QSortFilterProxyModel>

#include <optional>

// The rows of the project elements table: the catalogue items of one category, in catalogue
// order. Views sort it through a proxy by `rolOrden`, which holds each column's sort key; the
// element and appearances columns are drawn by cell widgets, so they display no text.
class ModeloElementos : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Columna { id, elemento, actor, apariciones };
    static constexpr int rolOrden = Qt::UserRole + 1;
    static constexpr int rolId = Qt::UserRole + 2;

    struct Fila
    {
        QString id;
        QString personajeId;
        QString nombre;
        QString actor;
        QList<Renglon> escenas;
        std::optional<QString> fotoRuta;
        std::optional<QString> fotoLocal;

        int apariciones() const { return int(escenas.size()); }
        // The ID read as a decimal integer with an optional sign; anything else sorts last.
        qint64 idOrden() const;
    };

    // The rows of a category from the catalogue; items without a text "categoria" equal to it
    // are left out.
    static QList<Fila> filas(const QString &categoria, const QList<QJsonObject> &catalogo,
                             const QList<Renglon> &renglones);

    explicit ModeloElementos(QObject *padre = nullptr);

    // Replaces the rows; with the actor column only for cast.
    void poner(QList<Fila> filas, bool conActor);
    const QList<Fila> &filas() const { return m_filas; }
    // The model column of a view column: without the actor column, the last one shifts.
    Columna columna(int visible) const;
    int visible(Columna columna) const;

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

private:
    QList<Fila> m_filas;
    bool m_conActor = true;
};

// The table's order: by a column's sort key, rows that compare equal in catalogue order whatever
// order was shown before.
class OrdenElementos : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &izquierda, const QModelIndex &derecha) const override;
};
