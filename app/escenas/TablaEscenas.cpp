/*
 * Turns a list of scenes into the rows of a compact table. The model holds the rows, the type
 * colours and the selected id; the delegate reads them straight from it rather than through roles.
 * Column widths are measured once over a whole list of rows by medir, then fitted to an actual
 * width by repartidas whenever celdas lays a row out. Painting and tooltips both take their boxes
 * from celdas and their strings from textos and match them by position, so the two lists must keep
 * the same order.
 */
#include "TablaEscenas.h"

#include "comun/Grafemas.h"
#include "escenas/IndiceEscenas.h"
#include "texto/EstiloGuion.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Clear space above and below the text. sizeHint adds it twice and celdas takes it off twice, so
// both must use this constant.
constexpr int margenVertical = 6;
constexpr int margenFinal = 10;
// The chip: 4 pt wide, 3 pt from the top, bottom and leading edge, 5 pt before the number.
constexpr int anchoChip = 4;
constexpr int margenChip = 3;
constexpr int trasChip = 5;

// The width a cell needs to show `texto` whole: its advance rounded up, since the eliding lays
// the text out anew and cuts one whose advance passes the cell by a fraction of a pixel ("1…"
// for "12A" in a column measured by the rounded advance).
int anchoDe(const QFontMetricsF &medidas, const QString &texto)
{
    return int(std::ceil(medidas.horizontalAdvance(texto)));
}

// The width of the first `letras` letters of `texto`, with the ellipsis after them when that
// cuts it short; the whole text's width when that is less.
int anchoPrimeras(const QFontMetricsF &medidas, const QString &texto, qsizetype letras)
{
    const int entero = anchoDe(medidas, texto);
    const QString primeras = Grafemas::primeros(texto, letras);
    if (primeras.size() == texto.size())
        return entero;
    // The cap matters when little is cut: the ellipsis can be wider than the letters it replaces,
    // and then the whole text is the narrower choice. It also ends the loop below, which stops at
    // the full width at the latest.
    int ancho = std::min(entero, anchoDe(medidas, primeras + QChar(0x2026)));
    // Eliding lays the text out anew, and may find the letters and the ellipsis a pixel wider
    // than their measured advance: the width is the one at which the cell keeps them all.
    while (ancho < entero && !medidas.elidedText(texto, Qt::ElideRight, ancho).startsWith(primeras))
        ++ancho;
    return ancho;
}

// How many letters show each of `textos` apart from every other: one past the longest start it
// shares with another, and never fewer than `minimo` (a text shorter than that shows whole).
QHash<QString, qsizetype> letrasQueDistinguen(QStringList textos, qsizetype minimo)
{
    textos.sort();
    // Several scenes often share one text. Left in, a repeated text would share its full length
    // with its twin and always ask to be shown whole.
    textos.removeDuplicates();
    // In sorted order the longest start a text shares with another is the one it shares with a
    // neighbour.
    const auto comun = [&textos](qsizetype a, qsizetype b) {
        const QStringView uno = textos.at(a);
        const QStringView otro = textos.at(b);
        qsizetype largo = 0;
        while (largo < uno.size() && largo < otro.size() && uno[largo] == otro[largo])
            ++largo;
        // The comparison runs over UTF-16 units, but the result is counted by Grafemas, the same
        // unit that anchoPrimeras cuts by.
        return Grafemas::contar(uno.first(largo));
    };
    QHash<QString, qsizetype> letras;
    for (qsizetype i = 0; i < textos.size(); ++i) {
        qsizetype compartidas = 0;
        if (i > 0)
            compartidas = std::max(compartidas, comun(i, i - 1));
        if (i + 1 < textos.size())
            compartidas = std::max(compartidas, comun(i, i + 1));
        // "CASA ANA" and "CASA LUIS" share the five characters "CASA ", so each needs six, or
        // minimo when that is more. A lone text has no neighbour and gets minimo.
        letras.insert(textos.at(i), std::max(minimo, compartidas + 1));
    }
    return letras;
}

} // namespace

// Equal rows return early because a model reset makes an attached view drop its current index and
// selection. The selected id is not touched by the reset, so its row is highlighted again if the
// new rows still contain it.
void ModeloFilasEscenas::ponerFilas(const QList<FilaEscena> &filas)
{
    if (filas == m_filas)
        return;
    beginResetModel();
    m_filas = filas;
    endResetModel();
}

