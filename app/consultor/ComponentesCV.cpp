/*
 * Draws the consultant's small controls: buttons, chips, list rows, cards, a scroll area that
 * grows up to a limit, the waiting dots and script lines. The buttons leave pressing and the
 * clicked signal to QAbstractButton and paint themselves with shared helpers. Those with a label
 * use the same padding for their size and their painting, so the two must change together or the
 * label is cut. ListaCV and TarjetaCV paint a rounded ground under a column that agregar fills.
 * AreaHastaAlto fixes its own height from its content, and CajaGuion builds on it.
 */
#include "ComponentesCV.h"

#include "EstiloCV.h"
#include "plataforma/Iconos.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// A button or chip that cannot be pressed is drawn faded, label and capsule alike.
constexpr qreal opacidadApagado = 0.45;

// A capsule's rectangle stroked 1 point wide: the line falls on whole pixels.
QRectF trazo(const QRect &caja)
{
    // Example: a 40 by 20 box becomes 39 by 19 starting at 0.5, so the pen covers from 0 to 40 and
    // nothing is clipped.
    return QRectF(caja).adjusted(0.5, 0.5, -0.5, -0.5);
}

void capsula(QPainter &pintor, const QRect &caja, const QColor &fondo, const QPen &borde)
{
    const QRectF r = trazo(caja);
    // Half the stroked height makes the ends half circles: a 20-pixel box has a 19-pixel outline
    // and a radius of 9.5.
    const qreal radio = r.height() / 2;
    pintor.setPen(borde);
    pintor.setBrush(fondo);
    pintor.drawRoundedRect(r, radio, radio);
}

// The size of a one-line `texto` in `letra` with `relleno` around it.
QSize tamanoTexto(const QString &texto, const QFont &letra, const QMargins &relleno)
{
    const QFontMetrics medidas(letra);
    return QSize(medidas.horizontalAdvance(texto), medidas.height()).grownBy(relleno);
}

// Symbols are drawn a little taller than the font size they stand beside.
int ladoSimbolo(qreal puntos)
{
    // Example: 13 gives 14.95, rounded to 15; 11 gives 12.65, rounded to 13.
    return qRound(puntos * 1.15);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// BotonCV

BotonCV::BotonCV(Estilo estilo, const QString &texto, QWidget *padre)
    : QAbstractButton(padre)
    , m_estilo(estilo)
{
    setText(texto);
    setCursor(Qt::PointingHandCursor);
    // letra reads m_estilo, which the initialiser list has set by now. Size and painting go by
    // font(), so a font set later on the button takes effect in both.
    setFont(letra());
}

void BotonCV::ponerColor(const QColor &color)
{
    m_color = color;
    update();
}

// The space between the label and the button's edge, read by both sizeHint and paintEvent. The
// text style has none, so its size is that of the bare label.
QMargins BotonCV::relleno() const
{
    switch (m_estilo) {
    case Estilo::ambar:
        return {12, 4, 12, 4};
    case Estilo::texto:
        return {};
    case Estilo::anillo:
        return {10, 2, 10, 2};
    }
    return {};
}

QFont BotonCV::letra() const
{
    return EstiloCV::sistema(12, m_estilo == Estilo::ambar ? QFont::DemiBold : QFont::Medium);
}

QSize BotonCV::sizeHint() const
{
    return tamanoTexto(text(), font(), relleno());
}

void BotonCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        pintor.setOpacity(opacidadApagado);
    const bool pulsado = isDown();
    QColor etiqueta;
    switch (m_estilo) {
    case Estilo::ambar:
        capsula(pintor, rect(), pulsado ? EstiloCV::ambar : EstiloCV::ambar400, Qt::NoPen);
        etiqueta = EstiloCV::etiquetaAmbar();
        break;
    case Estilo::texto:
        etiqueta = m_color;
        // The text style has no capsule to change, so the press shows in the label: its own alpha
        // times 0.6, which keeps a translucent colour in proportion.
        if (pulsado)
            etiqueta.setAlphaF(etiqueta.alphaF() * 0.6f);
        break;
    case Estilo::anillo:
        capsula(pintor, rect(), pulsado ? EstiloCV::ambar50 : QColor(Qt::white),
                QPen(pulsado ? EstiloCV::ambar400 : EstiloCV::contornoAnillo(), 1));
        etiqueta = EstiloCV::gris800;
        break;
    }
    pintor.setPen(etiqueta);
    pintor.setFont(font());
    pintor.drawText(rect().marginsRemoved(relleno()), Qt::AlignCenter, text());
}

