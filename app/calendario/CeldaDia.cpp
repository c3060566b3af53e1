/*
 * Builds and paints one day of the month grid and takes the drops made on it. The constructor
 * reads the day's type, line and items from the board once and turns them into child widgets, so a
 * change in the data needs a new cell. What stays live is the drag highlight: the drag handlers
 * tell the board which day is hovered, the board signals the change, and the cell repaints with
 * the fill that `relleno` picks. The size methods work together so that the row grows with the
 * wrapped line.
 */
#include "CeldaDia.h"

#include "FichaItem.h"
#include "TableroCalendario.h"
#include "produccion/ProduccionGuion.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// However little a day holds, its cell is this tall.
constexpr int altoMinimo = 120;

QColor conOpacidad(QColor color, qreal opacidad)
{
    color.setAlphaF(float(opacidad));
    return color;
}

} // namespace

// `tablero` must not be null: it is used here without a check. The later methods do check, because
// the pointer empties itself if the board is destroyed before the cell.
CeldaDia::CeldaDia(QString fecha, TableroCalendario *tablero, QWidget *padre)
    : QWidget(padre)
    , m_fecha(std::move(fecha))
    , m_tablero(tablero)
{
    setObjectName(m_fecha);
    setAcceptDrops(true);
    // The grid's seven columns are equal whatever a day holds: the content never widens a cell.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::MinimumExpanding);
    const CalendarioRodaje &cal = m_tablero->cal();
    m_tipo = cal.tipoDia(m_fecha);
    m_antes = m_tablero->antesDelInicio(m_fecha);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(4, 4, 4, 4);
    columna->setSpacing(2);

    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(3);
    auto *dia = new QLabel(QString::number(numero(m_fecha)));
    dia->setObjectName(QStringLiteral("numero"));
    QFont chica = dia->font();
    // One point below the inherited size but not under 8; a font sized in pixels reports -1 points
    // and so ends up at 8 too.
    chica.setPointSizeF(std::max<qreal>(chica.pointSizeF() - 1, 8));
    chica.setWeight(QFont::DemiBold);
    dia->setFont(chica);
    dia->setForegroundRole(m_antes ? QPalette::PlaceholderText : QPalette::WindowText);
    cabecera->addWidget(dia);
    const QString signo = marca(m_tipo);
    if (!signo.isEmpty()) {
        auto *etiqueta = new QLabel(signo);
        etiqueta->setObjectName(QStringLiteral("marca"));
        QFont menor = etiqueta->font();
        menor.setPointSizeF(std::max<qreal>(menor.pointSizeF() - 2, 7));
        etiqueta->setFont(menor);
        cabecera->addWidget(etiqueta);
    }
    cabecera->addStretch();
    columna->addLayout(cabecera);

    if (const std::optional<Linea> datos = linea(cal, m_fecha)) {
        auto *tiempo = new QLabel(datos->texto);
        tiempo->setObjectName(QStringLiteral("linea"));
        QFont nueve = tiempo->font();
        nueve.setPointSizeF(9);
        tiempo->setFont(nueve);
        tiempo->setToolTip(datos->ayuda);
        // A narrow column breaks the line between its parts rather than cutting it: the cell
        // grows by a line.
        tiempo->setWordWrap(true);
        // A newly built policy has no height-for-width, so the flag is set by hand; with it the
        // layout can ask how tall the wrapped text is at a given width. The ignored width keeps a
        // long line from pushing the column wider.
        QSizePolicy ajuste(QSizePolicy::Ignored, QSizePolicy::Preferred);
        ajuste.setHeightForWidth(true);
        tiempo->setSizePolicy(ajuste);
        QPalette colores = tiempo->palette();
        if (datos->excede)
            colores.setColor(QPalette::WindowText, QColor(255, 59, 48));
        else
            tiempo->setForegroundRole(QPalette::PlaceholderText);
        tiempo->setPalette(colores);
        columna->addWidget(tiempo);
    }

    for (const CalendarioRodaje::Item &item : cal.items(m_fecha))
        columna->addWidget(new FichaItem(item, false, m_tablero));
    // The stretch takes the spare height, so the cards stay packed under the header.
    columna->addStretch();

    // Cells repaint on the board's signal, so the day a drag leaves loses its highlight as the
    // next one gains it.
    connect(m_tablero, &TableroCalendario::sobreCambiado, this, qOverload<>(&QWidget::update));
}

