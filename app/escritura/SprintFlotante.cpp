/*
 * Draws the sprint as a dark capsule floating over the text area, which can be dragged to any
 * corner or collapsed to a ring. The widget covers the whole area, and a mask cuts it down to the
 * capsule so that the text around it stays reachable. `capsula` gives the position from the
 * preferred corner plus `m_desplazamiento`, and placing, painting and the mouse all rely on it.
 * Dragging and the animation both move the capsule through `setDesplazamiento`, which calls
 * `colocar` to renew the mask and the buttons. Signals from `EscrituraGuion` lead to `actualizar`,
 * which decides whether it shows.
 */
#include "SprintFlotante.h"

#include "escritura/EscrituraGuion.h"
#include "plataforma/Iconos.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QToolButton>

#include <cmath>

namespace {

constexpr double margen = 16;
// In points: a press that moves less than this remains a click.
constexpr double umbralArrastre = 4;
constexpr double escalaArrastre = 1.04;
constexpr int botonLado = 24;

const QColor fondo(24, 24, 27);
const QColor ambar(251, 191, 36);

QColor grisSprint(double nivel)
{
    return QColor::fromRgbF(nivel, nivel, nivel);
}

// A corner is written as vertical, hyphen, horizontal, such as "arriba-izquierda". Any other
// vertical word counts as bottom here, and any other horizontal one as right in `izquierda`.
bool arriba(const QString &esquina)
{
    return esquina.split(u'-').constFirst() == u"arriba";
}

bool izquierda(const QString &esquina)
{
    return esquina.split(u'-').constLast() == u"izquierda";
}

// Measuring and painting must use the same font, or the texts would no longer fit the widths
// reserved for them.
QFont letraPanel(const QFont &base, bool negrita)
{
    QFont letra = base;
    letra.setPointSizeF(12);
    letra.setWeight(negrita ? QFont::Bold : QFont::DemiBold);
    return letra;
}

} // namespace

SprintFlotante::SprintFlotante(EscrituraGuion *escritura, QWidget *areaTexto)
    : QWidget(areaTexto)
    , m_escritura(escritura)
    , m_animacion(new QPropertyAnimation(this, "desplazamiento", this))
{
    setObjectName(QStringLiteral("sprintFlotante"));
    m_animacion->setDuration(200);
    m_animacion->setEasingCurve(QEasingCurve::OutCubic);
    // The end is always no displacement, the capsule resting in its corner; only the start value
    // changes from one slide to the next.
    m_animacion->setEndValue(QPointF());
    // The area's size is not otherwise known to this widget; the filter lets `eventFilter` follow
    // it.
    areaTexto->installEventFilter(this);

    m_pausa = boton(QStringLiteral("pause.fill"), tr("Pausar el sprint"), [this] {
        if (m_escritura)
            m_escritura->alternarPausa();
    });
    m_pausa->setObjectName(QStringLiteral("pausa"));
    boton(QStringLiteral("arrow.down.right.and.arrow.up.left"), tr("Contraer"), [this] {
        if (m_escritura)
            m_escritura->contraer(true);
    })->setObjectName(QStringLiteral("contraer"));
    boton(QStringLiteral("menubar.rectangle"), tr("Anclar a la barra"), [this] {
        if (!m_escritura)
            return;
        m_escritura->setPrefsModo(QStringLiteral("anclado"));
        m_escritura->mostrar();
        m_escritura->guardarPrefs();
    })->setObjectName(QStringLiteral("anclar"));
    boton(QStringLiteral("eye.slash"), tr("Ocultar (Ctrl+Alt+H)"), [this] {
        if (m_escritura)
            m_escritura->alternarOculto();
    })->setObjectName(QStringLiteral("ocultar"));

    if (escritura) {
        for (auto senal : {&EscrituraGuion::sprintCambiado, &EscrituraGuion::ahoraCambiado,
                           &EscrituraGuion::prefsCambiadas, &EscrituraGuion::activaCambiada})
            connect(escritura, senal, this, &SprintFlotante::actualizar);
    }
    actualizar();
}

