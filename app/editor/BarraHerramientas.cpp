/*
 * Lays out two groups of controls over each other in one grid cell and keeps them in step with the
 * controller and the session. User actions call the controller, or the text view for a change of
 * type; the signals that follow run the mostrar methods, which read the current values afresh.
 * Both groups have to be built before any of those methods runs, because they use the member
 * widgets without a null check. The session and the controller are held by guarded pointers,
 * tested before use in whatever can run later.
 */
#include "BarraHerramientas.h"

#include "editor/BarraFormato.h"
#include "editor/ControlEditor.h"
#include "editor/CuadroZoom.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/RelojSprint.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/DeslizadorAmbar.h"
#include "ventana/MotivosControles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

const QColor ambar = QColor::fromRgb(245, 158, 11);
const QColor lineaNoche = QColor::fromRgb(63, 63, 70);
const QColor lineaDia = QColor::fromRgbF(0.9f, 0.9f, 0.9f);
// Black at alpha 128, about half opaque: the same tone that the style below gives the labels, so
// icons and text match.
const QColor secundario = QColor(0, 0, 0, 128);
// The quieter foreground of the zoom controls.
const QString estiloSecundario = QStringLiteral("QToolButton { border: none; padding: 0 2px; }"
                                                "QLabel { color: rgba(0, 0, 0, 128); }");

// Made without a parent; the row it is added to in construirZoom places it under the zoom widget.
QToolButton *botonZoom(const QString &nombre, const QString &simbolo, const QString &ayuda)
{
    auto *boton = new QToolButton;
    boton->setObjectName(nombre);
    boton->setAutoRaise(true);
    boton->setIcon(Iconos::icono(simbolo, secundario));
    boton->setIconSize(QSize(16, 16));
    boton->setToolTip(ayuda);
    return boton;
}

} // namespace

BarraHerramientas::BarraHerramientas(SesionGuion &sesion, ControlEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setObjectName(QStringLiteral("barraHerramientas"));
    setFixedHeight(alto);
    // Both rows share the bar: the centre one at its middle, the zoom one at its right end.
    auto *capas = new QGridLayout(this);
    // The bottom margin of 1 keeps the controls off the last pixel row, where paintEvent draws the
    // dividing line.
    capas->setContentsMargins(16, 0, 16, 1);
    // Added before the centre on purpose or not, this order sets the stacking: where the two
    // overlap in a narrow window, the later one lies on top.
    capas->addWidget(construirZoom(), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    capas->addWidget(construirCentro(), 0, 0, Qt::AlignCenter);

    connect(&control, &ControlEditor::tipoActualCambiado, this, &BarraHerramientas::mostrarTipo);
    connect(&control, &ControlEditor::mostrarBarraFormatoCambiado, this,
            &BarraHerramientas::mostrarPermisos);
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &BarraHerramientas::mostrarPermisos);
    connect(&control, &ControlEditor::zoomCambiado, this, &BarraHerramientas::mostrarZoom);
    // Night mode alters only the colours picked in paintEvent, so a repaint is enough. The
    // overload has to be named because update() also exists with arguments.
    connect(&EstiloGuion::avisoModoNoche(), &AvisoModoNoche::cambiado, this,
            qOverload<>(&QWidget::update));
    // The signals report changes only, so the starting values have to be read once here.
    mostrarTipo();
    mostrarPermisos();
    mostrarZoom();
}

QWidget *BarraHerramientas::construirCentro()
{
    auto *centro = new QWidget;
    centro->setObjectName(QStringLiteral("centroHerramientas"));
    auto *fila = new QHBoxLayout(centro);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);

    m_tipo = new QToolButton;
    m_tipo->setObjectName(QStringLiteral("tipo"));
    m_tipo->setPopupMode(QToolButton::InstantPopup);
    m_tipo->setStyleSheet(QStringLiteral(
        "QToolButton { font-size: 12pt; font-weight: 500; padding: 2px 12px;"
        " border: 1px solid rgb(200, 200, 200); border-radius: 10px; background: white; }"
        "QToolButton:disabled { color: rgb(160, 160, 160); }"
        "QToolButton::menu-indicator { image: none; }"));
    auto *menu = new QMenu(m_tipo);
    // The map is sorted by its keys, so it serves for looking up labels only; the sequence of the
    // menu comes from orden().
    const QMap<QString, QString> nombres = EstiloGuion::nombres();
    for (const QString &tipo : EstiloGuion::orden())
        menu->addAction(nombres.value(tipo), this, [this, tipo] { cambiarTipo(tipo); });
    m_tipo->setMenu(menu);
    fila->addWidget(m_tipo, 0, Qt::AlignVCenter);

    m_regla = new QWidget;
    m_regla->setObjectName(QStringLiteral("reglaFormato"));
    m_regla->setFixedSize(1, 20);
    m_regla->setAutoFillBackground(true);
    QPalette paleta = m_regla->palette();
    paleta.setColor(QPalette::Window, lineaDia);
    m_regla->setPalette(paleta);
    fila->addWidget(m_regla, 0, Qt::AlignVCenter);

    // Dereferencing without a check is sound here: this runs inside the constructor, where the
    // controller came in as a reference.
    m_formato = new BarraFormato(*m_control);
    fila->addWidget(m_formato, 0, Qt::AlignVCenter);
    return centro;
}