// For the third day, over its limit and with an estimated time, the text is "Día 3 · ⚠ ≈", the
// time, " · " and the eighths. A day with banners alone shows just "Día 3", yet `excede` is still
// worked out for it.
std::optional<CeldaDia::Linea> CeldaDia::linea(const CalendarioRodaje &cal, const QString &fecha)
{
    const std::optional<qint64> dia = cal.numeroDeDia(fecha);
    if (!dia)
        return std::nullopt;
    Linea linea;
    const qint64 capacidad = cal.capacidadJornada();
    const QList<CalendarioRodaje::Item> items = cal.items(fecha);
    const CalendarioRodaje::Tiempo tiempo = cal.tiempoDeDia(items);
    // Strictly more: a day that exactly fills the workday is not over it.
    linea.excede = tiempo.minutos > capacidad;
    linea.ayuda = tr("Jornada: %1 de trabajo").arg(CalendarioRodaje::tiempo(capacidad));
    linea.texto = tr("Día %1").arg(*dia);
    const bool conEscenas
        = std::any_of(items.begin(), items.end(), [](const CalendarioRodaje::Item &item) {
              return item.tipo != CalendarioRodaje::Tipo::banner;
          });
    if (conEscenas) {
        linea.texto += QStringLiteral(" · ");
        if (linea.excede)
            linea.texto += QStringLiteral("⚠ ");
        if (tiempo.estimado)
            linea.texto += QStringLiteral("≈");
        linea.texto += CalendarioRodaje::tiempo(tiempo.minutos) + QStringLiteral(" · ")
            + ProduccionGuion::octavosTexto(cal.octavosDeDia(items, std::nullopt, {}));
    }
    return linea;
}

int CeldaDia::numero(const QString &fecha)
{
    // "2024-03-07" ends in "07", which reads as 7.
    bool leido = false;
    const int valor = fecha.right(2).toInt(&leido, 10);
    return leido ? valor : 0;
}

QString CeldaDia::marca(const std::optional<QString> &tipo)
{
    if (!tipo)
        return {};
    if (*tipo == u"feriado")
        return QStringLiteral("🎉");
    if (*tipo == u"viaje")
        return QStringLiteral("✈️");
    if (*tipo == u"libre")
        return QStringLiteral("🚫");
    if (*tipo == u"semana")
        return QStringLiteral("💤");
    return {};
}

// The order of the tests is the priority: a drag wins over everything, then lying before the
// start, then the type. A holiday before the start therefore gets the faint 0.03 tint, and orange
// at 0.18 while a drag is over it. An empty or unknown type matches no test and stays transparent.
// `primario` is the text colour, so those tints follow the palette.
QColor CeldaDia::relleno(const std::optional<QString> &tipo, bool antesDelInicio, bool bajoArrastre,
                         const QColor &primario)
{
    if (bajoArrastre)
        return conOpacidad(QColor(255, 149, 0), 0.18);
    if (antesDelInicio)
        return conOpacidad(primario, 0.03);
    if (tipo == u"feriado")
        return conOpacidad(QColor(255, 149, 0), 0.10);
    if (tipo == u"viaje")
        return conOpacidad(QColor(50, 173, 230), 0.12);
    if (tipo == u"libre")
        return conOpacidad(primario, 0.14);
    if (tipo == u"semana")
        return conOpacidad(primario, 0.07);
    return Qt::transparent;
}

QColor CeldaDia::relleno() const
{
    // Cards report their own day to the board when a drag enters them, so the cell stays
    // highlighted while the pointer is over one of its cards.
    const bool bajo = m_tablero && m_tablero->sobre() == m_fecha;
    return relleno(m_tipo, m_antes, bajo, palette().color(QPalette::WindowText));
}

bool CeldaDia::puedeInsertarBanner() const
{
    // A typed day other than a holiday refuses banners, and so does any day before the start.
    return m_tablero && m_tablero->editable && !m_antes && (!m_tipo || *m_tipo == u"feriado");
}

