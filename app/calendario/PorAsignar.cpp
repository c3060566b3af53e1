/*
 * Builds the column of strips that have no day: a heading with a scene count, the actions of an
 * editable board, and a scrolling stack of cards. The strips are read from the board's calendar
 * once, in the constructor. The buttons change nothing themselves but emit signals of the board,
 * and an ordering sends along the key function made by `clave`. For drags, the list marks itself
 * as hovered on the board, whose signal repaints the stack, and a drop is passed to the board's
 * `soltar`.
 */
#include "PorAsignar.h"

#include "FichaItem.h"
#include "TableroCalendario.h"
#include "plataforma/Iconos.h"
#include "produccion/Desglose.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The stack of cards, filled orange while a drag hovers over the column.
class PilaFichas : public QWidget
{
public:
    explicit PilaFichas(TableroCalendario *tablero)
        : m_tablero(tablero)
    {
        setObjectName(QStringLiteral("pila"));
        // The signal repaints the stack on each change of the hovered place, so the fill also
        // disappears when the mark moves elsewhere. `update` is overloaded, hence the explicit
        // choice of the form without arguments.
        connect(tablero, &TableroCalendario::sobreCambiado, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_tablero || m_tablero->sobre() != TableroCalendario::sinAsignar())
            return;
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        QColor naranja(255, 149, 0);
        naranja.setAlphaF(0.15f);
        pintor.setBrush(naranja);
        // Qt paints a parent before its children, so the fill lies behind the cards.
        pintor.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QPointer<TableroCalendario> m_tablero;
};

// The column's list as a drop target: a drop anywhere but on a card sends the strips to the
// end of the column.
class ListaPorAsignar : public QScrollArea
{
public:
    explicit ListaPorAsignar(TableroCalendario *tablero)
        : m_tablero(tablero)
    {
        setObjectName(QStringLiteral("lista"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *evento) override
    {
        // Only drags that carry text can be strips; others are refused before the hover mark is
        // set, so the column does not light up for them.
        if (!evento->mimeData()->hasText()) {
            evento->ignore();
            return;
        }
        evento->acceptProposedAction();
        if (m_tablero)
            m_tablero->setSobre(TableroCalendario::sinAsignar());
    }
    void dragMoveEvent(QDragMoveEvent *evento) override
    {
        if (evento->mimeData()->hasText())
            evento->acceptProposedAction();
        else
            evento->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent *evento) override
    {
        if (m_tablero)
            m_tablero->dejar(TableroCalendario::sinAsignar());
        QScrollArea::dragLeaveEvent(evento);
    }
    void dropEvent(QDropEvent *evento) override
    {
        // `soltar` may be unset, so it is tested before the call. The dragged text travels as a
        // list of one element, and the drop is accepted only if `soltar` returns true, which lets
        // the source of the drag learn of a refusal.
        if (m_tablero && m_tablero->soltar && evento->mimeData()->hasText()
            && m_tablero->soltar({evento->mimeData()->text()}, std::nullopt, std::nullopt))
            evento->acceptProposedAction();
        else
            evento->ignore();
    }

private:
    QPointer<TableroCalendario> m_tablero;
};

QFont tamano(QFont fuente, qreal puntos, QFont::Weight peso)
{
    fuente.setPointSizeF(puntos);
    fuente.setWeight(peso);
    return fuente;
}

} // namespace

PorAsignar::PorAsignar(TableroCalendario *tablero, QWidget *padre)
    : QWidget(padre)
    , m_tablero(tablero)
{
    setObjectName(QStringLiteral("porAsignar"));
    setFixedWidth(260);
    // `tablero` must not be null, as it is read here without a check. An empty day selects the
    // strips that are not on the calendar yet.
    const QList<CalendarioRodaje::Item> items = tablero->cal().items(std::nullopt);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(8);

    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Por asignar"));
    titulo->setFont(tamano(titulo->font(), titulo->font().pointSizeF(), QFont::Bold));
    // Banners are not scenes: five strips of which two are banners show a count of 3.
    const qsizetype escenas
        = std::count_if(items.begin(), items.end(), [](const CalendarioRodaje::Item &item) {
              return item.tipo != CalendarioRodaje::Tipo::banner;
          });
    auto *cuenta = new QLabel(QString::number(escenas));
    cuenta->setObjectName(QStringLiteral("cuenta"));
    cuenta->setForegroundRole(QPalette::PlaceholderText);
    cabecera->addWidget(titulo);
    cabecera->addWidget(cuenta);
    cabecera->addStretch();
    columna->addLayout(cabecera);

    if (tablero->editable) {
        auto *acciones = new QHBoxLayout;
        auto *ordenar = new QToolButton;
        ordenar->setObjectName(QStringLiteral("ordenar"));
        ordenar->setText(tr("Ordenar Strips"));
        ordenar->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(ordenar);
        menu->setObjectName(QStringLiteral("menuOrden"));
        const std::pair<QString, Orden> entradas[]
            = {{tr("Por número"), Orden::numero},
               {tr("Por locación"), Orden::locacion},
               {tr("Por set"), Orden::set},
               {tr("Por tiempo (Día/Noche)"), Orden::tiempo}};
        for (const auto &[texto, orden] : entradas) {
            // The key is made when the entry is chosen, so it uses the board's data of that moment
            // and not of when the column was built. `orden = orden` makes a copy because, before
            // C++20, a lambda cannot capture a structured binding directly.
            connect(menu->addAction(texto), &QAction::triggered, tablero, [tablero, orden = orden] {
                Q_EMIT tablero->ordenPedido(clave(orden, *tablero));
            });
        }
        ordenar->setMenu(menu);
        acciones->addWidget(ordenar);
        auto *banner = new QPushButton(tr("+ Banner"));
        banner->setObjectName(QStringLiteral("nuevoBanner"));
        // In a dialog, an auto-default button could be pressed by the Enter key.
        banner->setAutoDefault(false);
        connect(banner, &QPushButton::clicked, tablero,
                [tablero] { Q_EMIT tablero->nuevoBannerPedido(std::nullopt); });
        acciones->addWidget(banner);
        acciones->addStretch();
        columna->addLayout(acciones);

        const QJsonValue activa = tablero->estadoNexvia.value(u"agendaActiva");
        // Only a real boolean true shows the button; a missing key or a number 1 does not. A
        // column holding nothing but banners has no scenes to schedule, so it hides the button as
        // well.
        if (activa.isBool() && activa.toBool() && escenas > 0) {
            auto *nexvia = new QPushButton(tr("Agendar con Nexvia"));
            nexvia->setObjectName(QStringLiteral("agendarNexvia"));
            nexvia->setAutoDefault(false);
            nexvia->setFlat(true);
            nexvia->setIcon(Iconos::icono(QStringLiteral("sparkles"), QColor(146, 64, 14)));
            nexvia->setFont(tamano(nexvia->font(), 12, QFont::DemiBold));
            nexvia->setStyleSheet(QStringLiteral(
                "QPushButton { color: rgb(146, 64, 14); background: rgb(255, 251, 235); "
                "border: 1px solid rgb(252, 211, 77); border-radius: 8px; padding: 6px 0; }"));
            connect(nexvia, &QPushButton::clicked, tablero,
                    [tablero] { Q_EMIT tablero->agendaPedida(); });
            columna->addWidget(nexvia);
        }
    }

    auto *desplazable = new ListaPorAsignar(tablero);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    // The column, not the stack, keeps a drop target of some height when few strips wait: a
    // minimum set on the stack would also cap it, and a long list would be squeezed to nothing.
    desplazable->setMinimumHeight(300);
    auto *lista = new PilaFichas(tablero);
    auto *pila = new QVBoxLayout(lista);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(3);
    // This tests the strips and not the scene count, so a column with only banners shows its cards
    // and no message.
    if (items.isEmpty()) {
        auto *vacia = new QLabel(tr("Todas las escenas están agendadas."));
        vacia->setObjectName(QStringLiteral("vacia"));
        vacia->setForegroundRole(QPalette::PlaceholderText);
        vacia->setContentsMargins(0, 20, 0, 0);
        pila->addWidget(vacia, 0, Qt::AlignHCenter);
    }
    for (const CalendarioRodaje::Item &item : items)
        pila->addWidget(new FichaItem(item, true, tablero));
    // The stretch takes up the spare height, which keeps a few cards together at the top.
    pila->addStretch();
    desplazable->setWidget(lista);
    columna->addWidget(desplazable, 1);
}

QList<FichaItem *> PorAsignar::fichas() const
{
    // The search goes down through the scroll area to the stack, where the cards really live.
    return findChildren<FichaItem *>();
}

// Makes a key whose text order is the numeric order: "2" gives "00000002.00" and comes before
// "12", "00000012.00", which comes before "12A", "00000012.01". This holds for numbers of up to
// eight digits.
QString PorAsignar::numeroOrden(const QString &numero)
{
    qsizetype fin = 0;
    while (fin < numero.size() && numero.at(fin).isDigit())
        ++fin;
    bool leido = false;
    qint64 entero = numero.left(fin).toLongLong(&leido, 10);
    // No leading digits, or a number too large for 64 bits, counts as 0: "A12" gives
    // "00000000.01".
    if (!leido)
        entero = 0;
    int letra = 0;
    // Only the character right after the digits counts, with A as 1. Signs that come before the
    // letters are held at 0, so "12-A" gets the same key as "12", and a character outside ASCII
    // also gives 0.
    if (fin < numero.size() && numero.at(fin).unicode() < 128)
        letra = std::max(0, int(numero.at(fin).unicode()) - 64);
    return QString::asprintf("%08lld.%02d", static_cast<long long>(entero), letra);
}

// The returned functions hold copies of the lists they need, so they stay valid if the board
// changes or goes away. In the orders other than by number, a strip without a scene or without a
// match gets an empty key.
CalendarioRodaje::ClaveOrden PorAsignar::clave(Orden orden, const TableroCalendario &tablero)
{
    switch (orden) {
    case Orden::numero: {
        const TableroCalendario::Datos datos = tablero.datos;
        const CalendarioRodaje cal = tablero.cal();
        // The board's own `datos` supplies the number when it is set; otherwise it is worked out
        // from the copied calendar.
        return [datos, cal](const CalendarioRodaje::Item &item) {
            return numeroOrden(datos ? datos(item).numero
                                     : DatosStrip::de(item, cal, {}, {}, {}).numero);
        };
    }
    case Orden::locacion: {
        const QList<Renglon> renglones = tablero.cal().renglones;
        const QList<QJsonObject> catalogo = tablero.catalogo;
        return [renglones, catalogo](const CalendarioRodaje::Item &item) {
            if (!item.escenaId)
                return QString();
            for (const Renglon &renglon : renglones)
                if (renglon.id == *item.escenaId)
                    return Desglose::nombreReferencia(renglon, QStringLiteral("locacionCatalogoId"),
                                                      catalogo);
            return QString();
        };
    }
    case Orden::set: {
        const QList<FilaEscena> filas = tablero.filas;
        // This order takes the text from the scene's row, while the one by location looks up the
        // catalogue reference in the breakdown.
        return [filas](const CalendarioRodaje::Item &item) {
            for (const FilaEscena &fila : filas)
                if (item.escenaId && fila.id == *item.escenaId)
                    return fila.locacion;
            return QString();
        };
    }
    case Orden::tiempo:
        break;
    }
    // The order by time is handled after the switch, so the function returns a key on this path
    // too; the key is the row's `tiempo` text unchanged.
    const QList<FilaEscena> filas = tablero.filas;
    return [filas](const CalendarioRodaje::Item &item) {
        for (const FilaEscena &fila : filas)
            if (item.escenaId && fila.id == *item.escenaId)
                return fila.tiempo;
        return QString();
    };
}
