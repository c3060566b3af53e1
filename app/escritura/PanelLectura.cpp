/*
 * Builds the floating panel of the read-aloud engine and keeps its widgets in step with it. Data
 * runs in a circle: a control only calls a setter or command of `LecturaVozAlta`, and the engine's
 * three signals lead back to `mostrarEstado`, `mostrarAjustes` and `mostrarReparto`, which copy
 * its state into the widgets. Since those methods write to controls that also report changes, they
 * block signals or rely on signals that only a user's action sends. Whatever alters the content's
 * height ends in `ajustarAlto`, because the panel sizes itself. All widgets have to exist before
 * the first `mostrar...` call.
 */
#include "PanelLectura.h"

#include "LecturaVozAlta.h"
#include "plataforma/Iconos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The slider moves in steps of 0.05 between 0.75 and 1.75.
constexpr double pasoVelocidad = 0.05;
// The slider holds whole steps, and the speed is the position times `pasoVelocidad`: 15 gives
// 0.75, 20 gives 1.0 and 35 gives 1.75. Changing the step means changing both limits with it.
constexpr int minimoVelocidad = 15;
constexpr int maximoVelocidad = 35;

// Sizes are relative to a 12 point base, so a factor of 13.0 / 12 gives 13 points. Weight is set
// either way: a bold font passed in without `negrita` comes back regular.
QFont escalada(QFont letra, double factor, bool negrita = false)
{
    letra.setPointSizeF(12 * factor);
    letra.setBold(negrita);
    return letra;
}

// A secondary text takes its colour from a palette role instead of a fixed colour, so it follows a
// change of theme.
QLabel *texto(const QString &contenido, const QFont &letra, bool secundario, QWidget *padre)
{
    auto *etiqueta = new QLabel(contenido, padre);
    etiqueta->setFont(letra);
    if (secundario)
        etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

// The text of a check box that wraps onto more lines when the panel is narrower than it; a
// click on it toggles the box, as a click on a check box's own text does.
class RotuloCasilla : public QLabel
{
public:
    RotuloCasilla(const QString &texto, QCheckBox *casilla, QWidget *padre)
        : QLabel(texto, padre)
        , m_casilla(casilla)
    {
        setWordWrap(true);
        setBuddy(casilla);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Releasing the button outside the label cancels the click, as on a real button. Going through
    // `click()` makes the box emit `toggled`, so the option is stored by the same path as a click
    // on the box itself.
    void mouseReleaseEvent(QMouseEvent *evento) override
    {
        if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())
            && m_casilla->isEnabled())
            m_casilla->click();
    }

private:
    QCheckBox *m_casilla;
};

// The toggles in their order, each with the option it reads and writes.
const QList<QPair<const char *, QString>> &tablaOpciones()
{
    static const QList<QPair<const char *, QString>> tabla {
        {QT_TRANSLATE_NOOP("PanelLectura", "Encabezados de escena y actos"),
         QStringLiteral("encabezados")},
        {QT_TRANSLATE_NOOP("PanelLectura", "Acción"), QStringLiteral("accion")},
        {QT_TRANSLATE_NOOP("PanelLectura", "Acotaciones (paréntesis)"),
         QStringLiteral("acotaciones")},
        {QT_TRANSLATE_NOOP("PanelLectura", "Transiciones"), QStringLiteral("transiciones")},
        {QT_TRANSLATE_NOOP("PanelLectura", "Decir el nombre del personaje antes de su diálogo"),
         QStringLiteral("nombres")},
    };
    return tabla;
}

} // namespace