QMenu *CeldaDia::menu(QWidget *padre) const
{
    auto *menu = new QMenu(padre);
    if (!puedeInsertarBanner())
        return menu;
    QAction *insertar = menu->addAction(tr("Insertar banner"));
    insertar->setObjectName(QStringLiteral("insertarBanner"));
    // The action holds a guarded board pointer and a copy of the date instead of the cell, so
    // triggering it reads nothing of a cell that may be gone.
    QPointer<TableroCalendario> tablero = m_tablero;
    const QString fecha = m_fecha;
    connect(insertar, &QAction::triggered, menu, [tablero, fecha] {
        if (tablero)
            Q_EMIT tablero->nuevoBannerPedido(fecha);
    });
    return menu;
}

QList<FichaItem *> CeldaDia::fichas() const
{
    return findChildren<FichaItem *>(Qt::FindDirectChildrenOnly);
}

// The least height is kept here rather than with setMinimumHeight, which a layout would take as
// the whole minimum: a busy day grows past it to show every strip whole. The day's line wraps in
// a narrow column, so the height follows the width the cell was given; the grid asks again
// whenever that width changes (its rows do not follow a height-for-width on their own).
int CeldaDia::altoPara(int ancho) const
{
    // The base class is named on purpose: the cell's own `minimumSizeHint` calls this method and
    // would recurse without end. If the layout needs 90 and the wrapped content 134, the result is
    // 134; a nearly empty day gets 120.
    int alto = QWidget::minimumSizeHint().height();
    if (layout() && layout()->hasHeightForWidth() && ancho > 0)
        alto = std::max(alto, layout()->totalHeightForWidth(ancho));
    return std::max(altoMinimo, alto);
}

QSize CeldaDia::sizeHint() const
{
    return {QWidget::sizeHint().width(), std::max(altoPara(width()), QWidget::sizeHint().height())};
}

QSize CeldaDia::minimumSizeHint() const
{
    return {QWidget::minimumSizeHint().width(), altoPara(width())};
}

bool CeldaDia::hasHeightForWidth() const
{
    // QWidget would answer from the layout, which holds a wrapping label. With false the grid goes
    // by the size hints, which already include the height for the current width.
    return false;
}

void CeldaDia::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // A change of height alone leaves the wrapping as it was, so asking for a new layout then
    // would be wasted work.
    if (evento->oldSize().width() != width())
        updateGeometry();
}

void CeldaDia::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the 1-wide stroke falls inside the widget instead of being cut at its
    // edge.
    const QRectF marco = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pintor.setPen(QPen(conOpacidad(palette().color(QPalette::WindowText), 0.08), 1));
    pintor.setBrush(relleno());
    pintor.drawRoundedRect(marco, 6, 6);
}

void CeldaDia::contextMenuEvent(QContextMenuEvent *evento)
{
    QMenu *elegir = menu(this);
    // `popup` returns at once, so the menu deletes itself when it closes. An empty one is not
    // shown and so would not close, which is why it is deleted by hand below.
    elegir->setAttribute(Qt::WA_DeleteOnClose);
    if (elegir->isEmpty()) {
        delete elegir;
        return;
    }
    elegir->popup(evento->globalPos());
}

void CeldaDia::dragEnterEvent(QDragEnterEvent *evento)
{
    if (!evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    // Without accepting the enter event Qt would send the cell neither the moves nor the drop.
    evento->acceptProposedAction();
    if (m_tablero)
        m_tablero->setSobre(m_fecha);
}

void CeldaDia::dragMoveEvent(QDragMoveEvent *evento)
{
    if (evento->mimeData()->hasText())
        evento->acceptProposedAction();
    else
        evento->ignore();
}

void CeldaDia::dragLeaveEvent(QDragLeaveEvent *evento)
{
    if (m_tablero)
        m_tablero->dejar(m_fecha);
    QWidget::dragLeaveEvent(evento);
}

void CeldaDia::dropEvent(QDropEvent *evento)
{
    if (!m_tablero || !m_tablero->soltar || !evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    // The dragged text goes on as one entry, even when it holds several ids joined by commas. No
    // id to insert before means the end of the day. After the call just the event is touched,
    // since taking the drop may rebuild the grid.
    if (m_tablero->soltar({evento->mimeData()->text()}, m_fecha, std::nullopt))
        evento->acceptProposedAction();
    else
        evento->ignore();
}
