/*
 * Shows a sprint as a capsule and keeps it in step with the `EscrituraGuion` that holds it.
 * `actualizar` reads the whole state again on each connected signal and sets visibility, texts,
 * icons and colours from it. Between signals only `m_pausado` is kept, for the menu and
 * `paintEvent` to read. The buttons and menu entries just call operations of `EscrituraGuion`; the
 * capsule itself changes when one of the signals arrives.
 */
#include "RelojSprint.h"

#include "escritura/EscrituraGuion.h"
#include "plataforma/Iconos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

const QColor textoCorriendo(146, 64, 14);
const QColor rellenoCorriendo(255, 251, 235);
const QColor bordeCorriendo(252, 211, 77);

QColor gris(double nivel)
{
    return QColor::fromRgbF(nivel, nivel, nivel);
}

} // namespace

RelojSprint::RelojSprint(EscrituraGuion *escritura, bool forzado, QWidget *padre)
    : QWidget(padre)
    , m_escritura(escritura)
    , m_forzado(forzado)
{
    setObjectName(QStringLiteral("relojSprint"));
    QFont letra = font();
    letra.setPointSizeF(11);
    letra.setWeight(QFont::DemiBold);
    setFont(letra);

    auto *fila = new QHBoxLayout(this);
    // The right margin is 4 points inside the capsule plus the 8 that `paintEvent` leaves free;
    // change both together.
    fila->setContentsMargins(10, 2, 4 + 8, 2);
    fila->setSpacing(2);
    m_icono = new QLabel(this);
    m_icono->setObjectName(QStringLiteral("icono"));
    m_tiempo = new QLabel(this);
    m_tiempo->setObjectName(QStringLiteral("tiempo"));
    // A minimum width keeps the word count from shifting as the digits change, as long as the time
    // fits in it.
    m_tiempo->setMinimumWidth(34 + 3);
    m_tiempo->setContentsMargins(3, 0, 0, 0);
    m_cuenta = new QLabel(this);
    m_cuenta->setObjectName(QStringLiteral("cuenta"));
    m_cuenta->setContentsMargins(0, 0, 3, 0);
    m_pausa = new QToolButton(this);
    m_pausa->setObjectName(QStringLiteral("pausa"));
    m_pausa->setAutoRaise(true);
    connect(m_pausa, &QToolButton::clicked, this, [this] {
        if (m_escritura)
            m_escritura->alternarPausa();
    });
    m_menu = new QToolButton(this);
    m_menu->setObjectName(QStringLiteral("menu"));
    m_menu->setAutoRaise(true);
    m_menu->setPopupMode(QToolButton::InstantPopup);
    m_menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_menu->setIcon(Iconos::icono(QStringLiteral("ellipsis"), this));
    auto *menu = new QMenu(m_menu);
    menu->setObjectName(QStringLiteral("menuSprint"));
    m_menu->setMenu(menu);
    // Built when it opens, so "Pausar" or "Reanudar" follows the sprint.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Cleared before the null check, so the menu never keeps entries that point at an
        // `EscrituraGuion` already destroyed.
        menu->clear();
        EscrituraGuion *e = m_escritura;
        if (!e)
            return;
        menu->addAction(m_pausado ? tr("Reanudar") : tr("Pausar"), e,
                        &EscrituraGuion::alternarPausa);
        menu->addAction(tr("Reiniciar"), e, &EscrituraGuion::reiniciar);
        menu->addAction(tr("Hacerla flotante"), e, &EscrituraGuion::flotar);
        menu->addAction(tr("Ocultar"), e, &EscrituraGuion::alternarOculto);
        menu->addSeparator();
        QAction *cancelar = menu->addAction(tr("Cancelar el sprint"), e, &EscrituraGuion::cancelar);
        cancelar->setObjectName(QStringLiteral("cancelar"));
    });
    for (QWidget *parte : {static_cast<QWidget *>(m_icono), static_cast<QWidget *>(m_tiempo),
                           static_cast<QWidget *>(m_cuenta), static_cast<QWidget *>(m_pausa),
                           static_cast<QWidget *>(m_menu)})
        fila->addWidget(parte, 0, Qt::AlignVCenter);

    if (escritura) {
        // The list deduces one pointer type, so a signal added here must have the same signature
        // as the others.
        for (auto senal : {&EscrituraGuion::sprintCambiado, &EscrituraGuion::ahoraCambiado,
                           &EscrituraGuion::prefsCambiadas, &EscrituraGuion::activaCambiada})
            connect(escritura, senal, this, &RelojSprint::actualizar);
    }
    // Sets the first state, since no signal may come for a while; without an `EscrituraGuion` it
    // just hides the clock.
    actualizar();
}

