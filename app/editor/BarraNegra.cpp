/*
 * Paints a dark bar that mirrors the state of the session, the live channel, the controller and
 * the editor preferences. A signal from any of them calls a mostrar method, which reads the
 * current values again and rewrites its own widget; the constructor calls each of these once for
 * the first fill. Clicks travel the other way, to the controller, the preferences or the
 * navigation state, and the switch and the chevron change their look only when the resulting
 * signal comes back. The avatar row and the saved-state label are small widgets of their own
 * because they need their own placing or painting.
 */
#include "BarraNegra.h"

#include "almacen/EnVivoGuion.h"
#include "almacen/Navegacion.h"
#include "editor/ControlEditor.h"
#include "desglose/Notas.h"
#include "ventana/PreferenciasEditor.h"
#include "plataforma/ColorCss.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// With these values neighbouring avatars start 22 - 6 = 16 apart: at 0, 16, 32 and so on.
constexpr int diametroAvatar = 22;
constexpr int solape = 6;
constexpr int margenContador = 10;
// How long the window stays without a script before "Abrir la nueva" opens the chosen one.
constexpr auto esperaReapertura = 200ms;

// White at an opacity from 0 to 1; the bar's greys are all made this way, so they are blends with
// the dark background.
QColor blanco(double alfa)
{
    QColor c(Qt::white);
    c.setAlphaF(alfa);
    return c;
}

// The bar's notices: a change of access or revision, and a file that could not be written.
QColor colorAviso()
{
    return QColor::fromRgbF(0.988f, 0.827f, 0.302f);
}

// Works on a copy, so the family and other traits of the base font carry over and the base stays
// as it was.
QFont letra(const QFont &base, qreal puntos, QFont::Weight peso)
{
    QFont f = base;
    f.setPointSizeF(puntos);
    f.setWeight(peso);
    return f;
}

// One person present: a 22 pt circle in the person's colour, ringed in black, with the initials.
class Avatar : public QLabel
{
public:
    // The fill colour is worked out once and also published as a dynamic property, which lets
    // other code read it by name without knowing this class.
    Avatar(const EnVivoGuion::Miembro &miembro, QWidget *padre)
        : QLabel(Notas::iniciales(miembro.nombre), padre)
        , m_relleno(Notas::paleta(miembro.color))
    {
        setObjectName(QStringLiteral("avatar"));
        setProperty("relleno", m_relleno);
        setToolTip(miembro.nombre);
        setFixedSize(diametroAvatar, diametroAvatar);
        setAlignment(Qt::AlignCenter);
        setFont(letra(font(), 9, QFont::DemiBold));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // A pen 2 wide is centred on the outline, so half of it falls outside. Pulling the circle
        // in by 1 on each side lets the ring reach the widget's edge without being clipped.
        const QRectF circulo = QRectF(rect()).adjusted(1, 1, -1, -1);
        pintor.setPen(QPen(Qt::black, 2));
        pintor.setBrush(m_relleno);
        pintor.drawEllipse(circulo);
        pintor.setPen(Qt::white);
        pintor.setFont(font());
        pintor.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_relleno;
};

// The avatars overlap by 6 pt, which a box layout cannot do; the counter follows 10 pt later.
class FilaPresencia : public QWidget
{
public:
    using QWidget::QWidget;

