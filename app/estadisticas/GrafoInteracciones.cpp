/*
 * Shows the characters as a network that can be dragged, zoomed and spread apart, with the pairs
 * that never meet listed below. GrafoInteracciones owns the state and LienzoGrafo, its child,
 * paints from it and writes pointer gestures back. Screen positions are derived on demand from the
 * computed layout, so painting, hit-testing and the owner's queries share one geometry. Offset and
 * zoom each have a current value and a base: a gesture works from the base, and its end copies the
 * current value there.
 */
#include "estadisticas/GrafoInteracciones.h"

#include "estadisticas/Paleta.h"
#include "plataforma/Iconos.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The drawing area: draws the graph from its owner's state and turns pointer events into changes
// of that state. Hit-testing is our own: each node's circle and name.
class LienzoGrafo : public QWidget
{
public:
    explicit LienzoGrafo(GrafoInteracciones &grafo, QWidget *padre)
        : QWidget(padre)
        , m_grafo(grafo)
    {
        // Without tracking, moves arrive only while a button is down and hovering could not
        // highlight a node.
        setMouseTracking(true);
        // Needed for the HoverLeave event that clears the highlight when the pointer leaves the
        // canvas.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(200, 160);
    }

    // Screen point of node i.
    QPointF punto(qsizetype i)
    {
        const QList<QPointF> &p = m_grafo.posiciones();
        const QPointF centro = QPointF(width() / 2.0, height() / 2.0) + m_grafo.m_desplazamiento;
        // The layout is scaled by 0.42 of the shorter side: in a 500 by 400 canvas at zoom 1 that
        // is 168, so layout point (1, 0) lands at (418, 200). Zoom spreads the nodes but leaves
        // the offset, circle sizes and text unscaled.
        const double r = std::min(width(), height()) * 0.42 * m_grafo.m_zoom;
        return centro + r * p.at(i);
    }

    // A node's circle; its name sits below it, and the two are centred on the screen point
    // shifted 8 pt down.
    QRectF circulo(qsizetype i)
    {
        const double r = radioDe(i);
        // Circle, 3 pt gap and name height; the gap must equal the one in nombre(). The circle's
        // centre ends up 8 - (3 + height) / 2 below the node's point whatever its radius, so with
        // a 13 pt high font it falls exactly where the edges meet.
        const double columna = 2 * r + 3 + QFontMetricsF(letra()).height();
        const QPointF centro = punto(i) + QPointF(0, 8);
        return {centro.x() - r, centro.y() - columna / 2, 2 * r, 2 * r};
    }

    // As wide as the displayed text, and used both to draw the name and to detect the pointer over
    // it.
    QRectF nombre(qsizetype i)
    {
        const QRectF c = circulo(i);
        const QString texto = Estadisticas::nombreMostrado(m_grafo.m_nodos.at(i).nombre);
        const QFontMetricsF medidas(letra());
        const double ancho = medidas.horizontalAdvance(texto);
        return {c.center().x() - ancho / 2, c.bottom() + 3, ancho, medidas.height()};
    }

    std::optional<qsizetype> nodoEn(QPointF posicion)
    {
        // The last drawn is on top.
        for (qsizetype i = m_grafo.m_nodos.size() - 1; i >= 0; --i) {
            const QRectF c = circulo(i);
            const QPointF d = posicion - c.center();
            // Measures the distance to the centre, so the corners of the circle's bounding box do
            // not count as the node.
            if (std::hypot(d.x(), d.y()) <= c.width() / 2 || nombre(i).contains(posicion))
                return i;
        }
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath fondo;
        fondo.addRoundedRect(QRectF(rect()), 12, 12);
        pintor.fillPath(fondo, Paleta::primario(this, 0.03));
        // Nodes dragged or zoomed past the border are cut at the rounded panel.
        pintor.setClipPath(fondo);

        const auto &nodos = m_grafo.m_nodos;
        const auto &encima = m_grafo.m_encima;
        // Edges go first so that the circles cover their ends. An edge is highlighted when either
        // of its ends is the node under the pointer.
        for (const GrafoInteracciones::Arista &arista : m_grafo.m_aristas) {
            const bool resaltada = encima
                && (*encima == nodos.at(arista.a).nombre || *encima == nodos.at(arista.b).nombre);
            pintor.setPen(QPen(resaltada ? Paleta::ambar() : Paleta::primario(this, 0.15),
                               GrafoInteracciones::ancho(arista.veces, m_grafo.m_maximoVeces),
                               Qt::SolidLine, Qt::RoundCap));
            pintor.drawLine(punto(arista.a), punto(arista.b));
        }
        pintor.setFont(letra());
        for (qsizetype i = 0; i < nodos.size(); ++i) {
            const QRectF c = circulo(i);
            // A soft shadow one point down stands in for a blurred one.
            for (int capa = 3; capa >= 1; --capa) {
                pintor.setPen(Qt::NoPen);
                // Three nested ellipses, 3, 2 and 1 pt larger than the circle, each with alpha 10
                // (10.2 truncated); where they overlap the shadow is darker.
                pintor.setBrush(QColor(0, 0, 0, int(255 * 0.12 / 3)));
                pintor.drawEllipse(c.translated(0, 1).adjusted(-capa, -capa, capa, capa));
            }
            QColor color = Paleta::deSerie(i);
            // While a node is highlighted the others fade; with no highlight they keep full
            // colour.
            if (encima && *encima != nodos.at(i).nombre)
                color.setAlphaF(0.45f);
            pintor.setBrush(color);
            pintor.setPen(QPen(Qt::white, 2));
            pintor.drawEllipse(c);
            pintor.setPen(palette().color(QPalette::WindowText));
            pintor.drawText(nombre(i), Qt::AlignCenter | Qt::TextDontClip,
                            Estadisticas::nombreMostrado(nodos.at(i).nombre));
        }
    }