PanelLectura::PanelLectura(LecturaVozAlta &lectura, QWidget *padre)
    : QWidget(padre)
    , m_lectura(&lectura)
{
    setObjectName(QStringLiteral("PanelLectura"));
    setFixedWidth(ancho);
    setAttribute(Qt::WA_StyledBackground, false);
    // Set before any child is made, because the fonts of the titles and captions are derived from
    // `font()`.
    setFont(escalada(font(), 1.0));
    auto *sombra = new QGraphicsDropShadowEffect(this);
    // The alpha is 18% of 255, that is 45.9, rounded to 46.
    sombra->setColor(QColor(0, 0, 0, qRound(0.18 * 255)));
    sombra->setBlurRadius(14);
    sombra->setOffset(0, 4);
    setGraphicsEffect(sombra);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 14, 14, 14);
    columna->setSpacing(10);

    // Header.
    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(
        texto(tr("Lectura en voz alta"), escalada(font(), 13.0 / 12, true), false, this));
    cabecera->addStretch(1);
    m_minimizar = boton(QStringLiteral("chevron.down"), tr("Minimizar"));
    m_minimizar->setObjectName(QStringLiteral("minimizar"));
    // The button changes nothing on the panel by itself: the new icon and the hidden body arrive
    // through `estadoCambiado` and `mostrarEstado`.
    connect(m_minimizar, &QToolButton::clicked, this, [this] {
        if (m_lectura)
            m_lectura->ponerMinimizada(!m_lectura->minimizada());
    });
    cabecera->addWidget(m_minimizar);
    QToolButton *cerrar = boton(QStringLiteral("xmark"), tr("Cerrar"));
    cerrar->setObjectName(QStringLiteral("cerrar"));
    connect(cerrar, &QToolButton::clicked, this, [this] {
        if (m_lectura)
            m_lectura->cerrar();
    });
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    // Transport.
    auto *transporte = new QHBoxLayout;
    transporte->setSpacing(12);
    QToolButton *anterior = boton(QStringLiteral("backward.end.fill"), tr("Escena anterior"));
    anterior->setObjectName(QStringLiteral("anterior"));
    connect(anterior, &QToolButton::clicked, this, [this] {
        if (m_lectura)
            m_lectura->saltarEscena(-1);
    });
    m_reproducir = boton(QStringLiteral("play.fill"), tr("Leer"));
    m_reproducir->setObjectName(QStringLiteral("reproducir"));
    m_reproducir->setIconSize(QSize(22, 22));
    // Tests the same condition that `mostrarEstado` uses for the icon, so the button does what it
    // shows: it pauses only while reading and not paused, and calls `reproducir` both when paused
    // and when stopped. The two conditions have to change together.
    connect(m_reproducir, &QToolButton::clicked, this, [this] {
        if (!m_lectura)
            return;
        if (m_lectura->reproduciendo() && !m_lectura->pausada())
            m_lectura->pausar();
        else
            m_lectura->reproducir();
    });
    QToolButton *detener = boton(QStringLiteral("stop.fill"), tr("Detener"));
    detener->setObjectName(QStringLiteral("detener"));
    connect(detener, &QToolButton::clicked, this, [this] {
        if (m_lectura)
            m_lectura->detener();
    });
    QToolButton *siguiente = boton(QStringLiteral("forward.end.fill"), tr("Escena siguiente"));
    siguiente->setObjectName(QStringLiteral("siguiente"));
    connect(siguiente, &QToolButton::clicked, this, [this] {
        if (m_lectura)
            m_lectura->saltarEscena(1);
    });
    for (QToolButton *b : {anterior, m_reproducir, detener, siguiente})
        transporte->addWidget(b);
    transporte->addStretch(1);
    columna->addLayout(transporte);
    // On a line of its own under the buttons: an error sentence gets the panel's whole width
    // and the panel grows to hold it.
    m_estado = texto(QString(), escalada(font(), 11.0 / 12), true, this);
    m_estado->setObjectName(QStringLiteral("estado"));
    m_estado->setWordWrap(true);
    m_estado->hide();
    columna->addWidget(m_estado);

    construirCuerpo();
    columna->addWidget(m_cuerpo);

    // The signals only tell of later changes, so the three calls below fill in the present state.
    // `mostrarReparto` builds the voice rows and ends by giving the panel its height.
    connect(&lectura, &LecturaVozAlta::estadoCambiado, this, &PanelLectura::mostrarEstado);
    connect(&lectura, &LecturaVozAlta::ajustesCambiados, this, &PanelLectura::mostrarAjustes);
    connect(&lectura, &LecturaVozAlta::repartoCambiado, this, &PanelLectura::mostrarReparto);
    mostrarEstado();
    mostrarAjustes();
    mostrarReparto();
}

QSize PanelLectura::sizeHint() const
{
    // The width is fixed, so the height is what the wrapped texts need at that width.
    return {ancho, layout()->totalHeightForWidth(ancho)};
}

// Equal to the size hint, so a layout holding the panel does not squeeze it below the height its
// wrapped texts need.
QSize PanelLectura::minimumSizeHint() const
{
    return sizeHint();
}