// ---------------------------------------------------------------------------------------------
// BotonIcono

BotonIcono::BotonIcono(const QString &simbolo, const QString &ayuda, std::function<void()> accion,
                       QWidget *padre)
    : QAbstractButton(padre)
    , m_simbolo(simbolo)
{
    setToolTip(ayuda);
    setAccessibleName(ayuda);
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    // An empty std::function throws when it is called, so it is not connected; the caller can
    // still connect to clicked. The same holds for the rows, chips and pills below.
    if (accion)
        connect(this, &QAbstractButton::clicked, this, std::move(accion));
}

void BotonIcono::ponerActivo(bool activo)
{
    if (m_activo == activo)
        return;
    m_activo = activo;
    update();
}

QSize BotonIcono::sizeHint() const
{
    return {26, 26};
}

void BotonIcono::enterEvent(QEnterEvent *evento)
{
    m_encima = true;
    update();
    QAbstractButton::enterEvent(evento);
}

void BotonIcono::leaveEvent(QEvent *evento)
{
    m_encima = false;
    update();
    QAbstractButton::leaveEvent(evento);
}

void BotonIcono::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Active and hovered are separate flags with one look, so the mouse leaving an active button
    // does not dim it.
    const bool resaltado = m_activo || m_encima;
    if (resaltado) {
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(EstiloCV::gris100);
        pintor.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const int lado = ladoSimbolo(13);
    const QIcon icono = Iconos::icono(m_simbolo, resaltado ? EstiloCV::gris800 : EstiloCV::gris400);
    QRect caja(0, 0, lado, lado);
    caja.moveCenter(rect().center());
    icono.paint(&pintor, caja);
}

// ---------------------------------------------------------------------------------------------
// RenglonLista

namespace {

constexpr QMargins rellenoRenglon {14, 10, 14, 10};
constexpr int separacionChevron = 8;

} // namespace

RenglonLista::RenglonLista(const QString &texto, std::function<void()> accion, QWidget *padre)
    : QAbstractButton(padre)
{
    setText(texto);
    setFont(EstiloCV::sistema(13));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (accion)
        connect(this, &QAbstractButton::clicked, this, std::move(accion));
}

void RenglonLista::ponerDeshabilitado(bool deshabilitado)
{
    // paintEvent goes by this flag and not by isEnabled, so the row has to be disabled through
    // here to be drawn faded.
    m_deshabilitado = deshabilitado;
    // A disabled button takes no click and no key; its drawing is ours.
    setEnabled(!deshabilitado);
    update();
}

QRect RenglonLista::areaTexto(int ancho) const
{
    // Just the width of this rectangle matters: its height starts at 0 and turns negative. For a
    // width of 200 it is 200 - 28 - 12 - 8 = 152, with the paddings, the chevron and the gap taken
    // off.
    const int chevron = ladoSimbolo(10);
    return QRect(0, 0, ancho, 0)
        .marginsRemoved(rellenoRenglon)
        .adjusted(0, 0, -(chevron + separacionChevron), 0);
}

int RenglonLista::heightForWidth(int ancho) const
{
    const QRect area = areaTexto(ancho);
    // The 100000-pixel height leaves the wrapped text unbounded, so the result is its full height.
    // The width is kept at 1 or more because a very narrow row gives a negative area.
    const QRect texto = QFontMetrics(font()).boundingRect(
        QRect(0, 0, std::max(area.width(), 1), 100000), Qt::TextWordWrap, text());
    return std::max(texto.height(), ladoSimbolo(10)) + rellenoRenglon.top()
        + rellenoRenglon.bottom();
}

QSize RenglonLista::sizeHint() const
{
    const int ancho = std::max(width(), 200);
    return {ancho, heightForWidth(ancho)};
}

void RenglonLista::enterEvent(QEnterEvent *evento)
{
    m_encima = true;
    update();
    QAbstractButton::enterEvent(evento);
}

void RenglonLista::leaveEvent(QEvent *evento)
{
    m_encima = false;
    update();
    QAbstractButton::leaveEvent(evento);
}