QToolButton *SprintFlotante::boton(const QString &icono, const QString &ayuda,
                                   std::function<void()> accion)
{
    auto *nuevo = new QToolButton(this);
    nuevo->setAutoRaise(true);
    nuevo->setFixedSize(botonLado, botonLado);
    nuevo->setIconSize(QSize(11, 11));
    nuevo->setIcon(Iconos::icono(icono, QColor(Qt::white)));
    nuevo->setToolTip(ayuda);
    nuevo->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 12px; }"
                                        "QToolButton:hover { background: rgba(255,255,255,40); }"));
    connect(nuevo, &QToolButton::clicked, this, std::move(accion));
    // The order of creation is the order from left to right in `colocar`, and the number of
    // buttons enters the capsule's width.
    m_botones.append(nuevo);
    return nuevo;
}

bool SprintFlotante::contraido() const
{
    return m_escritura && m_escritura->vista() == EscrituraGuion::Vista::contraida;
}

// Needs an `EscrituraGuion` with a sprint, as do `tiempoTexto` and `cuentaTexto`. During a pause
// the time is counted from its start, so the value stays fixed.
double SprintFlotante::restante() const
{
    const std::optional<Sprint> &sprint = m_escritura->sprint();
    const double desde = sprint->pausaDesde ? *sprint->pausaDesde : m_escritura->ahora();
    return std::max(0.0, sprint->fin - desde);
}

QString SprintFlotante::tiempoTexto() const
{
    return Sprint::formatoTiempo(restante());
}

QString SprintFlotante::cuentaTexto() const
{
    const std::optional<Sprint> &sprint = m_escritura->sprint();
    return sprint->guionId == m_escritura->guionNumero() ? tr("%1 pal.").arg(sprint->agregadas)
                                                         : tr("en otro guion");
}

// These sums must match the positions in `colocar` and the drawing in `paintEvent`. With a time 38
// points wide, a count of 50 and four buttons, the width is 6 + 26 + 2 + 42 + 2 + 54 + 104 + 4 =
// 240. Collapsed, it is the 40-point ring with 4 points on each side.
QSizeF SprintFlotante::tamanoCapsula() const
{
    if (contraido())
        return {40 + 8, 40 + 8};
    const QFontMetricsF medidas(letraPanel(font(), false));
    const double tiempo = std::max(38.0, medidas.horizontalAdvance(tiempoTexto())) + 4;
    const double cuenta = medidas.horizontalAdvance(cuentaTexto()) + 4;
    const double ancho
        = 6 + (22 + 4) + 2 + tiempo + 2 + cuenta + m_botones.size() * (botonLado + 2) + 4;
    return {ancho, 4 + botonLado + 4 + 2};
}

QRectF SprintFlotante::capsula() const
{
    const QSizeF tamano = tamanoCapsula();
    const QString esquina = m_escritura ? m_escritura->prefsEsquina() : QString();
    // In an 800 by 600 area, a collapsed capsule at the bottom right has its top left at (736,
    // 536): the area's size less the margin of 16 and the side of 48.
    const double x = izquierda(esquina) ? margen : width() - margen - tamano.width();
    const double y = arriba(esquina) ? margen : height() - margen - tamano.height();
    return QRectF(QPointF(x, y) + m_desplazamiento, tamano);
}

void SprintFlotante::setDesplazamiento(QPointF desplazamiento)
{
    m_desplazamiento = desplazamiento;
    colocar();
}

void SprintFlotante::actualizar()
{
    const EscrituraGuion::Vista vista
        = m_escritura ? m_escritura->vista() : EscrituraGuion::Vista::ninguna;
    const bool visible = m_permitido && m_escritura && m_escritura->sprint()
        && (vista == EscrituraGuion::Vista::flotante || vista == EscrituraGuion::Vista::contraida);
    setVisible(visible);
    if (!visible)
        return;
    const bool pausado = m_escritura->sprint()->pausaDesde.has_value();
    m_pausa->setIcon(Iconos::icono(
        pausado ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), QColor(Qt::white)));
    m_pausa->setToolTip(pausado ? tr("Reanudar el sprint") : tr("Pausar el sprint"));
    setToolTip(tr("Sprint de %1 min").arg(m_escritura->sprint()->minutos));
    // Placed again on every signal, because a new time or count can change the capsule's width and
    // so its left edge and buttons.
    colocar();
}

void SprintFlotante::permitir(bool permitido)
{
    if (permitido == m_permitido)
        return;
    m_permitido = permitido;
    actualizar();
}