// `updateGeometry` tells a layout around the panel that its hint changed; `resize` applies the new
// height directly when no layout manages it.
void PanelLectura::ajustarAlto()
{
    updateGeometry();
    resize(sizeHint());
}

// Always two decimals and a point, whatever the locale: 1.5 becomes "1.50×".
QString PanelLectura::textoVelocidad(double velocidad)
{
    return QString::asprintf("%.2f", velocidad) + u'×';
}

// Voices are offered and chosen by name, so two voices with the same name share a single entry.
// The sort is case sensitive: "Zoe" comes before "ana".
QStringList PanelLectura::nombresDeVoces(const LecturaVozAlta &lectura)
{
    QStringList nombres;
    for (const LecturaVozAlta::Voz &voz : lectura.voces())
        nombres.append(voz.nombre);
    nombres.sort();
    nombres.removeDuplicates();
    return nombres;
}

QToolButton *PanelLectura::boton(const QString &simbolo, const QString &ayuda)
{
    auto *nuevo = new QToolButton(this);
    nuevo->setAutoRaise(true);
    nuevo->setIcon(Iconos::icono(simbolo, this));
    // An icon does not tell which symbol it was made from, so the name is kept beside it as a
    // property. `mostrarEstado` updates the two together.
    nuevo->setProperty("simbolo", simbolo);
    nuevo->setToolTip(ayuda);
    return nuevo;
}