void RenglonLista::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    if (m_deshabilitado)
        pintor.setOpacity(0.5);
    if (m_encima && !m_deshabilitado) {
        QColor fondo = EstiloCV::ambar50;
        fondo.setAlphaF(0.6f);
        pintor.fillRect(rect(), fondo);
    }
    // A line along the top edge parts this row from what is above; it is drawn after the hover
    // fill, which would tint it.
    pintor.fillRect(QRect(0, 0, width(), 1), EstiloCV::gris100);

    // This must match areaTexto: heightForWidth works out the height for that width, and a
    // narrower area here could wrap into more lines than fit.
    const QRect area = rect()
                           .marginsRemoved(rellenoRenglon)
                           .adjusted(0, 0, -(ladoSimbolo(10) + separacionChevron), 0);
    pintor.setPen(EstiloCV::gris800);
    pintor.setFont(font());
    pintor.drawText(area, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextWordWrap, text());

    const int lado = ladoSimbolo(10);
    // The chevron stands in the strip kept free of text, its far edge on the right padding. In a
    // row 200 wide and 40 high it is at x 200 - 14 - 12 = 174 and y 14.
    const QRect chevron(width() - rellenoRenglon.right() - lado, (height() - lado) / 2, lado, lado);
    Iconos::icono(QStringLiteral("chevron.right"), EstiloCV::gris400).paint(&pintor, chevron);
}

// ---------------------------------------------------------------------------------------------
// Chip

namespace {

constexpr QMargins rellenoChip {10, 4, 10, 4};

} // namespace

Chip::Chip(const QString &texto, bool elegido, std::function<void()> accion, QWidget *padre)
    : QAbstractButton(padre)
    , m_elegido(elegido)
{
    setText(texto);
    setFont(EstiloCV::sistema(12));
    setCursor(Qt::PointingHandCursor);
    if (accion)
        connect(this, &QAbstractButton::clicked, this, std::move(accion));
}

void Chip::ponerPunteado(bool punteado)
{
    m_punteado = punteado;
    update();
}

QSize Chip::sizeHint() const
{
    return tamanoTexto(text(), font(), rellenoChip);
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        pintor.setOpacity(opacidadApagado);
    QPen borde(m_elegido ? EstiloCV::ambar400 : EstiloCV::contornoChip(), 1);
    // The pattern counts in pen widths, so at width 1 it is 3 pixels of line and 3 of gap.
    if (m_punteado)
        borde.setDashPattern({3, 3});
    capsula(pintor, rect(), m_elegido ? EstiloCV::ambar50 : QColor(Qt::white), borde);
    pintor.setPen(m_elegido ? EstiloCV::ambar800 : EstiloCV::gris600);
    pintor.setFont(font());
    pintor.drawText(rect().marginsRemoved(rellenoChip), Qt::AlignCenter, text());
}

// ---------------------------------------------------------------------------------------------
// PastillaEscena

namespace {

constexpr QMargins rellenoPastilla {6, 1, 6, 1};

} // namespace

PastillaEscena::PastillaEscena(const QString &numero, std::function<void()> accion, QWidget *padre)
    : QAbstractButton(padre)
    , m_numero(numero)
{
    setText(tr("esc. ") + numero);
    setFont(EstiloCV::sistema(11, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    if (accion)
        connect(this, &QAbstractButton::clicked, this, std::move(accion));
}

QSize PastillaEscena::sizeHint() const
{
    return tamanoTexto(text(), font(), rellenoPastilla);
}

void PastillaEscena::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    capsula(pintor, rect(), EstiloCV::ambar100, Qt::NoPen);
    pintor.setPen(EstiloCV::ambar800);
    pintor.setFont(font());
    pintor.drawText(rect().marginsRemoved(rellenoPastilla), Qt::AlignCenter, text());
}

// ---------------------------------------------------------------------------------------------
// ListaCV

namespace {

constexpr qreal radioLista = 12;

QPainterPath redondeado(const QRectF &caja, qreal radio)
{
    QPainterPath camino;
    camino.addRoundedRect(caja, radio, radio);
    return camino;
}

} // namespace

ListaCV::ListaCV(QWidget *padre)
    : QWidget(padre)
    , m_columna(new QVBoxLayout(this))
{
    // The outline stays outside the rows.
    m_columna->setContentsMargins(1, 1, 1, 1);
    m_columna->setSpacing(0);
}

void ListaCV::agregar(QWidget *renglon)
{
    m_columna->addWidget(renglon);
}

// The mask is a fixed region, so it has to be built again for each size. It is needed because a
// child widget is not clipped by the shape its parent paints.
void ListaCV::resizeEvent(QResizeEvent *evento)
{
    // The mask clips the rows, hover fills included, to the rounded corners.
    setMask(QRegion(redondeado(QRectF(rect()), radioLista).toFillPolygon().toPolygon()));
    QWidget::resizeEvent(evento);
}

void ListaCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(EstiloCV::gris200, 1));
    pintor.setBrush(Qt::white);
    pintor.drawPath(redondeado(trazo(rect()), radioLista));
}

