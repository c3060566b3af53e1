/*
 * Draws the day-out-of-days grid from two lists, rows and columns, in three widgets that share one
 * row geometry: three header rows followed by one row per entry, each `alto` high. `mostrar`
 * stores the lists, fits the sizes and repaints; the paint methods then read the stored lists
 * directly. Keyboard and mouse both move the current cell, mostly through `ponerActual`, and
 * request its menu through a signal. Throughout, a cell's `QPoint` holds the row in x and the
 * column in y, the reverse of pixel points.
 */
#include "TablaDayOutOfDays.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Marks the codes of editable cells.
const QColor naranja(0xff, 0x95, 0x00);

// The text colour at a fraction of its opacity, as fills and rules are drawn.
QColor tenue(const QWidget *w, qreal opacidad)
{
    QColor color = w->palette().color(QPalette::WindowText);
    color.setAlphaF(opacidad);
    return color;
}

QColor secundario(const QWidget *w)
{
    return tenue(w, 0.6);
}

// The faint rule under a row, filled rather than stroked: stroking the rules took most of the
// grid's painting time.
void regla(QPainter &pintor, const QWidget *w, int y, int ancho)
{
    pintor.fillRect(QRect(0, y, ancho, 1), tenue(w, 0.1));
}

// A block that paints itself through its grid.
class Bloque : public QWidget
{
public:
    using Pintar = std::function<void(QPainter &)>;
    // The callback lets the table paint all three blocks from its own lists. It captures the
    // table, which is safe to rely on only because the blocks are its descendants and go with it.
    Bloque(Pintar pintar, QWidget *padre)
        : QWidget(padre)
        , m_pintar(std::move(pintar))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The painter is opened on the block, so the painting methods work in block coordinates
        // with the origin at its top left.
        QPainter pintor(this);
        m_pintar(pintor);
    }

private:
    Pintar m_pintar;
};

QFont fuente(const QWidget *w, qreal puntos, QFont::Weight peso)
{
    QFont f = w->font();
    f.setPointSizeF(puntos);
    f.setWeight(peso);
    return f;
}

// The order must match the values listed in `pintarTotales`, and the count of seven is repeated
// there and in `ajustar`.
QStringList titulosTotales()
{
    return {QCoreApplication::translate("TablaDayOutOfDays", "Días de trabajo"),
            QCoreApplication::translate("TablaDayOutOfDays", "Hold"),
            QCoreApplication::translate("TablaDayOutOfDays", "Viaje"),
            QCoreApplication::translate("TablaDayOutOfDays", "Festivos"),
            QCoreApplication::translate("TablaDayOutOfDays", "Inicio"),
            QCoreApplication::translate("TablaDayOutOfDays", "Final"),
            QCoreApplication::translate("TablaDayOutOfDays", "Total")};
}

} // namespace

TablaDayOutOfDays::TablaDayOutOfDays(QWidget *padre)
    : QWidget(padre)
{
    // Lets the table take focus by tabbing or clicking, which the arrow keys depend on.
    setFocusPolicy(Qt::StrongFocus);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(1);
    fila->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_nombres = new Bloque([this](QPainter &p) { pintarNombres(p); }, this);
    m_areaDias = new QScrollArea(this);
    m_areaDias->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_areaDias->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_areaDias->setFrameShape(QFrame::NoFrame);
    // The day block keeps its full width instead of being squeezed into the viewport; the excess
    // is what scrolls.
    m_areaDias->setWidgetResizable(false);
    m_dias = new Bloque([this](QPainter &p) { pintarDias(p); }, m_areaDias);
    // Mouse events arrive at the day block, not at the table, so the table watches them through a
    // filter.
    m_dias->installEventFilter(this);
    m_areaDias->setWidget(m_dias);
    m_totales = new Bloque([this](QPainter &p) { pintarTotales(p); }, this);
    fila->addWidget(m_nombres, 0, Qt::AlignTop);
    fila->addWidget(m_areaDias, 1, Qt::AlignTop);
    fila->addWidget(m_totales, 0, Qt::AlignTop);
}

void TablaDayOutOfDays::mostrar(const QList<DayOutOfDays::Fila> &filas,
                                const QList<DayOutOfDays::Columna> &columnas)
{
    m_filas = filas;
    m_columnas = columnas;
    // The current cell survives new data by position, not by content. If its row or column no
    // longer exists, the table goes back to having none.
    if (m_actual.x() >= filas.size() || m_actual.y() >= columnas.size())
        m_actual = {-1, -1};
    ajustar();
    m_nombres->update();
    m_dias->update();
    m_totales->update();
}