void SprintFlotante::colocar()
{
    // The widget takes the area's whole rectangle, so the capsule's coordinates are also the
    // area's.
    if (QWidget *area = parentWidget())
        setGeometry(area->rect());
    raise();
    const QRectF caja = capsula();
    // While dragged the capsule grows a little about its centre: the mask grows with it.
    const double escala = m_arrastrando ? escalaArrastre : 1.0;
    QRectF visible = caja;
    visible.setSize(caja.size() * escala);
    visible.moveCenter(caja.center());
    QPainterPath forma;
    forma.addRoundedRect(visible, visible.height() / 2, visible.height() / 2);
    // Clicks outside the mask go to the widgets beneath; without it this widget would cover all
    // the text.
    setMask(QRegion(forma.toFillPolygon().toPolygon()));

    const bool expandido = !contraido();
    // Follows the terms of `tamanoCapsula` up to the first button: with a time of 38 points and a
    // count of 50, it lies 132 points from the capsule's left edge.
    double x = caja.left() + 6 + (22 + 4) + 2;
    if (expandido) {
        const QFontMetricsF medidas(letraPanel(font(), false));
        x += std::max(38.0, medidas.horizontalAdvance(tiempoTexto())) + 4 + 2
            + medidas.horizontalAdvance(cuentaTexto()) + 4;
    }
    for (QToolButton *b : std::as_const(m_botones)) {
        b->setVisible(expandido);
        b->move(int(x), int(caja.top() + (caja.height() - botonLado) / 2));
        x += botonLado + 2;
    }
    update();
}

bool SprintFlotante::eventFilter(QObject *objeto, QEvent *evento)
{
    // The resize event arrives once the area has its new size, so `colocar` can read it here. A
    // hidden panel is skipped, as `actualizar` places it when it shows again. The event is passed
    // on, not consumed.
    if (objeto == parentWidget() && evento->type() == QEvent::Resize && isVisible())
        colocar();
    return QWidget::eventFilter(objeto, evento);
}

void SprintFlotante::paintEvent(QPaintEvent *)
{
    if (!m_escritura || !m_escritura->sprint())
        return;
    const Sprint &sprint = *m_escritura->sprint();
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF caja = capsula();
    if (m_arrastrando) {
        // Scaling about the centre takes three steps: move the centre to the origin, scale, and
        // move back. The factor is the one `colocar` uses for the mask.
        pintor.translate(caja.center());
        pintor.scale(escalaArrastre, escalaArrastre);
        pintor.translate(-caja.center());
    }
    const double radio = caja.height() / 2;
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(0, 0, 0, 64));
    pintor.drawRoundedRect(caja.translated(0, 4), radio, radio);
    pintor.setBrush(fondo);
    pintor.drawRoundedRect(caja, radio, radio);

    const bool contraida = contraido();
    const bool pausado = sprint.pausaDesde.has_value();
    const double lado = contraida ? 40 : 22;
    const double grosor = contraida ? 4 : 3;
    const QRectF anillo(caja.left() + (contraida ? 4 : 6 + 2), caja.center().y() - lado / 2, lado,
                        lado);
    // Qt draws half the pen on each side of the line, so the path goes in by half the thickness to
    // keep the stroke inside the ring's square.
    const QRectF trazo = anillo.adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2);
    pintor.setBrush(Qt::NoBrush);
    pintor.setPen(QPen(grisSprint(0.25), grosor));
    pintor.drawEllipse(trazo);
    const double total = sprint.minutos * 60000.0;
    // The fraction already elapsed: with 10 of 25 minutes left it is 0.6, an arc of 3,456
    // sixteenths or 216 degrees. A length of zero gives a full ring instead of a division by zero,
    // and the clamp covers a remaining time longer than the planned length.
    const double parte = total <= 0 ? 1.0 : std::clamp(1.0 - restante() / total, 0.0, 1.0);
    pintor.setPen(QPen(pausado ? grisSprint(0.63) : ambar, grosor, Qt::SolidLine, Qt::RoundCap));
    // From the top, clockwise: Qt counts angles anticlockwise in sixteenths of a degree.
    pintor.drawArc(trazo, 90 * 16, -int(std::lround(parte * 360 * 16)));

    if (contraida) {
        pintor.setFont(letraPanel(font(), true));
        pintor.setPen(Qt::white);
        // Rounded up, so 61 seconds read as 2 and the last minute reads as 1 until the time runs
        // out.
        const qint64 minutos = qint64(std::ceil(restante() / 60000.0));
        pintor.drawText(anillo, Qt::AlignCenter, QString::number(minutos) + u'′');
        return;
    }
    pintor.setFont(letraPanel(font(), false));
    const QFontMetricsF medidas(pintor.font());
    double x = anillo.right() + 2 + 4;
    const double ancho = std::max(38.0, medidas.horizontalAdvance(tiempoTexto()));
    pintor.setPen(Qt::white);
    pintor.drawText(QRectF(x, caja.top(), ancho, caja.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    tiempoTexto());
    x += ancho + 2;
    pintor.setPen(grisSprint(0.63));
    pintor.drawText(
        QRectF(x, caja.top(), medidas.horizontalAdvance(cuentaTexto()) + 1, caja.height()),
        Qt::AlignLeft | Qt::AlignVCenter, cuentaTexto());
}