void RelojSprint::actualizar()
{
    const EscrituraGuion *e = m_escritura;
    const std::optional<Sprint> sprint = e ? e->sprint() : std::nullopt;
    // `m_forzado` only lifts the condition on the display; an ended or hidden sprint stays out of
    // sight either way. The labels keep their old contents while hidden and are refreshed before
    // use.
    const bool visible = e && sprint && !sprint->terminadoEn && !sprint->oculto
        && (m_forzado || e->vista() == EscrituraGuion::Vista::anclada);
    setVisible(visible);
    if (!visible)
        return;

    m_pausado = sprint->pausaDesde.has_value();
    // While paused the time is measured from the start of the pause, so it stands still. With
    // `fin` at 1,500,000 and a pause from 600,000, 900,000 ms remain, shown as "15:00". Past the
    // end it stays at zero.
    const double restante
        = std::max(0.0, sprint->fin - (m_pausado ? *sprint->pausaDesde : e->ahora()));
    // Two absent numbers compare equal, so a sprint begun in a script without a number matches any
    // current script without one.
    const bool mismo = sprint->guionId == e->guionNumero();
    const QColor color = m_pausado ? gris(0.35) : textoCorriendo;
    const QString estilo = QStringLiteral("color: %1;").arg(color.name());
    m_icono->setVisible(!m_pausado);
    m_icono->setPixmap(Iconos::icono(QStringLiteral("timer"), color).pixmap(12, 12));
    m_tiempo->setText(Sprint::formatoTiempo(restante));
    m_tiempo->setStyleSheet(estilo);
    m_cuenta->setText(QStringLiteral("· ")
                      + (mismo ? tr("%1 pal.").arg(sprint->agregadas) : tr("en otro guion")));
    QColor tenue = color;
    tenue.setAlphaF(0.75);
    // `HexArgb` keeps the alpha in the colour's name; the default form would drop it and the count
    // would lose its fainter tone.
    m_cuenta->setStyleSheet(QStringLiteral("color: %1;").arg(tenue.name(QColor::HexArgb)));
    m_pausa->setIcon(Iconos::icono(
        m_pausado ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), color));
    m_pausa->setToolTip(m_pausado ? tr("Reanudar el sprint") : tr("Pausar el sprint"));
    setToolTip(mismo ? tr("Sprint de %1 min").arg(sprint->minutos)
                     : tr("Sprint de %1 min en «%2» (lo que escribas aquí no le suma)")
                           .arg(sprint->minutos)
                           .arg(sprint->guionTitulo));
    // The capsule's colours depend on `m_pausado`, so the widget itself must be repainted, not
    // only its labels.
    update();
}

void RelojSprint::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    // The capsule leaves the clock's 8 points of space at its right.
    const QRectF capsula = QRectF(rect()).adjusted(0.5, 0.5, -8.5, -0.5);
    pintor.setPen(QPen(m_pausado ? gris(0.9) : bordeCorriendo, 1));
    pintor.setBrush(m_pausado ? gris(0.98) : rellenoCorriendo);
    pintor.drawRoundedRect(capsula, capsula.height() / 2, capsula.height() / 2);
}