// Creates the part that minimizing hides. The controls are left without values here; the
// `mostrar...` methods fill them in once everything is built.
void PanelLectura::construirCuerpo()
{
    m_cuerpo = new QWidget(this);
    m_cuerpo->setObjectName(QStringLiteral("cuerpo"));
    auto *columna = new QVBoxLayout(m_cuerpo);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);
    const QFont leyenda = escalada(font(), 11.0 / 12);
    const QFont subtitulo = escalada(font(), 11.0 / 12 + 0.05, true);

    auto *divisor = new QFrame(m_cuerpo);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    columna->addWidget(divisor);

    // Where to start: a two-segment control.
    auto *desde = new QHBoxLayout;
    desde->addWidget(texto(tr("Empezar desde"), leyenda, false, m_cuerpo));
    auto *segmentos = new QWidget(m_cuerpo);
    segmentos->setFixedWidth(180);
    auto *filaSegmentos = new QHBoxLayout(segmentos);
    filaSegmentos->setContentsMargins(0, 0, 0, 0);
    filaSegmentos->setSpacing(0);
    m_desde = new QButtonGroup(this);
    m_desde->setExclusive(true);
    const QList<QPair<QString, bool>> opcionesDesde {{tr("el cursor"), true},
                                                     {tr("el inicio"), false}};
    for (const auto &[etiqueta, valor] : opcionesDesde) {
        auto *segmento = new QToolButton(segmentos);
        segmento->setText(etiqueta);
        segmento->setCheckable(true);
        segmento->setObjectName(valor ? QStringLiteral("desdeCursor")
                                      : QStringLiteral("desdeInicio"));
        segmento->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The ids carry the meaning: 1 is the cursor and 0 the beginning. The handler below and
        // `mostrarAjustes` both depend on them.
        m_desde->addButton(segmento, valor ? 1 : 0);
        filaSegmentos->addWidget(segmento);
    }
    // `idClicked` comes only from a user's click, so the `setChecked` in `mostrarAjustes` does not
    // call back into the engine.
    connect(m_desde, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_lectura)
            m_lectura->ponerDesdeCursor(id == 1);
    });
    desde->addStretch(1);
    desde->addWidget(segmentos);
    columna->addLayout(desde);

    // Speed.
    auto *velocidad = new QHBoxLayout;
    velocidad->addWidget(texto(tr("Velocidad"), leyenda, false, m_cuerpo));
    m_velocidad = new QSlider(Qt::Horizontal, m_cuerpo);
    m_velocidad->setObjectName(QStringLiteral("velocidad"));
    m_velocidad->setRange(minimoVelocidad, maximoVelocidad);
    m_velocidad->setSingleStep(1);
    m_velocidad->setPageStep(1);
    // Compares in whole steps, not in speeds, so rounding in the floating-point product cannot
    // count as a change. A speed of 1.02 is 20.4 steps and rounds to 20, so position 20 leaves it
    // as it is; position 25 stores 1.25.
    connect(m_velocidad, &QSlider::valueChanged, this, [this](int pasos) {
        if (m_lectura && std::lround(m_lectura->velocidad() / pasoVelocidad) != pasos)
            m_lectura->ponerVelocidad(pasos * pasoVelocidad);
    });
    velocidad->addWidget(m_velocidad, 1);
    m_textoVelocidad = texto(QString(), leyenda, false, m_cuerpo);
    m_textoVelocidad->setObjectName(QStringLiteral("textoVelocidad"));
    // Digits of one width keep the label from jumping while the slider moves.
    QFont cifras = leyenda;
    cifras.setStyleHint(QFont::Monospace);
    cifras.setFamily(QStringLiteral("monospace"));
    m_textoVelocidad->setFont(cifras);
    velocidad->addWidget(m_textoVelocidad);
    columna->addLayout(velocidad);

    // What to read.
    columna->addWidget(texto(tr("Qué leer"), subtitulo, false, m_cuerpo));
    for (const auto &[etiqueta, clave] : tablaOpciones()) {
        auto *casilla = new QCheckBox(m_cuerpo);
        casilla->setObjectName(clave);
        // The box has no text of its own, since the label beside it does the wrapping, so a screen
        // reader needs the name given here.
        casilla->setAccessibleName(tr(etiqueta));
        // `toggled` also fires when code changes the box, hence the comparison before storing. An
        // option missing from the map counts as off, as it does in `mostrarAjustes`. The key is
        // copied into the lambda, which outlives this loop.
        connect(casilla, &QCheckBox::toggled, this, [this, clave = clave](bool activa) {
            if (m_lectura && m_lectura->opciones().value(clave, false) != activa)
                m_lectura->ponerOpcion(clave, activa);
        });
        m_opciones.append({clave, casilla});
        auto *fila = new QHBoxLayout;
        fila->setSpacing(4);
        fila->addWidget(casilla, 0, Qt::AlignTop);
        fila->addWidget(new RotuloCasilla(tr(etiqueta), casilla, m_cuerpo), 1);
        columna->addLayout(fila);
    }
    QLabel *nota = texto(tr("Los diálogos siempre se leen. Las escenas omitidas, nunca."), leyenda,
                         true, m_cuerpo);
    nota->setWordWrap(true);
    columna->addWidget(nota);

    // Voices.
    columna->addWidget(texto(tr("Voces"), subtitulo, false, m_cuerpo));
    m_desplazable = new QScrollArea(m_cuerpo);
    m_desplazable->setObjectName(QStringLiteral("voces"));
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    // A scroll bar that is always there keeps the rows at one width whether or not the list
    // overflows.
    m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_desplazable->setMaximumHeight(altoVoces);
    auto *contenido = new QWidget;
    m_filas = new QVBoxLayout(contenido);
    m_filas->setContentsMargins(0, 0, 0, 0);
    m_filas->setSpacing(6);
    // The scroll area takes ownership of the content. Its layout has to be set before this call,
    // or the content would not show.
    m_desplazable->setWidget(contenido);
    columna->addWidget(m_desplazable);

    auto *repartir = new QToolButton(m_cuerpo);
    repartir->setObjectName(QStringLiteral("repartir"));
    repartir->setText(tr("Repartir las voces de nuevo"));
    repartir->setAutoRaise(true);
    repartir->setCursor(Qt::PointingHandCursor);
    repartir->setStyleSheet(QStringLiteral("QToolButton { color: palette(link); border: none; }"));
    connect(repartir, &QToolButton::clicked, this, [this] {
        if (m_lectura)
            m_lectura->repartir(false);
    });
    columna->addWidget(repartir);
}