    // Rebuilds the row from nothing on each call, placing the children by hand from left to right;
    // x is the running position and ends as the full width. An empty list leaves no children and a
    // width of 0.
    void mostrar(const QList<EnVivoGuion::Miembro> &miembros)
    {
        // Direct children only: deleting a widget takes its own children with it, so a recursive
        // list would hold pointers already freed. Deleting at once, not later, keeps old avatars
        // from showing beside the new ones.
        qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        int x = 0;
        const qsizetype vistos = std::min<qsizetype>(miembros.size(), BarraNegra::maxAvatares);
        for (qsizetype i = 0; i < vistos; ++i) {
            auto *avatar = new Avatar(miembros.at(i), this);
            avatar->move(x, 0);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            avatar->show();
            x += diametroAvatar - solape;
        }
        // The last avatar has nobody overlapping it, so its hidden part is given back: three
        // avatars leave x at 48, and 48 + 6 = 54 is where the third, starting at 32 and 22 wide,
        // really ends.
        if (vistos > 0)
            x += solape;
        // The counter stands for the people left out: two more than the maximum reads "+2".
        if (miembros.size() > BarraNegra::maxAvatares) {
            auto *contador = new QLabel(
                QStringLiteral("+%1").arg(miembros.size() - BarraNegra::maxAvatares), this);
            contador->setObjectName(QStringLiteral("contadorMiembros"));
            contador->setFont(letra(font(), 10, QFont::DemiBold));
            contador->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(blanco(0.7))));
            // No layout sizes this label, so it must take its size from its text before its height
            // is used for centring and its width for the total.
            contador->adjustSize();
            x += margenContador;
            contador->move(x, (diametroAvatar - contador->height()) / 2);
            contador->show();
            x += contador->width();
        }
        // The stored width feeds sizeHint, and updateGeometry tells the bar's layout to ask again;
        // without it the row would keep its former room.
        m_ancho = x;
        updateGeometry();
    }

    QSize sizeHint() const override { return {m_ancho, diametroAvatar}; }
    // The minimum equals the preferred size, so the layout has no leave to squeeze the row and cut
    // off avatars.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int m_ancho = 0;
};

// The saved state. A failure's reason can be as long as a path: cut short with "…" where the bar
// has no room for it (the whole text is the tooltip), it never widens the window. The bar keeps
// room for the longest of its own states, whichever it shows.
class EstadoGuardado : public QLabel
{
public:
    using QLabel::QLabel;

    // Measures the texts estadoGuardado gives for its four fixed states in the current font and
    // takes the widest. A failure's reason is left out on purpose of the measure, so it can be
    // elided instead of setting the width; the height stays that of QLabel.
    QSize minimumSizeHint() const override
    {
        QSize minimo = QLabel::minimumSizeHint();
        const QFontMetrics medidas(font());
        int ancho = 0;
        for (const QString &estado : {BarraNegra::estadoGuardado(true, {}, false, false),
                                      BarraNegra::estadoGuardado(false, {}, true, false),
                                      BarraNegra::estadoGuardado(false, {}, false, true),
                                      BarraNegra::estadoGuardado(false, {}, false, false)})
            ancho = std::max(ancho, medidas.horizontalAdvance(estado));
        // The same margins that paintEvent takes off the drawing area; leaving them out would make
        // the longest fixed state come out elided.
        const QMargins margenes = contentsMargins();
        minimo.setWidth(ancho + margenes.left() + margenes.right() + 2 * margin());
        return minimo;
    }

protected:
    // Only the drawn text is shortened, and text() keeps the whole. The cut falls in the middle,
    // so both the start of a reason and the end of a path remain readable.
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const QString visible = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        style()->drawItemText(&pintor, area,
                              QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), visible, foregroundRole());
    }
};

// Gives size and font only; the colours of the two halves depend on which is active and are set by
// mostrarInterruptor.
QPushButton *segmento(const QString &texto, const QString &nombre, QWidget *padre)
{
    auto *boton = new QPushButton(texto, padre);
    boton->setObjectName(nombre);
    boton->setFlat(true);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setFixedHeight(22);
    boton->setFont(letra(boton->font(), 11, QFont::DemiBold));
    return boton;
}

} // namespace

