/*
 * Shows a notice that fades in when Nexvia has results waiting and fades out when they are
 * dismissed or used up. Its signals all lead to `refrescar`, which picks the text through `tipo`,
 * works out whether the notice should be seen and starts the fade on a change. The buttons do not
 * hide the notice themselves: they clear the flag in `Nexvia`, and the visible state follows from
 * there. `m_mostrado` holds the intended state, which during a fade runs ahead of what is on
 * screen.
 */
#include "AvisoListoIa.h"

#include "plataforma/Iconos.h"
#include "sesion/Nexvia.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

constexpr int anchoMaximo = 576; // pt, the notice itself
// Room around the card for its shadow (radius 18, 8 down); below it, the 24 points it keeps free.
constexpr QMargins margenSombra {18, 10, 18, 24};
constexpr int duracionFundido = 180; // ms

const QColor fondo(255, 251, 235);
const QColor borde(253, 230, 138);
const QColor textoColor(69, 26, 3);
const QColor estrellas(217, 119, 6);
const QColor cierre(180, 83, 9);
const QColor enlace(146, 64, 14);

// The card under the notice's row: a rounded rectangle with its outline.
class Tarjeta : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        // The outline is centred on its path, so half of its 1-point width falls outside. The
        // inset of 0.5 keeps all of it within the widget.
        forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        pintor.fillPath(forma, fondo);
        pintor.setPen(QPen(borde, 1));
        pintor.drawPath(forma);
    }
};

QFont letra(const QFont &base, qreal factor, QFont::Weight peso)
{
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * factor);
    f.setWeight(peso);
    return f;
}

} // namespace

// Builds the card first and connects the signals last, since `refrescar` needs the labels, the
// opacity effect and the animation to exist.
AvisoListoIa::AvisoListoIa(Nexvia &fa, QAction &revisar, QWidget *padre)
    : QWidget(padre)
    , m_fa(&fa)
    , m_revisar(&revisar)
{
    setObjectName(u"avisoListoIa"_s);
    auto *marco = new QVBoxLayout(this);
    marco->setContentsMargins(margenSombra);

    m_tarjeta = new Tarjeta(this);
    m_tarjeta->setObjectName(u"tarjeta"_s);
    m_tarjeta->setMaximumWidth(anchoMaximo);
    auto *sombra = new QGraphicsDropShadowEffect(m_tarjeta);
    // The alpha is an integer from 0 to 255: 0.18 × 255 = 45.9, cut to 45.
    sombra->setColor(QColor(0, 0, 0, int(0.18 * 255)));
    sombra->setBlurRadius(18);
    sombra->setOffset(0, 8);
    m_tarjeta->setGraphicsEffect(sombra);
    // No alignment: an aligned card would take the width of its size hint, narrower than the
    // width the notice's height is worked out for, and its wrapped text would spill over its top
    // and bottom. The notice is never wider than the card and its shadow's room.
    marco->addWidget(m_tarjeta);

    const QFont llamada = letra(font(), 0.95, QFont::Normal);
    auto *fila = new QHBoxLayout(m_tarjeta);
    fila->setContentsMargins(16, 12, 16, 12);
    fila->setSpacing(10);
    auto *icono = new QLabel(m_tarjeta);
    icono->setObjectName(u"icono"_s);
    // The icon is as tall as the font's ascent, so it matches the first line of the message beside
    // it.
    const int lado = QFontMetrics(llamada).ascent();
    icono->setPixmap(Iconos::icono(u"sparkles"_s, estrellas).pixmap(QSize(lado, lado)));
    fila->addWidget(icono, 0, Qt::AlignTop);

    auto *columna = new QVBoxLayout;
    columna->setSpacing(6);
    m_mensaje = new QLabel(m_tarjeta);
    m_mensaje->setObjectName(u"mensaje"_s);
    m_mensaje->setTextFormat(Qt::PlainText);
    m_mensaje->setWordWrap(true);
    m_mensaje->setFont(llamada);
    QPalette paleta = m_mensaje->palette();
    paleta.setColor(QPalette::WindowText, textoColor);
    m_mensaje->setPalette(paleta);
    columna->addWidget(m_mensaje);
    m_boton = new QPushButton(m_tarjeta);
    m_boton->setObjectName(u"revisar"_s);
    m_boton->setFlat(true);
    m_boton->setCursor(Qt::PointingHandCursor);
    QFont subrayada = letra(font(), 0.95, QFont::DemiBold);
    subrayada.setUnderline(true);
    m_boton->setFont(subrayada);
    m_boton->setStyleSheet(u"QPushButton { color: rgb(146, 64, 14); border: none; "
                           u"background: transparent; padding: 0; text-align: left; }"_s);
    // Dismisses the notice before opening the review. `setChecked(true)` is used rather than a
    // toggle, so a review already open is not closed by the click.
    connect(m_boton, &QPushButton::clicked, this, [this] {
        if (!m_fa)
            return;
        m_fa->setAvisoListo(false);
        if (m_revisar)
            m_revisar->setChecked(true);
    });
    columna->addWidget(m_boton, 0, Qt::AlignLeft);
    fila->addLayout(columna, 1);

    m_cerrar = new QToolButton(m_tarjeta);
    m_cerrar->setObjectName(u"cerrar"_s);
    m_cerrar->setAutoRaise(true);
    m_cerrar->setCursor(Qt::PointingHandCursor);
    m_cerrar->setIcon(Iconos::icono(u"xmark"_s, cierre));
    m_cerrar->setIconSize(QSize(10, 10));
    m_cerrar->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    m_cerrar->setToolTip(tr("Cerrar"));
    m_cerrar->setAccessibleName(tr("Cerrar"));
    connect(m_cerrar, &QToolButton::clicked, this, [this] {
        if (m_fa)
            m_fa->setAvisoListo(false);
    });
    fila->addWidget(m_cerrar, 0, Qt::AlignTop);

    // The shadow is the card's effect; the fade is the whole notice's.
    m_opacidad = new QGraphicsOpacityEffect(this);
    // Starts invisible, so the first fade in begins from 0.
    m_opacidad->setOpacity(0);
    setGraphicsEffect(m_opacidad);
    m_fundido = new QPropertyAnimation(m_opacidad, "opacity", this);
    m_fundido->setDuration(duracionFundido);
    // A fade in also ends here, with `m_mostrado` true, and leaves the notice in place; only a
    // completed fade out hides it.
    connect(m_fundido, &QPropertyAnimation::finished, this, [this] {
        if (!m_mostrado)
            hide();
    });

    // An explicit hide keeps the notice from appearing along with its parent before there is
    // something to tell.
    hide();
    connect(&fa, &Nexvia::avisoListoCambiado, this, &AvisoListoIa::refrescar);
    connect(&fa, &Nexvia::pendientesCambiados, this, &AvisoListoIa::refrescar);
    connect(&fa, &Nexvia::estadoCambiado, this, &AvisoListoIa::refrescar);
    refrescar();
}