// Shows one of four things in the status line: paused, reading, the engine's error, or nothing.
// The error is looked at only when no reading is under way.
void PanelLectura::mostrarEstado()
{
    if (!m_lectura)
        return;
    const bool leyendo = m_lectura->reproduciendo() && !m_lectura->pausada();
    const QString simbolo = leyendo ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    m_reproducir->setIcon(Iconos::icono(simbolo, this));
    m_reproducir->setProperty("simbolo", simbolo);
    m_reproducir->setToolTip(leyendo ? tr("Pausar") : tr("Leer"));
    QString estado;
    if (m_lectura->reproduciendo())
        estado = m_lectura->pausada() ? tr("En pausa") : tr("Leyendo");
    else if (m_lectura->error())
        estado = *m_lectura->error();
    // Worked out before the label is changed, since it compares old with new. A different text may
    // wrap onto another number of lines, so even "Leyendo" turning into "En pausa" has the height
    // measured again. `isHidden` gives the label's own flag; `isVisible` would also be false
    // whenever the panel itself is not on screen.
    const bool cambio = m_estado->text() != estado || m_estado->isHidden() != estado.isEmpty();
    m_estado->setText(estado);
    m_estado->setHidden(estado.isEmpty());

    const bool minimizada = m_lectura->minimizada();
    const QString chevron
        = minimizada ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    m_minimizar->setIcon(Iconos::icono(chevron, this));
    m_minimizar->setProperty("simbolo", chevron);
    m_minimizar->setToolTip(minimizada ? tr("Mostrar voces y opciones") : tr("Minimizar"));
    // When neither the body nor the status text changed, the panel keeps its size and skips the
    // new measurement.
    if (m_cuerpo->isHidden() != minimizada || cambio) {
        m_cuerpo->setVisible(!minimizada);
        ajustarAlto();
    }
}

void PanelLectura::mostrarAjustes()
{
    if (!m_lectura)
        return;
    // The group is exclusive, so checking one segment unchecks the other.
    if (QAbstractButton *segmento = m_desde->button(m_lectura->desdeCursor() ? 1 : 0))
        segmento->setChecked(true);
    {
        // Without the blocker, a stored speed beyond the slider's range would be overwritten: 2.0
        // is 40 steps, the slider stops at 35, and its signal would store 1.75. The label below
        // shows the engine's exact speed, not the slider's.
        const QSignalBlocker quieto(m_velocidad);
        m_velocidad->setValue(int(std::lround(m_lectura->velocidad() / pasoVelocidad)));
    }
    m_textoVelocidad->setText(textoVelocidad(m_lectura->velocidad()));
    for (const auto &[clave, casilla] : std::as_const(m_opciones)) {
        const QSignalBlocker quieta(casilla);
        casilla->setChecked(m_lectura->opciones().value(clave, false));
    }
}

// Rebuilds the rows only when the narrator, the speakers or the voice names differ from those they
// were built with. A mere change of assignment keeps the rows and just moves the selection in
// their pickers.
void PanelLectura::mostrarReparto()
{
    if (!m_lectura)
        return;
    QStringList base {m_lectura->narrador()};
    base.append(m_lectura->personajes());
    // The line break separates speakers from voices. Without it, speakers A and B with voice C
    // would give the same list as speaker A with voices B and C, and the rows would not be
    // rebuilt.
    base.append(QStringLiteral("\n"));
    base.append(nombresDeVoces(*m_lectura));
    if (base != m_construidoCon) {
        m_construidoCon = base;
        // Emptied before the rows go, because it holds pointers to their pickers; `filaVoz` fills
        // it again.
        m_selectores.clear();
        // A row's own picker may be what changed the speakers: rows go once its signal is over.
        while (QLayoutItem *item = m_filas->takeAt(0)) {
            if (QWidget *vieja = item->widget()) {
                vieja->hide();
                vieja->setParent(nullptr);
                vieja->deleteLater();
            }
            // `takeAt` hands over the layout item, which has to be deleted apart from its widget.
            // The final stretch is an item without a widget, hence the test above.
            delete item;
        }
        m_filas->addWidget(filaVoz(tr("Narrador"), m_lectura->narrador()));
        for (const QString &nombre : m_lectura->personajes())
            m_filas->addWidget(filaVoz(nombre, nombre));
        if (m_lectura->personajes().isEmpty()) {
            QLabel *nota
                = texto(tr("Este guion todavía no tiene diálogos: sólo se oirá el narrador."),
                        escalada(font(), 11.0 / 12), true, nullptr);
            nota->setObjectName(QStringLiteral("sinDialogos"));
            nota->setWordWrap(true);
            m_filas->addWidget(nota);
        }
        m_filas->addStretch(1);
    }
    // The picker shows the speaker's "voz"; no entry when there is none.
    for (const auto &[hablante, selector] : std::as_const(m_selectores)) {
        const QJsonValue voz = m_lectura->asignaciones().value(hablante).toObject().value(u"voz");
        const QSignalBlocker quieto(selector);
        // A voice name that is no longer in the list makes `findText` return -1, which leaves the
        // picker blank just as a missing "voz" does. The assignment itself is not touched.
        selector->setCurrentIndex(voz.isString() ? selector->findText(voz.toString()) : -1);
    }
    ponerAltoVoces();
}

