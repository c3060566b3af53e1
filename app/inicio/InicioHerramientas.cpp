// The home's items in the main window's toolbar.
#include "Inicio.h"

#include "inicio/AjustesInicio.h"
#include "inicio/LetraInicio.h"
#include "plataforma/Iconos.h"
#include "servicio/Cuenta.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

// Builds a coloured text-and-icon button with no parent; in this document each result goes to a
// QWidgetAction, which takes ownership of it. The colours reach the style sheet through
// QColor::name(), which gives #rrggbb and drops any alpha.
QToolButton *botonDeMarca(const QString &texto, const QString &simbolo, const QColor &fondo,
                          const QColor &letra)
{
    auto *boton = new QToolButton;
    boton->setText(texto);
    boton->setIcon(Iconos::icono(simbolo, letra));
    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // letraInicio rounds to whole pixels, so 12.5 becomes 13.
    boton->setFont(letraInicio(12.5, QFont::DemiBold));
    boton->setCursor(Qt::PointingHandCursor);
    boton->setStyleSheet(
        u"QToolButton { background: %1; color: %2; border: none;"
        " border-radius: 7px; padding: 4px 10px; }"_s.arg(fondo.name(), letra.name()));
    return boton;
}

// Keeps a grid as tall as its cards, so the home's column is the only thing that scrolls. The
// grid lays its cards out in its own resize handling, which runs after this filter: the height
// follows once that is done.
} // namespace

// Creates the widgets and their actions once and appends them to m_herramientas in bar order.
// Nothing is shown or synchronised here: colocarEnBarra adds the actions to a toolbar, and
// actualizarHerramientas fills in texts, checks and visibility from the current state.
void Inicio::crearHerramientas()
{
    auto agregar = [this](QWidget *widget) {
        // The action has no parent and QToolBar::addAction does not adopt it, so neither the home
        // nor the bar deletes it through Qt's ownership. The action in turn owns the widget handed
        // to setDefaultWidget.
        auto *accion = new QWidgetAction(nullptr);
        accion->setDefaultWidget(widget);
        m_herramientas.append(accion);
        return accion;
    };

    m_campoBusqueda = new QLineEdit;
    m_campoBusqueda->setObjectName(u"busqueda"_s);
    m_campoBusqueda->setPlaceholderText(tr("Buscar"));
    m_campoBusqueda->setClearButtonEnabled(true);
    m_campoBusqueda->setMaximumWidth(240);
    connect(m_campoBusqueda, &QLineEdit::textChanged, this, [this](const QString &texto) {
        m_busqueda = texto;
        programarRedibujo();
    });
    agregar(m_campoBusqueda);

    auto *vista = new QWidget;
    vista->setObjectName(u"vista"_s);
    vista->setToolTip(tr("Ver como cuadrícula o como lista"));
    auto *segmentos = new QHBoxLayout(vista);
    segmentos->setContentsMargins(0, 0, 0, 0);
    segmentos->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the other.
    auto *grupo = new QButtonGroup(vista);
    auto segmento = [&](const QString &nombre, const QString &texto, const QString &simbolo) {
        auto *boton = new QToolButton;
        boton->setObjectName(nombre);
        boton->setText(texto);
        boton->setToolTip(texto);
        boton->setIcon(Iconos::icono(simbolo));
        boton->setCheckable(true);
        boton->setAutoRaise(true);
        grupo->addButton(boton);
        segmentos->addWidget(boton);
        return boton;
    };
    m_cuadricula = segmento(u"cuadricula"_s, tr("Cuadrícula"), u"square.grid.2x2"_s);
    m_lista = segmento(u"lista"_s, tr("Lista"), u"list.bullet"_s);
    // One connection covers both segments: choosing the grid unchecks the list button, which
    // reports false here. The comparison stops the echo from actualizarHerramientas: with
    // m_comoLista already true, its setChecked(true) arrives as true and neither saves nor
    // redraws.
    connect(m_lista, &QToolButton::toggled, this, [this](bool comoLista) {
        if (comoLista == m_comoLista)
            return;
        m_comoLista = comoLista;
        AjustesInicio::ponerComoLista(comoLista);
        programarRedibujo();
    });
    m_accionVista = agregar(vista);

    m_botonOrden = new QToolButton;
    m_botonOrden->setObjectName(u"orden"_s);
    m_botonOrden->setAutoRaise(true);
    m_botonOrden->setPopupMode(QToolButton::InstantPopup);
    m_botonOrden->setForegroundRole(QPalette::PlaceholderText);
    auto *menu = new QMenu(m_botonOrden);
    menu->setObjectName(u"menuOrden"_s);
    menu->addSection(tr("Ordenar por"));
    auto *ordenes = new QActionGroup(menu);
    for (const Orden &orden : Orden::todos()) {
        QAction *accion = menu->addAction(orden.etiqueta());
        accion->setCheckable(true);
        // The raw value is what actualizarHerramientas later compares with m_orden to find the
        // entry to tick.
        accion->setData(orden.crudo());
        ordenes->addAction(accion);
        // The order is captured by copy because the loop reference ends with the loop. The signal
        // is triggered, not toggled, so ticking an entry from code does not write the setting
        // again.
        connect(accion, &QAction::triggered, this, [this, orden] {
            m_orden = orden;
            AjustesInicio::ponerOrden(orden);
            programarRedibujo();
        });
    }
    m_botonOrden->setMenu(menu);
    m_accionOrden = agregar(m_botonOrden);

    m_botonNuevo = botonDeMarca(tr("Nuevo guion"), u"plus"_s, Marca::ambar(),
                                QColor::fromRgbF(0.08f, 0.08f, 0.08f));
    m_botonNuevo->setObjectName(u"nuevoGuion"_s);
    // Queued: a local script opens at once, and opening it replaces the home and this button.
    connect(m_botonNuevo, &QToolButton::clicked, this,
            [this] { QTimer::singleShot(0, this, [this] { nuevoGuion(); }); });
    m_accionNuevo = agregar(m_botonNuevo);

    auto *iniciar = botonDeMarca(tr("Iniciar sesión"), u"person.crop.circle"_s,
                                 QColor::fromRgbF(0.09f, 0.09f, 0.09f), Qt::white);
    iniciar->setObjectName(u"iniciarSesion"_s);
    iniciar->setToolTip(tr("Iniciar sesión con tu cuenta de Tavorline"));
    connect(iniciar, &QToolButton::clicked, this, [] { Cuenta::shared().iniciarEnNavegador(); });
    m_accionIniciar = agregar(iniciar);
}