// ---------------------------------------------------------------------------------------------
// TarjetaCV

TarjetaCV::TarjetaCV(const QColor &borde, const QColor &fondo, QWidget *padre)
    : QWidget(padre)
    , m_columna(new QVBoxLayout(this))
    , m_borde(borde)
    , m_fondo(fondo)
{
    m_columna->setContentsMargins(14, 10, 14, 10);
    m_columna->setSpacing(6);
    // The items stay at the top through a stretch below them, not through the layout's own
    // alignment: an aligned layout takes its preferred height, shorter than wrapped text needs.
    m_columna->addStretch();
    setFont(EstiloCV::sistema(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TarjetaCV::agregar(QWidget *elemento)
{
    // Text that wraps, or a column holding some, takes the card's whole width: aligned, a box
    // layout would give it only its preferred width, where it wraps into more lines than the
    // height the card reserved for it at the full width.
    const int antesDelFinal = m_columna->count() - 1;
    // The stretch from the constructor is the last item, so antesDelFinal puts each element just
    // above it: the first at 0, the second at 1. hasHeightForWidth is asked once, here; an element
    // that gains wrapping text later keeps the placement it got.
    if (elemento->hasHeightForWidth())
        m_columna->insertWidget(antesDelFinal, elemento);
    else
        m_columna->insertWidget(antesDelFinal, elemento, 0, Qt::AlignLeading);
}

void TarjetaCV::ponerBorde(const QColor &borde)
{
    m_borde = borde;
    update();
}

void TarjetaCV::ponerFondo(const QColor &fondo)
{
    m_fondo = fondo;
    update();
}

void TarjetaCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(m_borde, 1));
    pintor.setBrush(m_fondo);
    pintor.drawPath(redondeado(trazo(rect()), 12));
}

// ---------------------------------------------------------------------------------------------
// AreaHastaAlto

AreaHastaAlto::AreaHastaAlto(int altoMaximo, QWidget *interior, QWidget *padre)
    : QScrollArea(padre)
    , m_altoMaximo(altoMaximo)
{
    interior->setAutoFillBackground(false);
    setWidget(interior);
    // The content follows the viewport's width, so with the horizontal bar off its text can wrap
    // to the room there is.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    interior->installEventFilter(this);
    ajustarAlto();
}

int AreaHastaAlto::heightForWidth(int ancho) const
{
    // Content whose height depends on its width is asked at the given one, other content gives its
    // plain hint; both are cut at m_altoMaximo, past which the area scrolls. With a limit of 300,
    // content of 120 gives 120 and content of 500 gives 300.
    const QWidget *interior = widget();
    const int alto = interior->hasHeightForWidth() ? interior->heightForWidth(ancho)
                                                   : interior->sizeHint().height();
    return std::min(alto, m_altoMaximo);
}

QSize AreaHastaAlto::sizeHint() const
{
    const int ancho = width() > 0 ? width() : widget()->sizeHint().width();
    return {widget()->sizeHint().width(), heightForWidth(ancho)};
}

QSize AreaHastaAlto::minimumSizeHint() const
{
    // The present height is also the minimum, so the hint does not invite a layout to squeeze the
    // area below what ajustarAlto set; the width may shrink to 0.
    return {0, height()};
}

void AreaHastaAlto::ajustarAlto()
{
    // The height the content takes at the width it is given, the scroll bar's room left out
    // while there is one.
    const int alto = heightForWidth(viewport()->width() > 0 ? viewport()->width() : width());
    // The test ends the recursion: setFixedHeight resizes the area, resizeEvent calls this again,
    // and once the height matches nothing more is set. The limits are compared too, because a
    // height that is right by chance is not yet fixed.
    if (alto != height() || minimumHeight() != alto || maximumHeight() != alto)
        setFixedHeight(alto);
}

void AreaHastaAlto::resizeEvent(QResizeEvent *evento)
{
    QScrollArea::resizeEvent(evento);
    ajustarAlto();
}

bool AreaHastaAlto::eventFilter(QObject *objeto, QEvent *evento)
{
    // Put off to the next turn of the event loop: the filter runs before the content handles the
    // request, so its layout could still give the old size.
    if (objeto == widget() && evento->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, &AreaHastaAlto::ajustarAlto);
    return QScrollArea::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------------------------
// CajaGuion

namespace {

// The box's content with its insets, and room below it.
QWidget *interiorCaja(QWidget *contenido)
{
    auto *interior = new QWidget;
    auto *columna = new QVBoxLayout(interior);
    columna->setContentsMargins(12, 8, 12, 8);
    columna->setSpacing(0);
    if (contenido)
        columna->addWidget(contenido);
    columna->addStretch();
    return interior;
}

} // namespace

CajaGuion::CajaGuion(QWidget *contenido, QWidget *padre)
    : AreaHastaAlto(altoMaximo, interiorCaja(contenido), padre)
{ }

// A scroll area receives its viewport's paint events in this handler, so the painter must open on
// viewport() and not on the area itself.
void CajaGuion::paintEvent(QPaintEvent *)
{
    QPainter pintor(viewport());
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(EstiloCV::gris50);
    pintor.drawRoundedRect(QRectF(viewport()->rect()), 8, 8);
}

// ---------------------------------------------------------------------------------------------
// Pensando

namespace {

constexpr int ladoPunto = 5;
constexpr int separacionPuntos = 3;

// Ease in and out to the bright look, then the same way back: one loop of the pulse is a
// forward pass and its reverse, so an endless loop reverses on every repeat.
qreal idaYVuelta(qreal t)
{
    // Built once, since this runs for each step of each pulse. Example: t of 0.25 and of 0.75 both
    // reach the curve at 0.5, and t of 0.5 reaches it at 1, the brightest point. t of 0 and of 1
    // both give 0, so the loop joins without a jump.
    static const QEasingCurve curva(QEasingCurve::InOutQuad);
    return t < 0.5 ? curva.valueForProgress(t * 2) : curva.valueForProgress(2 - t * 2);
}

} // namespace

Pensando::Pensando(QWidget *padre)
    : QWidget(padre)
{
    QEasingCurve curva;
    curva.setCustomType(idaYVuelta);
    for (int i = 0; i < 3; ++i) {
        auto *pulso = new QVariantAnimation(this);
        pulso->setStartValue(0.0);
        pulso->setEndValue(1.0);
        // 0.6 s each way.
        pulso->setDuration(1200);
        pulso->setEasingCurve(curva);
        pulso->setLoopCount(-1);
        // A step of any one pulse repaints the whole widget, and paintEvent then reads all three
        // through brillo.
        connect(pulso, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        m_pulsos.append(pulso);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Pensando::sizeHint() const
{
    return {3 * ladoPunto + 2 * separacionPuntos, ladoPunto};
}

qreal Pensando::brillo(int i) const
{
    // An index out of range gives 0, and so does a pulse that has not started yet, whose dot
    // therefore rests small and dim.
    if (i < 0 || i >= m_pulsos.size())
        return 0;
    const QVariantAnimation *pulso = m_pulsos.at(i);
    return pulso->state() == QAbstractAnimation::Running ? pulso->currentValue().toReal() : 0;
}

void Pensando::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The pulses start on the first showing alone and then run on, so hiding and showing the
    // widget again leaves their stagger as it was.
    if (m_fase)
        return;
    m_fase = true;
    for (int i = 0; i < m_pulsos.size(); ++i) {
        QVariantAnimation *pulso = m_pulsos.at(i);
        // The dots start 0, 150 and 300 ms in, which makes the wave. With the pulse as context,
        // the timer's call is dropped if the pulse is deleted first.
        QTimer::singleShot(i * 150, pulso, [pulso] { pulso->start(); });
    }
}

void Pensando::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(EstiloCV::ambar);
    const qreal arriba = (height() - ladoPunto) / 2.0;
    for (int i = 0; i < 3; ++i) {
        // From rest to peak a dot goes from 0.25 opacity and 0.8 of its size to full in both. At a
        // brightness of 0.5 that is 0.625 and 0.9, a radius of 2.25. The centres stay at 2.5, 10.5
        // and 18.5.
        const qreal b = brillo(i);
        const qreal escala = 0.8 + 0.2 * b;
        const QPointF centro(i * (ladoPunto + separacionPuntos) + ladoPunto / 2.0,
                             arriba + ladoPunto / 2.0);
        pintor.setOpacity(0.25 + 0.75 * b);
        const qreal radio = ladoPunto / 2.0 * escala;
        pintor.drawEllipse(centro, radio, radio);
    }
}

// ---------------------------------------------------------------------------------------------
// etiquetaCV

QLabel *etiquetaCV(const QString &texto, const QFont &letra, const QColor &color)
{
    // Returned without a parent: it is the caller's to delete until a layout or a parent takes it.
    auto *vista = new QLabel(texto);
    vista->setFont(letra);
    vista->setWordWrap(true);
    vista->setTextFormat(Qt::PlainText);
    QPalette colores = vista->palette();
    colores.setColor(QPalette::WindowText, color);
    vista->setPalette(colores);
    return vista;
}

// PuntoCV

PuntoCV::PuntoCV(const QColor &color, int lado, QWidget *padre)
    : QWidget(padre)
    , m_color(color)
{
    setFixedSize(lado, lado);
}

void PuntoCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(m_color);
    pintor.drawEllipse(QRectF(rect()));
}

// FirmaCV

FirmaCV::FirmaCV(QWidget *padre)
    : QWidget(padre)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(5);
    auto *estrellas = new QLabel;
    estrellas->setObjectName(QStringLiteral("estrellas"));
    const int lado = ladoSimbolo(11);
    estrellas->setPixmap(Iconos::icono(QStringLiteral("sparkles"), EstiloCV::ambar)
                             .pixmap(QSize(lado, lado), devicePixelRatioF()));
    auto *nombre = new QLabel(QStringLiteral("Corvalis"));
    nombre->setObjectName(QStringLiteral("nombre"));
    nombre->setFont(EstiloCV::sistema(12, QFont::Medium));
    QPalette colores = nombre->palette();
    colores.setColor(QPalette::WindowText, EstiloCV::gris500);
    nombre->setPalette(colores);
    fila->addWidget(estrellas, 0, Qt::AlignVCenter);
    fila->addWidget(nombre, 0, Qt::AlignVCenter);
    fila->addStretch();
}

// ---------------------------------------------------------------------------------------------
// RenglonesGuionCV

QString RenglonesGuionCV::tipo(const QJsonObject &renglon)
{
    // A line with no "tipo", or with one that is not a text, is treated as "action", a kind that
    // gets no special form below.
    const QJsonValue valor = renglon.value(QLatin1String("tipo"));
    return valor.isString() ? valor.toString() : QStringLiteral("action");
}

QString RenglonesGuionCV::texto(const QJsonObject &renglon)
{
    const QJsonValue valor = renglon.value(QLatin1String("texto"));
    QString texto = valor.isString() ? valor.toString() : QString();
    const QString suyo = tipo(renglon);
    // Example: "en voz baja" becomes "(en voz baja)", while a text that brings its opening bracket
    // is left as it is.
    if (suyo == u"parenthetical" && !texto.startsWith(u'('))
        texto = u'(' + texto + u')';
    if (suyo == u"scene_heading" || suyo == u"character" || suyo == u"transition")
        texto = texto.toUpper();
    return texto;
}

RenglonesGuionCV::RenglonesGuionCV(const QList<QJsonObject> &renglones, QWidget *padre)
    : QWidget(padre)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(2);
    // One label per line, in the given order, and m_lineas keeps that same order; an empty list
    // leaves the widget bare.
    for (const QJsonObject &renglon : renglones) {
        const QString suyo = tipo(renglon);
        auto *linea = new QLabel(texto(renglon));
        linea->setTextFormat(Qt::PlainText);
        linea->setWordWrap(true);
        linea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QFont letra = EstiloCV::guion();
        if (suyo == u"scene_heading")
            letra.setWeight(QFont::DemiBold);
        linea->setFont(letra);
        QPalette colores = linea->palette();
        colores.setColor(QPalette::WindowText,
                         suyo == u"parenthetical" ? EstiloCV::gris500 : EstiloCV::gris900);
        linea->setPalette(colores);
        // Kinds not named in the branches below, "action" and "scene_heading" among them, keep the
        // leading edge and no margins.
        Qt::Alignment lugar = Qt::AlignLeading;
        QMargins margen;
        if (suyo == u"character") {
            lugar = Qt::AlignHCenter;
            margen = {0, 4, 0, 0};
        } else if (suyo == u"transition") {
            lugar = Qt::AlignTrailing;
        } else if (suyo == u"dialogue") {
            // Margins run left, top, right, bottom: dialogue is set in by 24 on both sides and a
            // parenthetical by 40, so it sits 16 further in.
            margen = {24, 0, 24, 0};
        } else if (suyo == u"parenthetical") {
            margen = {40, 0, 40, 0};
        }
        linea->setAlignment(lugar | Qt::AlignTop);
        linea->setContentsMargins(margen);
        columna->addWidget(linea);
        m_lineas.append(linea);
    }
}
