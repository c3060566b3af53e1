#pragma once

#include "produccion/FilaEscena.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStyledItemDelegate>

// The scene index's rows as a list model: one item per row, keyed by the row's id, and the
// delegate that draws a row as the index's compact table line.
class ModeloFilasEscenas : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Rol { rolId = Qt::UserRole + 1, rolColor };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows only when they differ, so an unchanged pagination leaves the view alone.
    void ponerFilas(const QList<FilaEscena> &filas);
    void ponerColores(const QMap<QString, QString> &colores);
    void ponerSeleccionada(const std::optional<QString> &id);

    const QList<FilaEscena> &filas() const { return m_filas; }
    const std::optional<QString> &seleccionada() const { return m_seleccionada; }
    // The chip colour of a colour key: the script's colour for that key, grey without one.
    QColor colorDe(const QString &clave) const;

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;

private:
    QList<FilaEscena> m_filas;
    QMap<QString, QString> m_colores;
    std::optional<QString> m_seleccionada;
};

class DelegadoFilaEscena : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Cell widths in points, left to right after the colour chip.
    static constexpr int anchoNumero = 28;
    static constexpr int anchoPrefijo = 56;
    static constexpr int anchoTiempo = 58;
    static constexpr int anchoPagina = 40; // "999" and its clear space
    static constexpr int anchoOctavos = 48; // "12 7/8"
    // Kept clear at the right of the page number, so that it never runs into the eighths.
    static constexpr int separacionNumeros = 10;

    static QFont fuente();

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};