// Takes the height the panel may occupy. An unchanged value returns at once, as `ponerAltoVoces`
// measures and resizes the whole panel.
void PanelLectura::ajustarA(int alto)
{
    if (alto == m_altoDisponible)
        return;
    m_altoDisponible = alto;
    ponerAltoVoces();
}

// Gives the voice list its height and then resizes the panel. With no positive `m_altoDisponible`
// there is no limit, and the list takes what its rows need, up to `altoVoces`.
void PanelLectura::ponerAltoVoces()
{
    const int lista = m_filas->parentWidget()->sizeHint().height();
    const int entera = std::min(lista, altoVoces);
    int alto = entera;
    if (m_altoDisponible > 0) {
        // What the rest of the panel needs at its width comes first: measured with the whole
        // list in, then the list gets what is left.
        m_desplazable->setFixedHeight(entera);
        // Layouts keep their computed hints, and the `sizeHint()` below has to see the list's new
        // height at once. They are cleared from the inside out, as the panel's layout asks the
        // body's.
        m_cuerpo->layout()->invalidate();
        m_cuerpo->updateGeometry();
        layout()->invalidate();
        const int resto = sizeHint().height() - entera;
        // For example, with `entera` 180, a hint of 520 and 460 available, `resto` is 340 and the
        // list gets 120, unless its minimum is larger. When space runs out the minimum wins and
        // the panel exceeds the available height. `std::clamp` needs its lower bound not above the
        // upper one, so `altoMinimoVoces` must not exceed `altoVoces`.
        alto = std::clamp(m_altoDisponible - resto, std::min(lista, altoMinimoVoces), entera);
    }
    m_desplazable->setFixedHeight(alto);
    ajustarAlto();
}

// Builds one row and records its picker in `m_selectores`. The label and the key are separate
// because the narrator's row shows a translated word but is assigned under `narrador()`. The row
// starts without a parent and belongs to the list once the caller adds it to `m_filas`.
// `m_lectura` is used here without a test: `mostrarReparto` has already made it.
QWidget *PanelLectura::filaVoz(const QString &etiqueta, const QString &hablante)
{
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("fila:") + hablante);
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    auto *nombre = new QLabel(etiqueta, fila);
    nombre->setFixedWidth(100);
    // Speaker names come from the script, so a name that looks like markup is shown as typed
    // instead of being rendered.
    nombre->setTextFormat(Qt::PlainText);
    disposicion->addWidget(nombre);
    auto *selector = new QComboBox(fila);
    selector->setObjectName(QStringLiteral("voz"));
    selector->addItems(nombresDeVoces(*m_lectura));
    // Keeps a long voice name from widening the row beyond the panel's fixed width.
    selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // `textActivated` is sent only when the user picks an entry, not when `mostrarReparto` sets
    // the index. The speaker is captured by value because the row outlives this call.
    connect(selector, &QComboBox::textActivated, this, [this, hablante](const QString &voz) {
        if (m_lectura)
            m_lectura->elegirVoz(hablante, voz);
    });
    disposicion->addWidget(selector, 1);
    auto *probar = new QToolButton(fila);
    probar->setObjectName(QStringLiteral("probar"));
    probar->setAutoRaise(true);
    probar->setIcon(Iconos::icono(QStringLiteral("speaker.wave.2"), this));
    probar->setToolTip(tr("Probar"));
    connect(probar, &QToolButton::clicked, this, [this, hablante] {
        if (m_lectura)
            m_lectura->probar(hablante);
    });
    disposicion->addWidget(probar);
    m_selectores.append({hablante, selector});
    return fila;
}

// Only the rounded shape is filled, so what lies behind shows at the corners and the drop shadow
// follows the curve.
void PanelLectura::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath fondo;
    fondo.addRoundedRect(QRectF(rect()), 12, 12);
    pintor.fillPath(fondo, palette().color(QPalette::Window));
}
