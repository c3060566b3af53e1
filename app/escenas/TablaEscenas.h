#pragma once

#include "produccion/FilaEscena.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QRect>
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

// The widths of the index's columns, shared by the rows and the headings over them. A column
// other than the scene's is as wide as its widest cell needs and never narrower than its designed
// width; the scene column takes what is left of a row. In a row too narrow for every column
// whole, the set gives way first, down to its first letters; then the time and INT/EXT columns
// give way to it, while they still tell their texts apart (`repartidas`). The number, the page
// and the eighths never give way.
struct ColumnasEscenas
{
    int numero = 28;
    int prefijo = 56;
    int tiempo = 58;
    int pagina = 40; // "999" and its clear space
    int octavos = 48; // "12 7/8"
    // What the scene column needs to show its widest location whole; in the columns that
    // `repartidas` gives, what it has of the row.
    int locacion = 0;
    // What the scene column needs to show of every location the letters that tell the script's
    // sets apart (see `letrasSetMinimo`), with the ellipsis of one cut after them.
    int setMinimo = 0;
    // What the time and INT/EXT columns need to tell their texts apart: the first letters of
    // each, as many as it takes for no two to read alike ("AT…" and "AM…", "INT." and "INT./…"),
    // and never fewer than `letrasLegibles`, with the ellipsis of one cut after them.
    int tiempoLegible = 0;
    int prefijoLegible = 0;

    // Letters of every set the scene column keeps while the time and INT/EXT columns can give
    // way. The set gives way first, down to as many letters as tell it from the script's other
    // sets ("CASA DE A…" from "CASA DE L…", "HOSPITAL SAN RAFAEL, P…" from "HOSPITAL SAN RAFAEL,
    // Q…"), however many that takes, as the time and INT/EXT columns keep theirs, but never fewer
    // than these: its first letters still point at it, while an INT/EXT or a time cut short reads
    // as another (sets are written in capitals, far wider than the font's average letter). A set
    // cut any shorter would read as another set, which is what the index is read for.
    static constexpr qsizetype letrasSetMinimo = 4;
    // Letters a time or a prefix keeps at the least when its column gives way: one letter ("A…")
    // does not tell ATARDECER from AMANECER, two do. The column keeps more whenever the row has
    // room: it gives way only as far as the set needs.
    static constexpr qsizetype letrasLegibles = 2;
    // Kept clear at the right of the page number, so that it never runs into the eighths.
    static constexpr int separacionNumeros = 10;
    // Kept clear at the right of a left-aligned text, so that a column cut short never runs
    // into the next one ("EXT." into the set): a space's width.
    static constexpr int separacionTextos = 5;

    // The columns that show every cell of `filas` whole in the rows' fonts.
    static ColumnasEscenas medir(const QList<FilaEscena> &filas);
    // The narrowest the scene column gets while the time and INT/EXT columns can give way:
    // `setMinimo`, or what its widest location needs when that is less.
    int minimoLocacion() const;
    // The narrowest the time and INT/EXT columns give way to when nothing else is left: "INT.",
    // "EXT." or "DÍA" whole, with the clear space after it.
    static int minimoCedido();
    // The columns laid out in a row `ancho` wide: the scene column takes what the others leave.
    // While that is less than `minimoLocacion`, the time column gives it width down to what tells
    // the times apart, then the INT/EXT column down to what tells the prefixes apart, and only
    // then both down to `minimoCedido` (their texts are then cut short).
    ColumnasEscenas repartidas(int ancho) const;
    // These columns with the time column given way as far as it still tells the times apart:
    // the narrowest the panel's rows take. The INT/EXT column keeps its whole width there, and
    // gives way only in a row held narrower still.
    ColumnasEscenas masEstrechas() const;
    // The width of a row without its scene column: the chip, the other columns and the clear
    // space at the end.
    int fijos() const;
    // Where the number column starts from a row's leading edge.
    static int inicio();

    bool operator==(const ColumnasEscenas &) const = default;
};

class DelegadoFilaEscena : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont fuente();
    static QFont fuenteNumero();

    const ColumnasEscenas &columnas() const { return m_columnas; }
    void ponerColumnas(const ColumnasEscenas &columnas) { m_columnas = columnas; }
    // The boxes a row drawn in `fila` writes its texts in, left to right: number, prefix,
    // location, time, page and eighths, as `ColumnasEscenas::repartidas` lays them out, each
    // clear of the next column by its clear space.
    QList<QRect> celdas(const QRect &fila) const;

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    // A cell whose text is cut short shows it whole in its tooltip.
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &indice) override;

private:
    // What a row writes in each of its cells, in the order of `celdas`.
    struct Texto
    {
        QString texto;
        Qt::Alignment alineacion;
        QFont letra;
    };
    static QList<Texto> textos(const FilaEscena &fila);

    ColumnasEscenas m_columnas;
};