void ModeloFilasEscenas::ponerColores(const QMap<QString, QString> &colores)
{
    if (colores == m_colores)
        return;
    m_colores = colores;
    // Without rows the last index would be invalid, so nothing is emitted; later rows read the
    // stored colours anyway.
    if (!m_filas.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_filas.size()) - 1), {rolColor});
}

// The id is stored without checking that a row has it; an unknown id or nullopt simply highlights
// nothing. The signal spans all rows because both the row losing the highlight and the one gaining
// it must be repainted.
void ModeloFilasEscenas::ponerSeleccionada(const std::optional<QString> &id)
{
    m_seleccionada = id;
    if (!m_filas.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_filas.size()) - 1));
}

// Grey stands in both for a key without an entry and for a colour text that EstiloGuion::color
// gives no value for.
QColor ModeloFilasEscenas::colorDe(const QString &clave) const
{
    const auto texto = m_colores.constFind(clave);
    if (texto == m_colores.cend())
        return QColor(Qt::gray);
    return EstiloGuion::color(*texto).value_or(QColor(Qt::gray));
}

int ModeloFilasEscenas::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_filas.size());
}

QVariant ModeloFilasEscenas::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const FilaEscena &fila = m_filas.at(indice.row());
    switch (rol) {
    case rolId:
        return fila.id;
    case rolColor:
        return colorDe(fila.clave);
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        // The whole row as one line, for assistive tools and for anything that asks for display
        // text; paint does not use it. An empty field still keeps its separating space.
        return QStringList {fila.numero,
                            fila.prefijo,
                            fila.locacion,
                            fila.tiempo,
                            QString::number(fila.pagina),
                            IndiceEscenas::octavosTexto(fila.octavos)}
            .join(u' ');
    default:
        return {};
    }
}

// Measuring, painting and tooltips must all use this font, or texts would be cut in columns
// measured for them. It follows the application font at each call, while widths already measured
// stay as they were until medir runs again.
QFont DelegadoFilaEscena::fuente()
{
    QFont fuente = QApplication::font();
    fuente.setPointSizeF(11);
    return fuente;
}

QFont DelegadoFilaEscena::fuenteNumero()
{
    QFont negrita = fuente();
    negrita.setWeight(QFont::DemiBold);
    return negrita;
}

ColumnasEscenas ColumnasEscenas::medir(const QList<FilaEscena> &filas)
{
    // The gap to the next column is part of each column's width here; celdas takes the same gap
    // off again to get the box for the text.
    constexpr int holgura = separacionTextos;
    const QFontMetricsF normal(DelegadoFilaEscena::fuente());
    const QFontMetricsF negrita(DelegadoFilaEscena::fuenteNumero());
    ColumnasEscenas columnas;
    QStringList prefijos;
    QStringList tiempos;
    QStringList sets;
    for (const FilaEscena &fila : filas) {
        columnas.numero = std::max(columnas.numero, anchoDe(negrita, fila.numero) + holgura);
        columnas.prefijo = std::max(columnas.prefijo, anchoDe(normal, fila.prefijo) + holgura);
        columnas.locacion = std::max(columnas.locacion, anchoDe(normal, fila.locacion) + holgura);
        columnas.tiempo = std::max(columnas.tiempo, anchoDe(normal, fila.tiempo) + holgura);
        columnas.pagina = std::max(
            columnas.pagina, anchoDe(normal, QString::number(fila.pagina)) + separacionNumeros);
        // The last column has no gap of its own, as margenFinal follows it; celdas pairs it with 0
        // accordingly.
        columnas.octavos = std::max(columnas.octavos,
                                    anchoDe(normal, IndiceEscenas::octavosTexto(fila.octavos)));
        prefijos.append(fila.prefijo);
        tiempos.append(fila.tiempo);
        sets.append(fila.locacion);
    }
    // A second pass is needed because how many letters tell a text apart depends on the texts of
    // all the other rows.
    const QHash<QString, qsizetype> letrasPrefijo = letrasQueDistinguen(prefijos, letrasLegibles);
    const QHash<QString, qsizetype> letrasTiempo = letrasQueDistinguen(tiempos, letrasLegibles);
    const QHash<QString, qsizetype> letrasSet = letrasQueDistinguen(sets, letrasSetMinimo);
    for (const FilaEscena &fila : filas) {
        columnas.setMinimo = std::max(
            columnas.setMinimo,
            anchoPrimeras(normal, fila.locacion, letrasSet.value(fila.locacion)) + holgura);
        columnas.prefijoLegible = std::max(
            columnas.prefijoLegible,
            anchoPrimeras(normal, fila.prefijo, letrasPrefijo.value(fila.prefijo)) + holgura);
        columnas.tiempoLegible = std::max(
            columnas.tiempoLegible,
            anchoPrimeras(normal, fila.tiempo, letrasTiempo.value(fila.tiempo)) + holgura);
    }
    return columnas;
}