void SprintFlotante::mousePressEvent(QMouseEvent *evento)
{
    // An ignored press goes on to the parent widget, and `m_presion` stays empty, so the move and
    // release that follow do nothing.
    if (evento->button() != Qt::LeftButton || !capsula().contains(evento->position())) {
        evento->ignore();
        return;
    }
    m_animacion->stop();
    // Subtracting the current displacement lets a capsule caught in mid-slide go on from where it
    // is. Caught at x 700 while displaced by −30, it stores 730; moving to 690 then gives −40,
    // with no jump.
    m_presion = evento->position() - m_desplazamiento;
}

void SprintFlotante::mouseMoveEvent(QMouseEvent *evento)
{
    if (!m_presion)
        return;
    const QPointF traslacion = evento->position() - *m_presion;
    // The threshold only matters until the drag begins; after that, small displacements count too,
    // so the capsule can be brought back to its start.
    if (!m_arrastrando && std::hypot(traslacion.x(), traslacion.y()) < umbralArrastre)
        return;
    // Set before the displacement, so that `colocar` already uses the enlarged mask.
    m_arrastrando = true;
    setDesplazamiento(traslacion);
}

void SprintFlotante::mouseReleaseEvent(QMouseEvent *evento)
{
    if (!m_presion)
        return;
    const QPointF traslacion = evento->position() - *m_presion;
    m_presion.reset();
    if (!m_arrastrando) {
        // Collapsed, the ring opens the panel; expanded, a click beside the buttons does nothing.
        if (contraido() && m_escritura)
            m_escritura->contraer(false);
        return;
    }
    m_arrastrando = false;
    if (!m_escritura)
        return;
    // Taken before the displacement and the corner change, since `capsula` depends on both and the
    // slide needs the place of the drop.
    const QRectF antes = capsula();
    const QString esquina
        = esquinaTrasArrastre(m_escritura->prefsEsquina(), traslacion, QSizeF(size()));
    m_desplazamiento = QPointF();
    m_escritura->setPrefsEsquina(esquina);
    // It slides from where it was dropped into its new corner.
    const QPointF desde = antes.topLeft() - capsula().topLeft();
    m_animacion->stop();
    m_animacion->setStartValue(desde);
    setDesplazamiento(desde);
    m_animacion->start();
    m_escritura->guardarPrefs();
}

// Moves the area's own corner by the drag, not the capsule's, and picks the half where it lands.
// From "abajo-derecha" in an 800 by 600 area, a drag of (−500, −100) gives (300, 500), hence
// "abajo-izquierda". A point exactly in the middle counts as bottom or right.
QString SprintFlotante::esquinaTrasArrastre(const QString &esquina, QPointF traslacion, QSizeF area)
{
    const double x = (izquierda(esquina) ? 0 : area.width()) + traslacion.x();
    const double y = (arriba(esquina) ? 0 : area.height()) + traslacion.y();
    const QString vertical
        = y < area.height() / 2 ? QStringLiteral("arriba") : QStringLiteral("abajo");
    const QString horizontal
        = x < area.width() / 2 ? QStringLiteral("izquierda") : QStringLiteral("derecha");
    return vertical + u'-' + horizontal;
}
