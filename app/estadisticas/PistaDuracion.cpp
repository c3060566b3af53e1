/*
 * Draws one lane of a structure as a bar with markers and opens a card for the marker under the
 * pointer. Mouse, leave and hide events all reduce to a list of marker indices handed to
 * `seguirPuntero`, which compares it with the previous one and calls `abrir` on a change. `abrir`
 * records the open point, repaints, replaces the card and then signals. Bar, markers and hit
 * testing share the geometry of `barra` and `centro`, so they stay aligned. The card is a child of
 * the window, so the lane has to remove it itself.
 */
#include "PistaDuracion.h"

#include <QGraphicsDropShadowEffect>
#include <QHideEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal altoBarra = 6;
constexpr qreal diametroMarcador = 8;
// 8 / 2 + 6 = 10, the same as `margen`, so the circles of markers at 0 % and 100 % reach exactly
// to the widget's sides.
constexpr qreal radioAlcance = diametroMarcador / 2 + 6; // the hover and click circle
constexpr qreal escalaAbierto = 1.25;

QColor rgb(int r, int g, int b, double alfa = 1)
{
    QColor c(r, g, b);
    c.setAlphaF(alfa);
    return c;
}

QColor gris(double blanco)
{
    return QColor::fromRgbF(float(blanco), float(blanco), float(blanco));
}

QFont letra(const QFont &base, qreal puntos, QFont::Weight peso = QFont::Normal)
{
    QFont f = base;
    f.setPointSizeF(puntos);
    f.setWeight(peso);
    return f;
}

// The card of an open point: drawn over the window, never in the pointer's way.
class TarjetaPunto : public QWidget
{
public:
    // Stacks one label per line of text, leaving out the lane name or the description when empty.
    // The width is fixed first, so the wrapped text decides only the height.
    TarjetaPunto(const CarrilEstructura &carril, const PuntoEstructura &punto, QWidget *padre)
        : QWidget(padre)
    {
        setObjectName(QStringLiteral("tarjetaPunto"));
        // If the card took the pointer, the lane beneath would get a leave event and close it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(PistaDuracion::anchoTarjeta);
        auto *sombra = new QGraphicsDropShadowEffect(this);
        sombra->setColor(rgb(0, 0, 0, 0.18));
        sombra->setBlurRadius(8);
        sombra->setOffset(0, 3);
        setGraphicsEffect(sombra);

        auto *columna = new QVBoxLayout(this);
        columna->setContentsMargins(10, 10, 10, 10);
        columna->setSpacing(3);
        const auto linea
            = [this, columna](const QString &nombre, const QString &texto, const QFont &fuente,
                              QPalette::ColorRole rol, double alfa = 1) {
                  auto *etiqueta = new QLabel(texto, this);
                  etiqueta->setObjectName(nombre);
                  // Names and descriptions are shown literally, even if they contain something
                  // that looks like markup.
                  etiqueta->setTextFormat(Qt::PlainText);
                  etiqueta->setWordWrap(true);
                  etiqueta->setFont(fuente);
                  QPalette paleta = etiqueta->palette();
                  QColor color = paleta.color(rol);
                  // Scales the alpha the palette colour already has instead of replacing it.
                  color.setAlphaF(color.alphaF() * alfa);
                  paleta.setColor(QPalette::WindowText, color);
                  etiqueta->setPalette(paleta);
                  columna->addWidget(etiqueta);
              };
        if (!carril.nombre.isEmpty())
            linea(QStringLiteral("carril"), carril.nombre.toUpper(),
                  letra(font(), 10, QFont::DemiBold), QPalette::PlaceholderText);
        linea(QStringLiteral("etiqueta"), punto.etiqueta, letra(font(), 12, QFont::DemiBold),
              QPalette::WindowText);
        if (!punto.descripcion.isEmpty())
            linea(QStringLiteral("descripcion"), punto.descripcion, letra(font(), 11),
                  QPalette::WindowText);
        linea(QStringLiteral("rango"), punto.rango(), letra(font(), 11), QPalette::PlaceholderText);
        linea(QStringLiteral("ayuda"), PistaDuracion::tr("Clic para ir a esta parte del guion"),
              letra(font(), 10), QPalette::PlaceholderText, 0.7);
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1-wide border wholly inside the widget.
        const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath forma;
        forma.addRoundedRect(caja, 8, 8);
        pintor.fillPath(forma, palette().color(QPalette::Window));
        QColor borde = palette().color(QPalette::WindowText);
        borde.setAlphaF(0.1);
        pintor.setPen(QPen(borde, 1));
        pintor.drawPath(forma);
    }
};

} // namespace