int ColumnasEscenas::minimoLocacion() const
{
    return std::min(locacion, setMinimo);
}

int ColumnasEscenas::minimoCedido()
{
    const QFontMetrics medidas(DelegadoFilaEscena::fuente());
    int ancho = 0;
    for (const char16_t *texto : {u"INT.", u"EXT.", u"DÍA"})
        ancho = std::max(ancho, medidas.horizontalAdvance(QString::fromUtf16(texto)));
    return ancho + separacionTextos;
}

// Shares out a row width of `ancho`. With fixed columns of 260 and a scene minimum of 70, a width
// of 300 leaves 40, so 30 is missing. If time can go from 80 to a legible 60 it gives 20; INT/EXT
// going from 50 to 45 gives 5; time then gives the last 5 towards minimoCedido. The scene column
// ends at 70.
ColumnasEscenas ColumnasEscenas::repartidas(int ancho) const
{
    ColumnasEscenas columnas = *this;
    int falta = minimoLocacion() - (ancho - fijos());
    const int legibleTiempo = std::max(tiempoLegible, minimoCedido());
    const int legiblePrefijo = std::max(prefijoLegible, minimoCedido());
    for (const auto &[cede, hasta] : {std::pair {&ColumnasEscenas::tiempo, legibleTiempo},
                                      {&ColumnasEscenas::prefijo, legiblePrefijo},
                                      {&ColumnasEscenas::tiempo, minimoCedido()},
                                      {&ColumnasEscenas::prefijo, minimoCedido()}}) {
        // The inner max keeps the upper bound from falling below zero, which std::clamp does not
        // allow, when a column is already narrower than its floor. A negative shortage, meaning
        // room to spare, takes nothing.
        const int cedido = std::clamp(falta, 0, std::max(0, columnas.*cede - hasta));
        columnas.*cede -= cedido;
        falta -= cedido;
    }
    // The scene column takes whatever remains, so it grows beyond its measured width in a wide
    // row. When the others have given all they can, it may fall below its minimum, down to zero.
    columnas.locacion = std::max(0, ancho - columnas.fijos());
    return columnas;
}

ColumnasEscenas ColumnasEscenas::masEstrechas() const
{
    ColumnasEscenas columnas = *this;
    // The outer min keeps a column of short or empty times from being widened to the floor.
    columnas.tiempo = std::min(tiempo, std::max(tiempoLegible, minimoCedido()));
    return columnas;
}

int ColumnasEscenas::inicio()
{
    // 3 + 4 + 5 = 12 pixels before the number column.
    return margenChip + anchoChip + trasChip;
}

// Everything except the scene column, both edge margins included. It must add up the same parts
// that celdas steps over, or the last column would miss the right edge.
int ColumnasEscenas::fijos() const
{
    return inicio() + numero + prefijo + tiempo + pagina + octavos + margenFinal;
}

QList<QRect> DelegadoFilaEscena::celdas(const QRect &fila) const
{
    const QRect area = fila.adjusted(0, 0, 0, -1); // over the divider line
    const int top = area.top() + margenVertical;
    const int alto = area.height() - 2 * margenVertical;
    const ColumnasEscenas c = m_columnas.repartidas(area.width());
    QList<QRect> cajas;
    int x = area.left() + ColumnasEscenas::inicio();
    constexpr int texto = ColumnasEscenas::separacionTextos;
    for (const auto &[ancho, margenDerecho] : {std::pair {c.numero, texto},
                                               {c.prefijo, texto},
                                               {c.locacion, texto},
                                               {c.tiempo, texto},
                                               {c.pagina, ColumnasEscenas::separacionNumeros},
                                               {c.octavos, 0}}) {
        // The box leaves out the column's gap, yet x moves on by the full column width. With a
        // number column of 30, the first box starts at 12 and the second at 42.
        cajas.append(QRect(x, top, std::max(0, ancho - margenDerecho), alto));
        x += ancho;
    }
    return cajas;
}