// Must run after crearHerramientas, or the list is empty and the bar gets nothing. The final call
// gives the fresh items their state.
void Inicio::colocarEnBarra(QToolBar *barra)
{
    for (QAction *accion : std::as_const(m_herramientas))
        barra->addAction(accion);
    actualizarHerramientas();
}

void Inicio::actualizarHerramientas()
{
    // Before crearHerramientas has run there are no widgets to update; the view action stands in
    // for all of them, as they are created together.
    if (!m_accionVista)
        return;
    const bool papelera = m_seccion.esPapelera();
    // Visibility is set on the actions, not the widgets, because a toolbar lays out and shows its
    // widgets according to their actions.
    m_accionVista->setVisible(!papelera);
    // The recent section is sorted by opening time whatever m_orden says, so choosing an order
    // would change nothing there.
    m_accionOrden->setVisible(!papelera && m_seccion != SeccionInicio::recientes);
    m_accionNuevo->setVisible(m_seccion != SeccionInicio::webCompartidos);
    m_accionIniciar->setVisible(!Cuenta::shared().token());
    // The order works in both directions. Going to the list, unchecking the grid is refused while
    // it is the group's checked button, and the next line's check then releases it. Going to the
    // grid, this line already unchecks the list.
    m_cuadricula->setChecked(!m_comoLista);
    m_lista->setChecked(m_comoLista);
    m_botonOrden->setText(tr("Ordenar: %1").arg(m_orden.etiqueta()));
    // The menu's section heading is an action too; it is not checkable and is skipped.
    for (QAction *accion : m_botonOrden->menu()->actions())
        if (accion->isCheckable())
            accion->setChecked(accion->data().toString() == m_orden.crudo());
    m_botonNuevo->setToolTip(nuevoEnLaNube(m_seccion) ? tr("Nuevo guion en Tavorline (Ctrl+N)")
                                                      : tr("Nuevo guion en este equipo (Ctrl+N)"));
}