QWidget *BarraHerramientas::construirZoom()
{
    auto *zoom = new QWidget;
    zoom->setObjectName(QStringLiteral("zoom"));
    zoom->setStyleSheet(estiloSecundario);
    auto *fila = new QHBoxLayout(zoom);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(6);

    // The writing-sprint clock, while the sprint is shown anchored here.
    auto *reloj = new RelojSprint(m_sesion ? EscrituraGuion::de(*m_sesion) : nullptr, false);
    reloj->setObjectName(QStringLiteral("relojSprintBarra"));
    fila->addWidget(reloj);

    QToolButton *menos = botonZoom(QStringLiteral("reducirZoom"),
                                   QStringLiteral("minus.magnifyingglass"), tr("Reducir zoom"));
    // The controller's zoom() is a factor while establecerZoom takes a percentage: at 1.2 this
    // asks for 1.2 * 100 - 10 = 110. No limit is applied here, as that belongs to the controller.
    connect(menos, &QToolButton::clicked, this, [this] {
        if (m_control)
            m_control->establecerZoom(m_control->zoom() * 100 - 10);
    });
    m_deslizador = new DeslizadorAmbar(15, 250, 5, ambar);
    m_deslizador->setObjectName(QStringLiteral("deslizadorZoom"));
    m_deslizador->setFixedWidth(80);
    m_deslizador->setToolTip(tr("Zoom"));
    m_deslizador->setAccessibleName(tr("Zoom"));
    m_deslizador->ponerTextoValor(&DeslizadorAmbar::porcentaje);
    // The slider already works in percent, so its value goes through unscaled, unlike the factor
    // read by the two buttons.
    connect(m_deslizador, &DeslizadorAmbar::valorElegido, this, [this](double valor) {
        if (m_control)
            m_control->establecerZoom(valor);
    });
    QToolButton *mas = botonZoom(QStringLiteral("ampliarZoom"),
                                 QStringLiteral("plus.magnifyingglass"), tr("Ampliar zoom"));
    connect(mas, &QToolButton::clicked, this, [this] {
        if (m_control)
            m_control->establecerZoom(m_control->zoom() * 100 + 10);
    });
    m_cuadro = new CuadroZoom(*m_control);
    m_cuadro->setObjectName(QStringLiteral("cuadroZoom"));
    auto *por = new QLabel(QStringLiteral("%"));
    QFont once = por->font();
    once.setPointSizeF(11);
    por->setFont(once);

    fila->addWidget(menos, 0, Qt::AlignVCenter);
    fila->addWidget(m_deslizador, 0, Qt::AlignVCenter);
    fila->addWidget(mas, 0, Qt::AlignVCenter);
    fila->addWidget(m_cuadro, 0, Qt::AlignVCenter);
    fila->addWidget(por, 0, Qt::AlignVCenter);
    return zoom;
}

// The background is filled first and the line, one pixel high, is painted over its last row; in
// the other order the fill would cover it.
void BarraHerramientas::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    const bool noche = EstiloGuion::modoNoche();
    pintor.fillRect(rect(), noche ? EstiloGuion::hojaNoche() : QColor(Qt::white));
    pintor.fillRect(QRect(0, height() - 1, width(), 1), noche ? lineaNoche : lineaDia);
}

// A type that has no entry in the name map gives an empty text, and the button then reads "Acción"
// instead of going blank.
void BarraHerramientas::mostrarTipo()
{
    if (!m_control)
        return;
    const QString nombre = EstiloGuion::nombres().value(m_control->tipoActual.value());
    m_tipo->setText(nombre.isEmpty() ? tr("Acción") : nombre);
}

// Serves both the read-only signal and the format bar's preference, since the outcome depends on
// the two together. Read-only wins: with the format bar turned on and a read-only script, the bar
// stays hidden and the type menu is given the reason it cannot be used.
void BarraHerramientas::mostrarPermisos()
{
    if (!m_control || !m_sesion)
        return;
    const bool soloLectura = m_sesion->soloLectura();
    MotivosControles::habilitar(*m_tipo, soloLectura ? MotivosControles::soloLectura() : QString());
    const bool conFormato = m_control->mostrarBarraFormato() && !soloLectura;
    // The rule separates the type menu from the format bar, so the two are shown and hidden as
    // one.
    m_regla->setVisible(conFormato);
    m_formato->setVisible(conFormato);
}

// Converts the factor to the slider's percentage: 1.5 becomes 150. The percentage field is not
// updated here; it was given the controller when it was built.
void BarraHerramientas::mostrarZoom()
{
    if (m_control)
        m_deslizador->ponerValor(m_control->zoom() * 100);
}

void BarraHerramientas::cambiarTipo(const QString &tipo)
{
    // A choice made after the pages went away is dropped.
    VistaGuion *vista = m_control ? m_control->vista.data() : nullptr;
    if (!vista)
        return;
    // The user's choice of a type is a command: a step of the history of its own.
    const VistaGuion::Orden orden(*vista);
    // The order object above must still be alive during this call, and it lasts until the method
    // returns. As an unnamed temporary it would be destroyed before the change was made.
    vista->cambiarTipo(tipo);
}