PistaDuracion::PistaDuracion(CarrilEstructura carril, bool segunda, QWidget *padre)
    : QWidget(padre)
    , m_carril(std::move(carril))
    , m_segunda(segunda)
{
    setObjectName(QStringLiteral("pistaDuracion"));
    setFixedHeight(alto);
    setFixedWidth(m_anchoBarra + 2 * margen);
    setMouseTracking(true);
}

PistaDuracion::~PistaDuracion()
{
    // Destroying the lane would not take the card with it, as the window is its parent.
    quitarTarjeta();
}

void PistaDuracion::quitarTarjeta()
{
    // The card is the window's child: it may go while the window is hiding or deleting its
    // children, so it leaves at once but is deleted later.
    if (!m_tarjeta)
        return;
    m_tarjeta->hide();
    m_tarjeta->deleteLater();
    m_tarjeta.clear();
}

void PistaDuracion::ponerProgreso(double progreso)
{
    // NaN becomes 0; it never equals itself, so the test below would otherwise repaint on every
    // call. Values above 1 are kept and cut off when painting.
    progreso = std::isnan(progreso) ? 0 : std::max(progreso, 0.0);
    if (progreso == m_progreso)
        return;
    m_progreso = progreso;
    update();
}

void PistaDuracion::ponerNoche(bool noche)
{
    if (noche == m_noche)
        return;
    m_noche = noche;
    update();
}

void PistaDuracion::ponerBajo(int bajo)
{
    // Read when a card opens; one already open is not moved.
    m_bajo = bajo;
}

void PistaDuracion::ponerAnchoBarra(int ancho)
{
    m_anchoBarra = ancho;
    setFixedWidth(ancho + 2 * margen);
}

QSize PistaDuracion::sizeHint() const
{
    return {m_anchoBarra + 2 * margen, alto};
}

QRectF PistaDuracion::barra() const
{
    // (12 - 6) / 2 leaves 3 above and below the bar.
    return {qreal(margen), (alto - altoBarra) / 2, qreal(width() - 2 * margen), altoBarra};
}

QPointF PistaDuracion::centro(const PuntoEstructura &punto) const
{
    const QRectF b = barra();
    // `desde` is a percentage: on a 320-wide bar, 25 falls at 10 + 80 = 90.
    return {b.left() + b.width() * punto.desde / 100, b.center().y()};
}

QList<qsizetype> PistaDuracion::marcadoresEn(const QPointF &posicion) const
{
    QList<qsizetype> dentro;
    for (qsizetype i = 0; i < m_carril.puntos.size(); ++i) {
        const QPointF d = posicion - centro(m_carril.puntos.at(i));
        // Markers closer than two radii have overlapping circles, so one position can return
        // several indices.
        if (std::hypot(d.x(), d.y()) <= radioAlcance)
            dentro.append(i);
    }
    return dentro;
}

void PistaDuracion::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF b = barra();
    QPainterPath capsula;
    capsula.addRoundedRect(b, altoBarra / 2, altoBarra / 2);

    // The bar: background, range bands, then the progress, all clipped to the capsule.
    pintor.save();
    pintor.setClipPath(capsula);
    pintor.fillRect(b, m_noche ? gris(0.2) : gris(0.95));
    const QColor banda = m_segunda ? rgb(12, 74, 110, 0.1) : rgb(120, 53, 15, 0.1);
    for (const PuntoEstructura &punto : std::as_const(m_carril.puntos)) {
        if (!punto.esRango())
            continue;
        // On a 320-wide bar, a range from 25 to 50 paints a band 80 wide starting 80 from its left
        // end.
        pintor.fillRect(QRectF(b.left() + b.width() * punto.desde / 100, b.top(),
                               b.width() * (punto.hasta - punto.desde) / 100, b.height()),
                        banda);
    }
    const qreal lleno = b.width() * m_progreso;
    if (lleno > 0) {
        // The gradient spans the filled length, not the bar, so the fill ends in full orange while
        // the progress is at most 1.
        QLinearGradient degradado(b.left(), 0, b.left() + lleno, 0);
        degradado.setColorAt(0, rgb(251, 191, 36));
        degradado.setColorAt(1, rgb(249, 115, 22));
        QPainterPath relleno;
        relleno.addRoundedRect(QRectF(b.left(), b.top(), lleno, b.height()), altoBarra / 2,
                               altoBarra / 2);
        pintor.setOpacity(m_noche ? 0.6 : 1);
        pintor.fillPath(relleno, degradado);
        pintor.setOpacity(1);
    }
    // Lifts the clip before the markers, which are taller than the bar and would be cut by it.
    pintor.restore();

    // The markers, the open one last and larger.
    const QColor cerrado = m_segunda ? rgb(3, 105, 161) : gris(0.29);
    std::optional<qsizetype> encima;
    const auto marcador = [&](const PuntoEstructura &punto, bool abierto) {
        const qreal radio = diametroMarcador / 2 * (abierto ? escalaAbierto : 1);
        const QPointF c = centro(punto);
        pintor.setPen(QPen(Qt::white, 2 * (abierto ? escalaAbierto : 1)));
        pintor.setBrush(abierto ? rgb(217, 119, 6) : cerrado);
        pintor.drawEllipse(c, radio, radio);
    };
    for (qsizetype i = 0; i < m_carril.puntos.size(); ++i) {
        // Only the first point equal to the open one is held back; a duplicate is drawn closed.
        if (!encima && m_abierto == m_carril.puntos.at(i)) {
            encima = i;
            continue;
        }
        marcador(m_carril.puntos.at(i), false);
    }
    if (encima)
        marcador(m_carril.puntos.at(*encima), true);
}