// Some members take earlier ones as parent: the notice's label and button need m_aviso, and both
// segments need m_interruptor. C++ initialises members in the order the class declares them, not
// in the order of this list, so the declarations have to keep parents ahead of children.
BarraNegra::BarraNegra(SesionGuion &sesion, ControlEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_sesion(sesion)
    , m_control(control)
    , m_titulo(new QLabel(this))
    , m_aviso(new QWidget(this))
    , m_textoAviso(new QLabel(m_aviso))
    , m_abrirNueva(new QPushButton(tr("Abrir la nueva"), m_aviso))
    , m_presencia(new FilaPresencia(this))
    , m_pastillas(new QWidget(this))
    , m_interruptor(new QWidget(this))
    , m_editando(segmento(tr("Editando"), QStringLiteral("editando"), m_interruptor))
    , m_sugiriendo(segmento(tr("Sugiriendo"), QStringLiteral("sugiriendo"), m_interruptor))
    , m_estado(new EstadoGuardado(this))
    , m_chevron(new QToolButton(this))
{
    setObjectName(QStringLiteral("barraNegra"));
    setFixedHeight(alto);

    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 0, 16, 0);
    fila->setSpacing(14);

    m_titulo->setObjectName(QStringLiteral("titulo"));
    // Plain text keeps a title such as "<b>Uno</b>" literal; by default a label guesses the format
    // and would render it as markup.
    m_titulo->setTextFormat(Qt::PlainText);
    m_titulo->setFont(letra(font(), 13, QFont::Medium));
    m_titulo->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(blanco(0.85))));
    fila->addWidget(m_titulo);
    // The stretch takes up the spare width, holding the title at the left and pushing what follows
    // to the right end.
    fila->addStretch(1);

    m_aviso->setObjectName(QStringLiteral("avisoCambio"));
    auto *filaAviso = new QHBoxLayout(m_aviso);
    filaAviso->setContentsMargins(0, 0, 0, 0);
    filaAviso->setSpacing(6);
    m_textoAviso->setObjectName(QStringLiteral("textoAviso"));
    m_textoAviso->setTextFormat(Qt::PlainText);
    m_textoAviso->setFont(letra(font(), 11, QFont::Normal));
    m_textoAviso->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(colorAviso())));
    m_abrirNueva->setObjectName(QStringLiteral("abrirNueva"));
    m_abrirNueva->setFlat(true);
    m_abrirNueva->setCursor(Qt::PointingHandCursor);
    m_abrirNueva->setFont(letra(font(), 11, QFont::DemiBold));
    m_abrirNueva->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
    filaAviso->addWidget(m_textoAviso);
    filaAviso->addWidget(m_abrirNueva);
    fila->addWidget(m_aviso);

    m_presencia->setObjectName(QStringLiteral("presencia"));
    fila->addWidget(m_presencia);

    // The assistant fills it; until then it holds nothing and takes no room.
    m_pastillas->setObjectName(QStringLiteral("pastillasNexvia"));
    auto *columnaPastillas = new QHBoxLayout(m_pastillas);
    columnaPastillas->setContentsMargins(0, 0, 0, 0);
    m_pastillas->hide();
    fila->addWidget(m_pastillas);

    m_interruptor->setObjectName(QStringLiteral("interruptor"));
    m_interruptor->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name confines the background to this widget; a bare rule would also
    // reach the two buttons inside. The radius is half the height: 22 for a segment plus margins
    // of 2 above and below makes 26, hence 13.
    m_interruptor->setStyleSheet(
        QStringLiteral("#interruptor { background: %1; border-radius: 13px; }")
            .arg(colorCss(blanco(0.08))));
    auto *filaInterruptor = new QHBoxLayout(m_interruptor);
    filaInterruptor->setContentsMargins(2, 2, 2, 2);
    filaInterruptor->setSpacing(0);
    filaInterruptor->addWidget(m_editando);
    filaInterruptor->addWidget(m_sugiriendo);
    fila->addWidget(m_interruptor);
    // The click only asks the controller for the mode. The segments are recoloured when
    // sugiriendoCambiado arrives, so a change made elsewhere looks the same.
    connect(m_editando, &QPushButton::clicked, &m_control,
            [this] { m_control.cambiarSugerencia(false); });
    connect(m_sugiriendo, &QPushButton::clicked, &m_control,
            [this] { m_control.cambiarSugerencia(true); });

    m_estado->setObjectName(QStringLiteral("estadoGuardado"));
    m_estado->setTextFormat(Qt::PlainText);
    m_estado->setFont(letra(font(), 11, QFont::Normal));
    fila->addWidget(m_estado);

    m_chevron->setObjectName(QStringLiteral("ocultarBarras"));
    m_chevron->setAutoRaise(true);
    m_chevron->setCursor(Qt::PointingHandCursor);
    m_chevron->setIconSize(QSize(14, 14));
    m_chevron->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"));
    fila->addWidget(m_chevron);
    // The signal goes out before the preference is written, so directly connected listeners still
    // find the bars in their former state. The icon is not touched here: it follows from the
    // preference's own signal.
    connect(m_chevron, &QToolButton::clicked, this, [this] {
        PreferenciasEditor &preferencias = PreferenciasEditor::shared();
        Q_EMIT alternandoBarras();
        preferencias.setBarrasOcultas(!preferencias.barrasOcultas());
    });
    connect(m_abrirNueva, &QPushButton::clicked, this, &BarraNegra::abrirLaNueva);

    connect(&m_sesion, &SesionGuion::tituloCambiado, this, &BarraNegra::mostrarTitulo);
    // A braced list in a range-for needs one common type, so signals can share such a loop only
    // while their signatures match.
    for (auto senal : {&SesionGuion::avisoCambioCambiado, &SesionGuion::autorRevisionNuevaCambiado,
                       &SesionGuion::revisionNuevaCambiada})
        connect(&m_sesion, senal, this, &BarraNegra::mostrarAviso);
    // A session may have no live channel; then there is nothing to listen to, and mostrarPresencia
    // tests for it again by itself.
    if (EnVivoGuion *enVivo = m_sesion.enVivo()) {
        connect(enVivo, &EnVivoGuion::miembrosCambiados, this, &BarraNegra::mostrarPresencia);
        connect(enVivo, &EnVivoGuion::conectadoCambiado, this, &BarraNegra::mostrarPresencia);
    }
    for (auto senal : {&SesionGuion::compartidoCambiado, &SesionGuion::soloLecturaCambiado})
        connect(&m_sesion, senal, this, &BarraNegra::mostrarInterruptor);
    connect(&m_control, &ControlEditor::sugiriendoCambiado, this, &BarraNegra::mostrarInterruptor);
    for (auto senal : {&SesionGuion::soloLecturaCambiado, &SesionGuion::falloArchivoCambiado,
                       &SesionGuion::sinConexionCambiado, &SesionGuion::sinEnviarCambiado})
        connect(&m_sesion, senal, this, &BarraNegra::mostrarEstado);
    connect(&PreferenciasEditor::shared(), &PreferenciasEditor::barrasOcultasCambiado, this,
            &BarraNegra::mostrarChevron);

    // First fill: the signals connected above tell of later changes only.
    mostrarTitulo();
    mostrarAviso();
    mostrarPresencia();
    mostrarInterruptor();
    mostrarEstado();
    mostrarChevron();
}