    bool event(QEvent *evento) override
    {
        switch (evento->type()) {
        // Answers the tooltip here because it depends on the node under the pointer; off a node, a
        // tooltip still showing is hidden.
        case QEvent::ToolTip: {
            auto *ayuda = static_cast<QHelpEvent *>(evento);
            const std::optional<qsizetype> nodo = nodoEn(ayuda->pos());
            if (nodo)
                QToolTip::showText(ayuda->globalPos(),
                                   GrafoInteracciones::ayuda(m_grafo.m_nodos.at(*nodo)), this);
            else
                QToolTip::hideText();
            return true;
        }
        case QEvent::HoverLeave:
            m_grafo.ponerEncima(std::nullopt);
            break;
        case QEvent::NativeGesture: {
            auto *gesto = static_cast<QNativeGestureEvent *>(evento);
            pellizco(gesto);
            return true;
        }
        default:
            break;
        }
        return QWidget::event(evento);
    }

    void mousePressEvent(QMouseEvent *evento) override
    {
        if (evento->button() != Qt::LeftButton)
            return;
        // A press only records the starting point. It becomes a drag once the pointer has moved
        // umbralArrastre away, so a slightly shaky click does not move the graph.
        m_inicio = evento->position();
        m_arrastrando = false;
    }

    void mouseMoveEvent(QMouseEvent *evento) override
    {
        // While the left button is held the highlight stays as it was, even before the threshold
        // is reached.
        if (m_inicio && (evento->buttons() & Qt::LeftButton)) {
            const QPointF traslado = evento->position() - *m_inicio;
            if (!m_arrastrando
                && std::hypot(traslado.x(), traslado.y()) >= GrafoInteracciones::umbralArrastre)
                m_arrastrando = true;
            if (m_arrastrando) {
                // Adds the whole distance since the press to the base instead of accumulating
                // steps: with base (10, 0) and the pointer 30 to the right, the offset is (40, 0).
                m_grafo.m_desplazamiento = m_grafo.m_desplazamientoBase + traslado;
                update();
            }
            return;
        }
        // Entering a node highlights it; leaving it clears the highlight only when no other node
        // took it in between.
        const std::optional<qsizetype> nodo = nodoEn(evento->position());
        if (nodo) {
            m_grafo.ponerEncima(m_grafo.m_nodos.at(*nodo).nombre);
        } else if (m_grafo.m_encima) {
            m_grafo.ponerEncima(std::nullopt);
        }
    }

    void mouseReleaseEvent(QMouseEvent *evento) override
    {
        if (evento->button() != Qt::LeftButton)
            return;
        // The next drag starts from here. A plain click leaves the base alone.
        if (m_arrastrando)
            m_grafo.m_desplazamientoBase = m_grafo.m_desplazamiento;
        m_inicio.reset();
        m_arrastrando = false;
    }

    // Ctrl+wheel zooms where no pinch arrives: 1.2 per notch.
    void wheelEvent(QWheelEvent *evento) override
    {
        // Ignoring the event lets it go on to the parent, so a plain wheel can still scroll a
        // surrounding view.
        if (!(evento->modifiers() & Qt::ControlModifier)) {
            evento->ignore();
            return;
        }
        // Qt reports 120 per notch, and finer wheels send fractions: 60 is half a notch and zooms
        // by about 1.095. Negative values zoom out.
        const double muescas = evento->angleDelta().y() / 120.0;
        m_grafo.ponerZoom(m_grafo.m_zoom * std::pow(1.2, muescas));
        // The wheel has no closing event, so every step is settled at once, with the value already
        // clamped.
        m_grafo.m_zoomBase = m_grafo.m_zoom;
        evento->accept();
    }

private:
    QFont letra() const { return Paleta::letra(Paleta::Letra::leyenda, QFont::Medium); }