// Chooses the text by precedence: a revision comes first, then script days if there are no
// suggestions. With both suggestions and script days waiting, the suggestions win. Without `m_fa`
// the answer only selects a text, as `refrescar` then shows nothing.
AvisoListoIa::Tipo AvisoListoIa::tipo() const
{
    if (!m_fa || m_fa->revision())
        return Tipo::revision;
    if (m_fa->sugerencias().isEmpty() && !m_fa->scriptDays().isEmpty())
        return Tipo::scriptDays;
    return Tipo::sugerencias;
}

// The width is 576 + 18 + 18 = 612 points with the shadow's room, or the parent's width if that is
// smaller: 500 in a parent of 500. The height is worked out for that very width, because the
// message wraps and grows taller as the notice narrows.
QSize AvisoListoIa::sizeHint() const
{
    int ancho = anchoMaximo + margenSombra.left() + margenSombra.right();
    if (parentWidget())
        ancho = std::min(ancho, parentWidget()->width());
    return {ancho, layout()->heightForWidth(ancho)};
}

void AvisoListoIa::refrescar()
{
    // The texts are set before the early return below, so a notice already on screen follows a
    // change of type without a new fade.
    switch (tipo()) {
    case Tipo::revision:
        m_mensaje->setText(tr("Nexvia ha terminado de revisar el desglose. Nada cambia en el "
                              "proyecto hasta que apliques las correcciones y aceptes lo que "
                              "falta. Por favor revisa los resultados."));
        m_boton->setText(tr("Revisar sugerencias"));
        break;
    case Tipo::scriptDays:
        m_mensaje->setText(tr("Nexvia ha terminado de intuir los script days. Aún no se guardan "
                              "en el proyecto. Por favor revísalos y aplícalos."));
        m_boton->setText(tr("Revisar script days"));
        break;
    case Tipo::sugerencias:
        m_mensaje->setText(tr("Nexvia ha terminado de sugerir los elementos del breakdown. Estos "
                              "elementos aún no se guardan en el proyecto. Por favor revisa y "
                              "acepta o rechaza las sugerencias."));
        m_boton->setText(tr("Revisar sugerencias"));
        break;
    }

    // The flag alone is not enough: once nothing is pending, the notice goes even if nobody closed
    // it.
    const bool mostrar = m_fa && m_fa->avisoListo() && m_fa->pendientes() >= 1;
    if (mostrar == m_mostrado)
        return;
    // Updated before the fade starts, because the handler of `finished` reads it to decide whether
    // to hide.
    m_mostrado = mostrar;
    m_fundido->stop();
    // Starts from the current opacity, so a fade reversed halfway, say at 0.4, continues from 0.4
    // without a jump.
    m_fundido->setStartValue(m_opacidad->opacity());
    m_fundido->setEndValue(mostrar ? 1.0 : 0.0);
    // A notice without a parent yet would open as a window of its own: it shows with it.
    if (mostrar && parentWidget())
        show();
    if (isVisible()) {
        m_fundido->start();
    } else {
        // While the notice is not on screen there is nothing to animate, so the final opacity is
        // set at once and is right when its parent appears.
        m_opacidad->setOpacity(mostrar ? 1.0 : 0.0);
        if (!mostrar)
            hide();
    }
    // Sent only when the intended state changes, and at the start of the fade: on the way out, the
    // notice may still be visible when listeners hear it.
    Q_EMIT mostradoCambiado();
}