// The order of the tests is the order of importance, and only the first match is shown. An
// editable script with a file failure, no connection and unsent changes shows the failure's reason
// alone; a read-only one shows "Sólo lectura" whatever the other values are. Being static, it also
// gives EstadoGuardado its texts to measure.
QString BarraNegra::estadoGuardado(bool soloLectura, const std::optional<QString> &falloArchivo,
                                   bool sinConexion, bool sinEnviar)
{
    if (soloLectura)
        return tr("Sólo lectura");
    if (falloArchivo)
        return *falloArchivo;
    if (sinConexion)
        return tr("Sin conexión");
    if (sinEnviar)
        return tr("Sin enviar");
    return tr("Guardado");
}

void BarraNegra::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0.035f, 0.035f, 0.043f));
}

void BarraNegra::mostrarTitulo()
{
    m_titulo->setText(m_sesion.titulo());
}

// Without a notice the whole group is hidden and its old text left alone. Otherwise withdrawn
// access is tested first, then the wording depends on whether the author of the new revision is
// known.
void BarraNegra::mostrarAviso()
{
    const std::optional<QString> &aviso = m_sesion.avisoCambio();
    m_aviso->setVisible(aviso.has_value());
    if (!aviso)
        return;
    if (*aviso == u"acceso-retirado")
        m_textoAviso->setText(tr("Ya no tienes acceso para editar este guion."));
    else if (const std::optional<QString> &autor = m_sesion.autorRevisionNueva())
        m_textoAviso->setText(*autor + tr(" creó una revisión nueva de este guion."));
    else
        m_textoAviso->setText(tr("Hay una revisión nueva de este guion."));
    // The button appears for a new revision only; after withdrawn access there is no other script
    // to open.
    m_abrirNueva->setVisible(*aviso == u"revision-nueva");
}