    // A negative word count is treated as zero before the radius is computed.
    double radioDe(qsizetype i) const
    {
        return GrafoInteracciones::radio(std::max<qint64>(0, m_grafo.m_nodos.at(i).palabras),
                                         m_grafo.m_maximoPalabras);
    }

    // Each zoom event brings an increment, so the factors are multiplied from 1: two of 0.1 give
    // 1.21. The result is applied to the zoom the pinch began with, which must not change until
    // the gesture ends.
    void pellizco(QNativeGestureEvent *gesto)
    {
        switch (gesto->gestureType()) {
        case Qt::BeginNativeGesture:
            m_aumento = 1;
            break;
        case Qt::ZoomNativeGesture:
            m_aumento *= 1 + gesto->value();
            // Total factors within 1% of the start are not applied, which keeps resting fingers
            // from making the graph tremble.
            if (std::abs(m_aumento - 1) >= 0.01)
                m_grafo.ponerZoom(m_grafo.m_zoomBase * m_aumento);
            break;
        case Qt::EndNativeGesture:
            // Stores the clamped zoom, so a pinch that went past the limit does not have to be
            // undone before the next one takes effect.
            m_grafo.m_zoomBase = m_grafo.m_zoom;
            break;
        default:
            break;
        }
    }

    // The owner is also the parent widget and deletes the canvas from its QWidget base, when its
    // own members are already gone; a destructor here must not use it.
    GrafoInteracciones &m_grafo;
    // Where the left button went down; empty when it is not held.
    std::optional<QPointF> m_inicio;
    bool m_arrastrando = false;
    double m_aumento = 1;
};

// Computes nodes and edges once, then builds the controls, the canvas and the list of pairs. The
// edges are built from an index of m_nodos, so that member has to be declared, and thus
// initialised, before m_aristas.
GrafoInteracciones::GrafoInteracciones(const Estadisticas &e, QWidget *padre)
    : QWidget(padre)
    , m_nodos(nodos(e))
    , m_aristas(aristas(e, indice(m_nodos)))
    , m_deslizador(new QSlider(Qt::Horizontal, this))
    , m_alejar(new QToolButton(this))
    , m_acercar(new QToolButton(this))
    , m_centrar(new QToolButton(this))
    , m_lienzo(new LienzoGrafo(*this, this))
    , m_nunca(new QWidget(this))
{
    // The largest word and meeting counts are the scale against which radio() and ancho() size
    // circles and lines.
    for (const Estadisticas::Personaje &p : m_nodos)
        m_maximoPalabras = std::max(m_maximoPalabras, p.palabras);
    for (const Arista &a : m_aristas)
        m_maximoVeces = std::max(m_maximoVeces, a.veces);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);

    auto *controles = new QHBoxLayout;
    auto *pista = new QLabel(tr("Arrastra para mover y acerca o aleja con el trackpad. El tamaño "
                                "de cada nodo refleja cuánto diálogo tiene ese personaje."),
                             this);
    pista->setFont(Paleta::letra(Paleta::Letra::leyenda));
    pista->setWordWrap(true);
    Paleta::enSecundario(pista);
    controles->addWidget(pista, 1);
    auto *etiqueta = new QLabel(tr("Separación"), this);
    etiqueta->setFont(Paleta::letra(Paleta::Letra::leyenda));
    controles->addWidget(etiqueta);
    // Hundredths: 0.6 to 1.8 on integer steps.
    m_deslizador->setObjectName(QStringLiteral("separacion"));
    m_deslizador->setRange(60, 180);
    m_deslizador->setValue(100);
    m_deslizador->setFixedWidth(120);
    // Connected after the initial value is set, so building the slider does not trigger a change.
    connect(m_deslizador, &QSlider::valueChanged, this,
            [this](int valor) { ponerSeparacion(valor / 100.0); });
    controles->addWidget(m_deslizador);
    const auto boton = [this, controles](QToolButton *b, const char *simbolo, const char *nombre) {
        b->setObjectName(QLatin1String(nombre));
        b->setIcon(Iconos::icono(QLatin1String(simbolo), this));
        b->setAutoRaise(true);
        controles->addWidget(b);
    };
    boton(m_alejar, "minus.magnifyingglass", "alejar");
    boton(m_acercar, "plus.magnifyingglass", "acercar");
    boton(m_centrar, "arrow.counterclockwise", "centrar");
    m_centrar->setToolTip(tr("Centrar"));
    connect(m_alejar, &QToolButton::clicked, this, &GrafoInteracciones::alejar);
    connect(m_acercar, &QToolButton::clicked, this, &GrafoInteracciones::acercar);
    connect(m_centrar, &QToolButton::clicked, this, &GrafoInteracciones::centrar);
    columna->addLayout(controles);

    m_lienzo->setObjectName(QStringLiteral("lienzo"));
    columna->addWidget(m_lienzo, 1);

    const QStringList nunca = paresSinCoincidir(m_nodos, m_aristas);
    m_nunca->setObjectName(QStringLiteral("nuncaSeEncuentran"));
    auto *bloque = new QVBoxLayout(m_nunca);
    bloque->setContentsMargins(0, 0, 0, 0);
    bloque->setSpacing(6);
    auto *titulo = new QLabel(QLocale().toUpper(tr("Nunca se encuentran")), m_nunca);
    titulo->setFont(Paleta::letra(Paleta::Letra::leyenda, QFont::DemiBold));
    Paleta::enSecundario(titulo);
    bloque->addWidget(titulo);
    auto *pares = new QLabel(nunca.join(QStringLiteral(" · ")), m_nunca);
    pares->setObjectName(QStringLiteral("pares"));
    // Names are shown literally, even if they contain something that looks like markup.
    pares->setTextFormat(Qt::PlainText);
    pares->setWordWrap(true);
    pares->setFont(Paleta::letra(Paleta::Letra::leyenda));
    Paleta::enSecundario(pares);
    bloque->addWidget(pares);
    m_nunca->setVisible(!nunca.isEmpty());
    columna->addWidget(m_nunca);
}