QList<DelegadoFilaEscena::Texto> DelegadoFilaEscena::textos(const FilaEscena &fila)
{
    const QFont normal = fuente();
    const QFont negrita = fuenteNumero();
    return {
        {fila.numero, Qt::AlignLeft, negrita},
        {fila.prefijo, Qt::AlignLeft, normal},
        {fila.locacion, Qt::AlignLeft, normal},
        {fila.tiempo, Qt::AlignLeft, normal},
        {QString::number(fila.pagina), Qt::AlignRight, normal},
        {IndiceEscenas::octavosTexto(fila.octavos), Qt::AlignRight, normal},
    };
}

// Returning true marks the event as handled, so the base class shows no tooltip of its own. Other
// help events, and models of another type, go to the base class.
bool DelegadoFilaEscena::helpEvent(QHelpEvent *evento, QAbstractItemView *vista,
                                   const QStyleOptionViewItem &opcion, const QModelIndex &indice)
{
    const auto *modelo = qobject_cast<const ModeloFilasEscenas *>(indice.model());
    if (evento->type() != QEvent::ToolTip || !modelo || indice.row() >= modelo->filas().size())
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    // A text cut short in its cell reads whole in the tooltip of that cell; one shown whole has
    // none.
    const QList<QRect> cajas = celdas(opcion.rect);
    const QList<Texto> escritos = textos(modelo->filas().at(indice.row()));
    for (qsizetype i = 0; i < cajas.size(); ++i) {
        const Texto &texto = escritos.at(i);
        if (!cajas.at(i).contains(evento->pos())
            || QFontMetrics(texto.letra).horizontalAdvance(texto.texto) <= cajas.at(i).width())
            continue;
        // Given the cell's rectangle in viewport coordinates, Qt hides the tooltip once the
        // pointer leaves that cell.
        QToolTip::showText(evento->globalPos(), texto.texto, vista->viewport(), cajas.at(i));
        return true;
    }
    // Reached over a gap or over a text shown whole; a tooltip left from a neighbouring cell must
    // not linger.
    QToolTip::hideText();
    evento->ignore();
    return true;
}

// For a font height of 14 this gives 14 + 12 + 1 = 27, and celdas gets back to 14 by taking off
// the same parts. The width of 200 is only nominal, since the layout uses the rectangle the view
// passes.
QSize DelegadoFilaEscena::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // One line of text between the paddings, and the divider line under it.
    return {200, QFontMetrics(fuente()).height() + 2 * margenVertical + 1};
}

// The base class is not called, so the style draws no selection, hover or focus. The highlight
// comes from the model's selected id, not from the view's selection state.
void DelegadoFilaEscena::paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
                               const QModelIndex &indice) const
{
    const auto *modelo = qobject_cast<const ModeloFilasEscenas *>(indice.model());
    if (!modelo || indice.row() >= modelo->filas().size())
        return;
    const FilaEscena &fila = modelo->filas().at(indice.row());
    const QRect area = opcion.rect.adjusted(0, 0, 0, -1);
    // The view uses one painter for many rows, so pen, font and render hint must be restored at
    // the end.
    pintor->save();
    if (modelo->seleccionada() == fila.id)
        pintor->fillRect(area, QColor(255, 149, 0, int(0.12 * 255)));

    QPainterPath chip;
    chip.addRoundedRect(QRectF(area.left() + margenChip, area.top() + margenChip, anchoChip,
                               area.height() - 2 * margenChip),
                        1.5, 1.5);
    pintor->setRenderHint(QPainter::Antialiasing);
    pintor->fillPath(chip, modelo->colorDe(fila.clave));

    pintor->setPen(opcion.palette.color(QPalette::Text));
    const QList<QRect> cajas = celdas(opcion.rect);
    const QList<Texto> escritos = textos(fila);
    for (qsizetype i = 0; i < cajas.size(); ++i) {
        const Texto &texto = escritos.at(i);
        const QRect &caja = cajas.at(i);
        pintor->setFont(texto.letra);
        pintor->drawText(
            caja, int(texto.alineacion | Qt::AlignVCenter),
            QFontMetrics(texto.letra).elidedText(texto.texto, Qt::ElideRight, caja.width()));
    }

    // The divider takes the bottom pixel line that both the highlight and celdas leave free.
    pintor->setPen(opcion.palette.color(QPalette::Mid));
    pintor->drawLine(opcion.rect.bottomLeft(), opcion.rect.bottomRight());
    pintor->restore();
}