int TablaDayOutOfDays::anchoColumnaTotal() const
{
    // Each heading wraps between words, so the widest word sets the column's width.
    const QFontMetrics medidas(fuente(this, 9, QFont::DemiBold));
    // With the margin of 8, a widest word of 40 pixels gives 48, so the minimum of 52 applies; a
    // word of 60 gives 68.
    int palabra = 0;
    for (const QString &titulo : titulosTotales())
        for (const QString &trozo : titulo.split(u' ', Qt::SkipEmptyParts))
            palabra = std::max(palabra, medidas.horizontalAdvance(trozo));
    return std::max(anchoTotal, palabra + 8);
}

void TablaDayOutOfDays::ajustar()
{
    // Three header rows come on top: 10 rows make 13 × 26 = 338 pixels. The same height goes to
    // all three blocks, which keeps their rows level.
    const int altoTotal = int(3 + m_filas.size()) * alto;
    m_nombres->setFixedSize(anchoNombre, altoTotal);
    m_dias->setFixedSize(int(m_columnas.size()) * anchoDia, altoTotal);
    m_totales->setFixedSize(7 * anchoColumnaTotal(), altoTotal);
    const int barra = m_areaDias->horizontalScrollBar()->sizeHint().height();
    // The scroll bar's height is added even when no bar shows, so its appearance never covers the
    // last row.
    m_areaDias->setFixedHeight(altoTotal + barra);
    // Read after the day block has been resized. The limit stops the area from stretching past its
    // last column, which would push the totals away from the days.
    m_areaDias->setMaximumWidth(m_dias->width() + 2);
}

QString TablaDayOutOfDays::diaSemana(const QString &fecha)
{
    QStringList palabras = DayOutOfDays::diaSemana(fecha).toLower().split(u' ');
    // Lower-cased first, then each word gets its capital back; the check for empty words avoids
    // indexing into nothing.
    for (QString &palabra : palabras)
        if (!palabra.isEmpty())
            palabra[0] = palabra.at(0).toUpper();
    return palabras.join(u' ');
}

QPoint TablaDayOutOfDays::celdaEn(const QPoint &punto) const
{
    // Inverse of `rectanguloCelda`: the point (100, 110) gives row 110 / 26 − 3 = 1 and column 100
    // / 48 = 2.
    const int fila = punto.y() / alto - 3;
    const int columna = punto.x() / anchoDia;
    // The header test uses the pixel height, so a point on the three heading rows never counts as
    // a cell.
    if (punto.y() < 3 * alto || fila >= m_filas.size() || columna < 0
        || columna >= m_columnas.size())
        return {-1, -1};
    return {fila, columna};
}

QRect TablaDayOutOfDays::rectanguloCelda(int fila, int columna) const
{
    // Row 1, column 2 starts at x = 96, y = 104.
    return QRect(columna * anchoDia, (3 + fila) * alto, anchoDia, alto);
}

void TablaDayOutOfDays::ponerActual(int fila, int columna)
{
    // An invalid position is ignored and leaves the current cell as it was.
    if (fila < 0 || columna < 0 || fila >= m_filas.size() || columna >= m_columnas.size())
        return;
    m_actual = {fila, columna};
    const QRect celda = rectanguloCelda(fila, columna);
    // The margin of one column width around the cell's centre brings half of each neighbour into
    // view too, where there is one. Rows need no vertical margin because the area shows its full
    // height.
    m_areaDias->ensureVisible(celda.center().x(), celda.center().y(), anchoDia, 0);
    m_dias->update();
}