GrafoInteracciones::~GrafoInteracciones() = default;

// Recomputes the layout only when the separation has changed, since painting and hit-testing ask
// for it once per node. The cache does not notice changes in nodes or edges, which are set in the
// constructor. For the first call to compute anything, m_separacionCalculada must start outside
// the valid separations.
const QList<QPointF> &GrafoInteracciones::posiciones()
{
    if (m_separacionCalculada != m_separacion) {
        m_posiciones = disposicion(int(m_nodos.size()), m_aristas, m_separacion);
        m_separacionCalculada = m_separacion;
    }
    return m_posiciones;
}

void GrafoInteracciones::ponerSeparacion(double separacion)
{
    m_separacion = std::clamp(separacion, 0.6, 1.8);
    const int valor = int(std::lround(m_separacion * 100));
    if (m_deslizador->value() != valor) {
        // Without the blocker the slider would call back with its rounded value: a separation of
        // 1.254 sets it to 125, and the callback would replace 1.254 with 1.25.
        const QSignalBlocker quieto(m_deslizador);
        m_deslizador->setValue(valor);
    }
    m_lienzo->update();
}

// Leaves m_zoomBase alone, because a pinch in progress multiplies from it. Callers whose zoom is
// complete copy m_zoom to the base themselves.
void GrafoInteracciones::ponerZoom(double zoom)
{
    m_zoom = std::clamp(zoom, zoomMinimo, zoomMaximo);
    m_lienzo->update();
}

void GrafoInteracciones::acercar()
{
    ponerZoom(std::min(m_zoom * 1.2, zoomMaximo));
    m_zoomBase = m_zoom;
}

// The inverse of acercar(): one step in and one out return to the same zoom unless a limit cut one
// of them short.
void GrafoInteracciones::alejar()
{
    ponerZoom(std::max(m_zoom / 1.2, zoomMinimo));
    m_zoomBase = m_zoom;
}

// Resets the bases along with the current values; otherwise the next drag or pinch would jump back
// to the old place. The separation is kept.
void GrafoInteracciones::centrar()
{
    m_zoom = m_zoomBase = 1;
    m_desplazamiento = m_desplazamientoBase = QPointF();
    m_lienzo->update();
}

// Asks the canvas, so the answer follows its current size, offset and zoom.
QPointF GrafoInteracciones::punto(qsizetype i) const
{
    return m_lienzo->punto(i);
}

QRectF GrafoInteracciones::circulo(qsizetype i) const
{
    return m_lienzo->circulo(i);
}

void GrafoInteracciones::ponerEncima(const std::optional<QString> &nombre)
{
    // Mouse moves call this continually; repainting only on a change keeps movement within one
    // node cheap.
    if (m_encima == nombre)
        return;
    m_encima = nombre;
    m_lienzo->update();
}