void BarraNegra::mostrarPresencia()
{
    // The live channel keeps the people last seen while it reconnects; without a relay nobody
    // is known to be here, so the bar shows no one until a subscription says who is.
    EnVivoGuion *enVivo = m_sesion.enVivo();
    // The cast is unchecked and relies on the constructor having made this member a FilaPresencia;
    // change both together.
    static_cast<FilaPresencia *>(m_presencia)
        ->mostrar(enVivo && enVivo->conectado() ? enVivo->miembros()
                                                : QList<EnVivoGuion::Miembro>());
}

// Choosing between editing and suggesting matters only in a shared script that may be edited, so
// the switch is hidden otherwise. The colours are set even while it is hidden, so they are right
// when it appears.
void BarraNegra::mostrarInterruptor()
{
    m_interruptor->setVisible(m_sesion.compartido() && !m_sesion.soloLectura());
    const bool sugiriendo = m_control.sugiriendo;
    // Radius 11 is half the fixed height of 22 that segmento sets, which makes the ends fully
    // round.
    const auto estilo = [](const QColor &fondo, const QColor &texto) {
        return QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                              " border-radius: 11px; padding: 0 10px; }")
            .arg(colorCss(fondo), colorCss(texto));
    };
    m_editando->setStyleSheet(sugiriendo ? estilo(Qt::transparent, blanco(0.45))
                                         : estilo(blanco(0.18), Qt::white));
    m_sugiriendo->setStyleSheet(sugiriendo
                                    ? estilo(QColor::fromRgbF(0.0196f, 0.588f, 0.412f), Qt::white)
                                    : estilo(Qt::transparent, blanco(0.45)));
}

void BarraNegra::mostrarEstado()
{
    const QString texto = estadoGuardado(m_sesion.soloLectura(), m_sesion.falloArchivo(),
                                         m_sesion.sinConexion(), m_sesion.sinEnviar());
    m_estado->setText(texto);
    // Has to follow the precedence in estadoGuardado: read-only hides a failure there, so without
    // the first test the text "Sólo lectura" would get the failure's colour and tooltip.
    const bool fallo = !m_sesion.soloLectura() && m_sesion.falloArchivo();
    // Written in both cases, so the reason of a past failure does not linger as a tooltip.
    m_estado->setToolTip(fallo ? texto : QString());
    m_estado->setStyleSheet(
        QStringLiteral("color: %1;").arg(colorCss(fallo ? colorAviso() : blanco(0.45))));
}

// Icon and tooltip tell what a click will do, not the present state: with the bars hidden they are
// a downward chevron and "Mostrar barras".
void BarraNegra::mostrarChevron()
{
    const bool ocultas = PreferenciasEditor::shared().barrasOcultas();
    m_chevron->setIcon(Iconos::icono(
        ocultas ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"), blanco(0.6)));
    m_chevron->setToolTip(ocultas ? tr("Mostrar barras") : tr("Ocultar barras"));
}

void BarraNegra::abrirLaNueva()
{
    // The new revision's code arrived in another client's live message: only a code the service
    // could have given is followed; anything else reopens this script.
    const std::optional<QString> &nueva = m_sesion.revisionNueva();
    // Copied into a string of its own before the script is cleared, because nueva refers to a
    // value inside the session. Without a new code, or with one that fails the check, this
    // script's own code is used.
    const QString codigo
        = nueva && SesionGuion::esCodigoServicio(*nueva) ? *nueva : m_sesion.codigo();
    Navegacion &navegacion = Navegacion::shared();
    navegacion.setGuion(std::nullopt);
    // Clearing the script closes this window and the bar with it: the reopening belongs to the
    // navigation state.
    QTimer::singleShot(esperaReapertura, &navegacion,
                       [codigo] { Navegacion::shared().setGuion(codigo); });
}