void TablaDayOutOfDays::keyPressEvent(QKeyEvent *evento)
{
    if (m_filas.isEmpty() || m_columnas.isEmpty())
        return QWidget::keyPressEvent(evento);
    // With no current cell the first arrow key selects the top left cell without moving; the zero
    // steps below serve that case.
    QPoint actual = m_actual.x() < 0 ? QPoint(0, 0) : m_actual;
    const bool menu = evento->key() == Qt::Key_Menu
        || (evento->key() == Qt::Key_F10 && evento->modifiers() & Qt::ShiftModifier);
    // The menu opens at the centre of the current cell, since there is no pointer position to use.
    // Without a current cell these keys fall through to the default handling.
    if (menu && m_actual.x() >= 0) {
        const QRect celda = rectanguloCelda(m_actual.x(), m_actual.y());
        Q_EMIT menuPedido(m_actual.x(), m_actual.y(), m_dias->mapToGlobal(celda.center()));
        return;
    }
    switch (evento->key()) {
    case Qt::Key_Left:
        // y is the column, so left and right change y while up and down change x.
        actual.ry() -= m_actual.x() < 0 ? 0 : 1;
        break;
    case Qt::Key_Right:
        actual.ry() += m_actual.x() < 0 ? 0 : 1;
        break;
    case Qt::Key_Up:
        actual.rx() -= m_actual.x() < 0 ? 0 : 1;
        break;
    case Qt::Key_Down:
        actual.rx() += m_actual.x() < 0 ? 0 : 1;
        break;
    default:
        return QWidget::keyPressEvent(evento);
    }
    // Clamping makes an arrow key at the edge stay on the same cell instead of wrapping round.
    ponerActual(qBound(0, actual.x(), int(m_filas.size()) - 1),
                qBound(0, actual.y(), int(m_columnas.size()) - 1));
}

bool TablaDayOutOfDays::eventFilter(QObject *objeto, QEvent *evento)
{
    // Event positions are in the day block's coordinates, which is what `celdaEn` expects, and
    // they already include the scrolling.
    if (objeto == m_dias && evento->type() == QEvent::ContextMenu) {
        auto *contexto = static_cast<QContextMenuEvent *>(evento);
        const QPoint celda = celdaEn(contexto->pos());
        if (celda.x() >= 0) {
            m_actual = celda;
            m_dias->update();
            Q_EMIT menuPedido(celda.x(), celda.y(), contexto->globalPos());
        }
        // Consumed even outside the cells, so a right click on the headings opens nothing.
        return true;
    }
    if (objeto == m_dias && evento->type() == QEvent::MouseButtonPress) {
        const QPoint celda = celdaEn(static_cast<QMouseEvent *>(evento)->position().toPoint());
        // A press anywhere on the block, headings included, brings the arrow keys to the table.
        // The event is not consumed.
        setFocus(Qt::MouseFocusReason);
        if (celda.x() >= 0)
            ponerActual(celda.x(), celda.y());
    }
    return QWidget::eventFilter(objeto, evento);
}

void TablaDayOutOfDays::pintarNombres(QPainter &pintor) const
{
    const QWidget *w = m_nombres;
    pintor.fillRect(QRect(0, 0, anchoNombre, 3 * alto), tenue(w, 0.04));
    pintor.setFont(fuente(w, font().pointSizeF() - 1, QFont::DemiBold));
    pintor.setPen(secundario(w));
    const QStringList encabezados {tr("Mes/Día"), tr("Día"), tr("Día de rodaje")};
    for (int i = 0; i < 3; ++i)
        pintor.drawText(QRect(6, i * alto, anchoNombre - 6, alto), Qt::AlignVCenter | Qt::AlignLeft,
                        encabezados.at(i));
    const QFont negrita = fuente(w, font().pointSizeF() - 1, QFont::Bold);
    const QFont normal = fuente(w, font().pointSizeF() - 1, QFont::Normal);
    for (int f = 0; f < m_filas.size(); ++f) {
        const QRect caja(6, (3 + f) * alto, anchoNombre - 6, alto);
        const QString id = m_filas.at(f).idVisible + QStringLiteral(". ");
        pintor.setPen(w->palette().color(QPalette::WindowText));
        pintor.setFont(negrita);
        pintor.drawText(caja, Qt::AlignVCenter | Qt::AlignLeft, id);
        // Measured in the bold font the number is drawn with, so the name starts right after it.
        const int ancho = QFontMetrics(negrita).horizontalAdvance(id);
        pintor.setFont(normal);
        const QRect resto = caja.adjusted(ancho, 0, 0, 0);
        // The name is shortened to the width left beside its number, so a longer number leaves
        // less room for it.
        pintor.drawText(
            resto, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(normal).elidedText(m_filas.at(f).nombre, Qt::ElideRight, resto.width()));
        // `bottom()` is the last pixel inside the box: for the first row 78 + 26 − 1 = 103, the
        // same line the other two blocks use.
        regla(pintor, w, caja.bottom(), anchoNombre);
    }
}