void PistaDuracion::mouseMoveEvent(QMouseEvent *evento)
{
    seguirPuntero(marcadoresEn(evento->position()));
    QWidget::mouseMoveEvent(evento);
}

void PistaDuracion::mousePressEvent(QMouseEvent *evento)
{
    const QList<qsizetype> dentro = marcadoresEn(evento->position());
    if (evento->button() != Qt::LeftButton || dentro.isEmpty()) {
        // Presses that hit no marker, or use another button, get the default handling.
        QWidget::mousePressEvent(evento);
        return;
    }
    // The open marker lies on top of its neighbours; otherwise the last drawn does.
    qsizetype elegido = dentro.constLast();
    for (qsizetype i : dentro) {
        if (m_abierto == m_carril.puntos.at(i))
            elegido = i;
    }
    // `irA` may be unset, and calling an empty `std::function` would throw.
    if (irA)
        irA(m_carril.puntos.at(elegido));
}

void PistaDuracion::leaveEvent(QEvent *evento)
{
    seguirPuntero({});
    QWidget::leaveEvent(evento);
}

void PistaDuracion::hideEvent(QHideEvent *evento)
{
    // Hiding the lane alone would leave its card visible on the window.
    seguirPuntero({});
    QWidget::hideEvent(evento);
}

void PistaDuracion::seguirPuntero(const QList<qsizetype> &dentro)
{
    const QSet<qsizetype> ahora(dentro.cbegin(), dentro.cend());
    // Leaving a marker closes its card only while it is still the open one: moving straight into
    // an overlapping neighbour keeps the neighbour's card.
    for (qsizetype i : std::as_const(m_dentro)) {
        if (!ahora.contains(i) && m_abierto == m_carril.puntos.at(i))
            abrir(std::nullopt);
    }
    // Only newly entered markers open. Moving from marker 0 into its overlap with marker 1 opens
    // 1, and then leaving 0 changes nothing because 1 is the open one. If several are entered at
    // once, the last in lane order stays open.
    for (qsizetype i : dentro) {
        if (!m_dentro.contains(i))
            abrir(m_carril.puntos.at(i));
    }
    m_dentro = ahora;
}

void PistaDuracion::abrir(const std::optional<PuntoEstructura> &punto)
{
    if (punto == m_abierto)
        return;
    m_abierto = punto;
    update();
    mostrarTarjeta();
    // Emitted last, so a listener already finds the new state in `abierto` and `tarjeta`.
    Q_EMIT alAbrir(m_abierto.has_value());
}

void PistaDuracion::mostrarTarjeta()
{
    // Removing the old card first keeps at most one per lane.
    quitarTarjeta();
    if (!m_abierto)
        return;
    QWidget *ventana = window();
    auto *tarjeta = new TarjetaPunto(m_carril, *m_abierto, ventana);
    const QPointF c = centro(*m_abierto);
    const QPoint arriba
        = mapTo(ventana, QPoint(qRound(c.x()), qRound(c.y() - diametroMarcador / 2)));
    // Centred under the marker and measured from its top: with `m_bajo` 0 that is 2 + 16 = 18 in
    // lane coordinates, 6 below the lane's bottom edge.
    tarjeta->move(arriba.x() - anchoTarjeta / 2, arriba.y() + m_bajo + 16);
    tarjeta->show();
    tarjeta->raise();
    m_tarjeta = tarjeta;
}