void TablaDayOutOfDays::pintarDias(QPainter &pintor) const
{
    const QWidget *w = m_dias;
    const QFont negrita10 = fuente(w, 10, QFont::DemiBold);
    const QFont normal10 = fuente(w, 10, QFont::Normal);
    QFont codigo = fuente(w, font().pointSizeF() - 1, QFont::DemiBold);
    for (int c = 0; c < m_columnas.size(); ++c) {
        const DayOutOfDays::Columna &columna = m_columnas.at(c);
        const int x = c * anchoDia;
        // The backgrounds are filled before any codes are drawn, otherwise the tint would lie over
        // them. Days without shooting get a stronger heading and a tint down all their rows.
        pintor.fillRect(QRect(x, 0, anchoDia, 3 * alto), tenue(w, columna.sinRodaje ? 0.07 : 0.04));
        pintor.setPen(secundario(w));
        pintor.setFont(negrita10);
        pintor.drawText(QRect(x, 0, anchoDia, alto), Qt::AlignCenter, columna.mesDia);
        pintor.setFont(normal10);
        pintor.drawText(QRect(x, alto, anchoDia, alto), Qt::AlignCenter, diaSemana(columna.fecha));
        // A day without a shooting number leaves its third heading blank.
        pintor.drawText(QRect(x, 2 * alto, anchoDia, alto), Qt::AlignCenter,
                        columna.numeroDia ? QString::number(*columna.numeroDia) : QString());
        if (columna.sinRodaje)
            pintor.fillRect(QRect(x, 3 * alto, anchoDia, int(m_filas.size()) * alto),
                            tenue(w, 0.05));
    }
    pintor.setFont(codigo);
    for (int f = 0; f < m_filas.size(); ++f) {
        const DayOutOfDays::Fila &fila = m_filas.at(f);
        // A row may hold fewer cells than there are columns; the second limit keeps the access
        // within the row.
        for (int c = 0; c < m_columnas.size() && c < fila.celdas.size(); ++c) {
            const DayOutOfDays::Celda &celda = fila.celdas.at(c);
            if (celda.codigo.isEmpty())
                continue;
            pintor.setPen(celda.editable ? naranja : w->palette().color(QPalette::WindowText));
            pintor.drawText(rectanguloCelda(f, c), Qt::AlignCenter, celda.codigo);
        }
        // The row ends where the next begins: for f = 0 that is 4 × 26 − 1 = 103.
        regla(pintor, w, (4 + f) * alto - 1, w->width());
    }
    // Drawn last so that it lies over codes and rules. Pulling the rectangle in by one pixel keeps
    // the two-pixel outline inside the cell, away from its neighbours.
    if (m_actual.x() >= 0) {
        pintor.setPen(QPen(w->palette().color(QPalette::Highlight), 2));
        pintor.drawRect(rectanguloCelda(m_actual.x(), m_actual.y()).adjusted(1, 1, -1, -1));
    }
}

void TablaDayOutOfDays::pintarTotales(QPainter &pintor) const
{
    const QWidget *w = m_totales;
    // Computed the same way as in `ajustar`, so seven columns fill the block exactly.
    const int anchoColumna = anchoColumnaTotal();
    pintor.fillRect(QRect(0, 0, 7 * anchoColumna, 3 * alto), tenue(w, 0.04));
    pintor.setPen(w->palette().color(QPalette::WindowText));
    pintor.setFont(fuente(w, 9, QFont::DemiBold));
    const QStringList titulos = titulosTotales();
    // Each heading gets the height of all three header rows, which gives its words room to wrap.
    for (int i = 0; i < 7; ++i)
        pintor.drawText(QRect(i * anchoColumna + 2, 0, anchoColumna - 4, 3 * alto),
                        Qt::AlignCenter | Qt::TextWordWrap, titulos.at(i));
    QFont normal = fuente(w, font().pointSizeF() - 1, QFont::Normal);
    QFont negrita = normal;
    negrita.setWeight(QFont::Bold);
    for (int f = 0; f < m_filas.size(); ++f) {
        const DayOutOfDays::Fila &fila = m_filas.at(f);
        // Same order as the headings. Start and end are already text; the rest are counts turned
        // into text.
        const QStringList valores {QString::number(fila.diasTrabajo),
                                   QString::number(fila.hold),
                                   QString::number(fila.viaje),
                                   QString::number(fila.festivos),
                                   fila.inicio,
                                   fila.fin,
                                   QString::number(fila.total())};
        const int y = (3 + f) * alto;
        for (int i = 0; i < 7; ++i) {
            // Index 6 is the total, set in bold.
            pintor.setFont(i == 6 ? negrita : normal);
            pintor.drawText(QRect(i * anchoColumna, y, anchoColumna, alto), Qt::AlignCenter,
                            valores.at(i));
        }
        regla(pintor, w, y + alto - 1, w->width());
    }
}
