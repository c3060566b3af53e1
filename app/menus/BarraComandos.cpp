/*
 * Builds the main window's menu bar and keeps it in step with what is in front: a native editor, a
 * web host or neither. The constructor creates the entries once; afterwards setControl and
 * setNavegador show, hide and enable them, and mostrarMenusWeb rebuilds those that come from the
 * web page. An editor takes precedence, so web menus appear only without one. Choosing an entry
 * goes to the general actions, to the editor's session or to the web host, whichever is current at
 * that moment. Shortcuts without a menu entry, such as reload and zoom, hang on the window itself.
 */
#include "BarraComandos.h"

#include "editor/ControlEditor.h"
#include "editor/HistorialFoco.h"
#include "menus/Actualizaciones.h"
#include "menus/AvisoAtajos.h"
#include "menus/Comandos.h"
#include "menus/EjecutarMenu.h"
#include "menus/ElementosMenuEditor.h"
#include "menus/MenuDelEditor.h"
#include "menus/MenusDeLaVistaWeb.h"
#include "menus/MenusDelEditorNativo.h"
#include "menus/MenusEditor.h"
#include "menus/MotivosMenu.h"
#include "menus/ReportePendiente.h"
#include "plataforma/AnfitrionWeb.h"
#include "plataforma/Escritorio.h"
#include "servicio/Cuenta.h"
#include "ventana/AccionesEditor.h"
#include "web/Comandos.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <algorithm>

namespace {

// Adds an entry whose object name is nombre. The default for atajo is an empty key sequence, which
// means no shortcut.
QAction *accion(QMenu &menu, const QString &titulo, const char *nombre,
                const QKeySequence &atajo = {})
{
    QAction *nueva = menu.addAction(titulo);
    nueva->setObjectName(QString::fromLatin1(nombre));
    nueva->setShortcut(atajo);
    return nueva;
}

} // namespace

BarraComandos::BarraComandos(QMainWindow &ventana, Aplicacion aplicacion)
    : QObject(&ventana)
    , m_ventana(&ventana)
    , m_aplicacion(std::move(aplicacion))
    , m_generales(new AccionesEditor(this))
{
    // Filled before the menus are built, because the editor's tables below are given this object
    // to work with.
    m_generales->setObjectName(QStringLiteral("accionesGenerales"));
    EjecutarMenu::registrarGenerales(*m_generales, m_aplicacion.abrirVentana);
    crearArchivo();
    crearEdicion();
    QMenu *ayuda = crearAyuda();
    // The editor's five menus after Edit; the web app's own menus take the same place while a
    // web host is in front.
    QMenuBar &barra = *ventana.menuBar();
    // Both sets take Help's action as their position in the bar, which is why Help is created
    // before them although it is shown last.
    m_menusEditor = new MenusDelEditorNativo(barra, ayuda->menuAction(), m_generales, &barra);
    m_menusWeb = new MenusDeLaVistaWeb(barra, ayuda->menuAction(), &barra);
    // Has to precede avisarAtajos, which follows the reload action made here.
    crearVista();
    avisarAtajos();
    // F10 opens the first menu from anywhere in the window; Alt with a menu's underlined letter
    // opens that menu through the bar's own shortcuts.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), &ventana), &QShortcut::activated, this,
            &BarraComandos::abrirPrimerMenu);

    // Signing in or out elsewhere changes the account entry's text through this signal.
    connect(&Cuenta::shared(), &Cuenta::tokenCambiado, this, &BarraComandos::actualizar);
    ventana.installEventFilter(this);
    // Puts the bar in its state without an editor. It comes last because it touches entries and
    // menus made by all the calls above.
    setControl(nullptr);
}

BarraComandos::~BarraComandos() = default;

ControlEditor *BarraComandos::control() const
{
    return m_control;
}

// Switches the whole bar to another editor, or to none when control is null. Entries are hidden,
// not removed, so their connections and places in the menus last for the next switch.
void BarraComandos::setControl(ControlEditor *control)
{
    m_control = control;
    const bool conEditor = control != nullptr;
    // File: with an editor, no "Abrir" (the editor's own entries open and import), and "Guardar"
    // with the editor's entries in place of the account's.
    m_abrir->setVisible(!conEditor);
    m_guardar->setVisible(conEditor);
    m_archivoEditor->setControl(control);
    m_archivoEditor->setPresentes(conEditor);
    m_sesion->setVisible(!conEditor);
    // Edit: the editor's undo and redo go through its session.
    m_deshacer->setVisible(!conEditor);
    // A hidden action's shortcut does not fire, so the general undo and redo keys cannot clash
    // with those of the editor's entries.
    m_rehacer->setVisible(!conEditor);
    m_edicionEditor->setControl(control);
    m_edicionEditor->setPresentes(conEditor);
    m_menusEditor->setControl(control);
    // The previous editor's connections go first; otherwise an editor no longer in front could
    // still fold or unfold the bar.
    for (const QMetaObject::Connection &conexion : std::as_const(m_conexionesEnfoque))
        disconnect(conexion);
    m_conexionesEnfoque.clear();
    if (control) {
        m_conexionesEnfoque = {
            connect(control, &ControlEditor::enfoqueCambiado, this, &BarraComandos::seguirEnfoque),
            connect(control, &ControlEditor::menusEnfoqueCambiado, this,
                    &BarraComandos::seguirEnfoque),
        };
    }
    // Called directly because the new editor may already be in focus mode, and no change signal
    // would announce it.
    seguirEnfoque();
    // Runs after m_control is set, since it reads it, and has the last word on the account, undo
    // and redo entries, which a web menu may also replace.
    mostrarMenusWeb();
    actualizar();
}

AnfitrionWeb *BarraComandos::navegador() const
{
    return m_navegador;
}

void BarraComandos::setNavegador(AnfitrionWeb *navegador)
{
    // Drops the old host's signal, so that only the current host can cause a rebuild.
    disconnect(m_conexionMenusWeb);
    m_navegador = navegador;
    if (navegador) {
        m_conexionMenusWeb = connect(navegador, &AnfitrionWeb::menusCambiados, this,
                                     &BarraComandos::mostrarMenusWeb);
    }
    m_recargar->setEnabled(navegador != nullptr);
    // An empty reason goes with the enabled state; without a host the entry is disabled and says
    // why.
    MotivosMenu::explicar(*m_recargar, navegador ? QString() : MotivosMenu::sinPaginaWeb());
    mostrarMenusWeb();
}

// Rebuilds everything the web page contributes: entries inside File and Edit, and menus of its
// own. It runs whenever the host, its menus or the editor change, so it starts from nothing each
// time.
void BarraComandos::mostrarMenusWeb()
{
    const QList<MenuWeb> menus = m_navegador ? m_navegador->menus() : QList<MenuWeb>();
    // The web performer asks for the window's host at the moment an entry is chosen.
    const ElementosMenuWeb::Ejecutar ejecutar
        = [barra = QPointer<BarraComandos>(this)](const QString &id) {
              if (barra && barra->m_navegador)
                  barra->m_navegador->ejecutarMenu(id);
          };
    // The holders of the previous round are deleted before new ones are made, so old entries do
    // not pile up beside the new. On the first call both are null, which delete accepts.
    delete m_archivoWeb.data();
    delete m_edicionWeb.data();
    const std::optional<MenuWeb> archivo = Comandos::menu(menus, Comandos::idMenuArchivo);
    const std::optional<MenuWeb> edicion = Comandos::menu(menus, Comandos::idMenuEdicion);
    const bool conEditor = m_control != nullptr;
    if (archivo && !conEditor) {
        // This menu is never opened itself: it is filled as a holder, and its actions are then
        // inserted into File.
        m_archivoWeb = new QMenu(m_archivo);
        ElementosMenuWeb::llenar(*m_archivoWeb, Comandos::sinRepetidos(archivo->items), ejecutar);
        // The account entry serves as the position even while hidden, because an invisible action
        // keeps its place in the menu.
        m_archivo->insertActions(m_sesion, m_archivoWeb->actions());
    }
    if (edicion && !conEditor) {
        m_edicionWeb = new QMenu(m_edicion);
        ElementosMenuWeb::llenar(*m_edicionWeb, edicion->items, ejecutar);
        m_edicion->insertActions(m_deshacer, m_edicionWeb->actions());
    }
    // Each general entry gives way only to its web counterpart. With no editor and a page that
    // offers File but not Edit, the account entry is hidden while undo and redo stay.
    m_sesion->setVisible(!conEditor && !archivo);
    m_deshacer->setVisible(!conEditor && !edicion);
    m_rehacer->setVisible(!conEditor && !edicion);
    // With an editor the list passed is empty, which leaves the web app's own menus with nothing
    // to show.
    m_menusWeb->mostrar(conEditor ? QList<MenuWeb>() : Comandos::propios(menus), ejecutar);
}

void BarraComandos::seguirEnfoque()
{
    if (!m_ventana)
        return;
    // A hidden menu bar takes its shortcuts with it, so in focus mode it only folds.
    const bool plegada = m_control && m_control->enfoque && !m_control->menusEnfoque;
    // Zero height folds the bar and QWIDGETSIZE_MAX lifts the limit again. It is folded only in
    // focus mode with the menus not asked for; without an editor it is always unfolded.
    m_ventana->menuBar()->setMaximumHeight(plegada ? 0 : QWIDGETSIZE_MAX);
}

// Matches the account entry to the session. It runs on a token change, when the window is
// activated and just before File opens.
void BarraComandos::actualizar()
{
    const bool conSesion = Cuenta::shared().conSesion();
    if (conSesion) {
        m_sesion->setText(tr("Cerrar sesión…"));
        m_sesion->setEnabled(true);
        m_sesion->setToolTip(QString());
    } else {
        m_sesion->setText(tr("Iniciar sesión…"));
        m_sesion->setEnabled(true);
        m_sesion->setToolTip(QString());
    }
}

bool BarraComandos::eventFilter(QObject *objeto, QEvent *evento)
{
    // The filter sits on the window alone, so the object needs no comparing: reading the guarded
    // pointer while the window is being destroyed would cast what is left of it to a main window.
    if (evento->type() == QEvent::WindowActivate)
        actualizar();
    // The event is only observed: the base class's answer lets it go on to the window.
    return QObject::eventFilter(objeto, evento);
}

// Entries appear in the order they are added here, so moving a block moves it in the menu.
void BarraComandos::crearArchivo()
{
    QMenu &archivo = *m_ventana->menuBar()->addMenu(tr("&Archivo"));
    m_archivo = &archivo;
    archivo.setObjectName(QStringLiteral("menuArchivo"));
    MotivosMenu::mostrarMotivos(archivo);
    connect(&archivo, &QMenu::aboutToShow, this, &BarraComandos::actualizar);

    m_nuevoGuion = accion(archivo, tr("Nuevo guion"), "nuevoGuion", Qt::CTRL | Qt::Key_N);
    // The bar's own items for registered commands say which, as the editor tables' items do.
    m_nuevoGuion->setProperty("accion", QStringLiteral("nuevoGuion"));
    // Goes through the general actions by name, so the entry works with or without an editor.
    connect(m_nuevoGuion, &QAction::triggered, this,
            [this] { m_generales->elegir(QStringLiteral("nuevoGuion")); });

    QMenu *abrir = archivo.addMenu(tr("Abrir"));
    abrir->setObjectName(QStringLiteral("menuAbrir"));
    MotivosMenu::mostrarMotivos(*abrir);
    m_abrir = abrir->menuAction();
    // One entry per format: "fdx" gives the title "Archivo .fdx" and the object name "abrir-fdx".
    // The extension is captured by value because each handler runs long after the loop.
    for (const char *formato : {"guion", "fdx", "fountain", "pdf"}) {
        const QString extension = QString::fromLatin1(formato);
        QAction *entrada = abrir->addAction(tr("Archivo .%1").arg(extension));
        entrada->setObjectName(QStringLiteral("abrir-") + extension);
        connect(entrada, &QAction::triggered, this, [this, extension] {
            Comandos::abrirArchivo(extension, m_aplicacion.abrirVentana);
        });
    }

    QAction *guiones = accion(archivo, tr("Guiones"), "guiones", Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    guiones->setProperty("accion", QStringLiteral("guiones"));
    // Besides performing the command, it asks for the window "principal", where the choice is to
    // be seen.
    connect(guiones, &QAction::triggered, this, [this] {
        m_generales->elegir(QStringLiteral("guiones"));
        m_aplicacion.abrirVentana(QStringLiteral("principal"));
    });
    archivo.addSeparator();

    m_guardar = accion(archivo, tr("Guardar"), "guardar", Qt::CTRL | Qt::Key_S);
    m_guardar->setProperty("accion", QStringLiteral("guardar"));
    // The editor is looked up when the entry is chosen, so one connection serves each editor in
    // turn and does nothing when there is none.
    connect(m_guardar, &QAction::triggered, this, [this] {
        if (m_control)
            m_control->acciones().elegir(QStringLiteral("guardar"));
    });
    m_sesion = accion(archivo, tr("Iniciar sesión…"), "sesion");
    // Asks for the session again instead of relying on the entry's text, so the action fits the
    // state at the moment of the click.
    connect(m_sesion, &QAction::triggered, this, [] {
        if (Cuenta::shared().conSesion())
            Cuenta::shared().cerrarConfirmando();
        else
            Cuenta::shared().iniciarEnNavegador();
    });
    // The editor's file entries go between "Guardar" and the account's entry; only one of the
    // two groups shows at a time.
    m_archivoEditor
        = new ElementosMenuEditor(archivo, MenusEditor::archivo(), m_generales, m_sesion);
    archivo.addSeparator();

    QAction *ajustes = accion(archivo, tr("Ajustes…"), "ajustes", Qt::CTRL | Qt::Key_Comma);
    // On macOS, Qt uses the role to move the entry to the application menu; the quit and about
    // entries carry roles for the same reason.
    ajustes->setMenuRole(QAction::PreferencesRole);
    connect(ajustes, &QAction::triggered, this, [this] { m_aplicacion.abrirAjustes(); });
    archivo.addSeparator();
    QAction *salir = accion(archivo, tr("Salir"), "salir", Qt::CTRL | Qt::Key_Q);
    salir->setMenuRole(QAction::QuitRole);
    connect(salir, &QAction::triggered, this, [this] { m_aplicacion.salir(); });
}

void BarraComandos::crearEdicion()
{
    QMenu &edicion = *m_ventana->menuBar()->addMenu(tr("&Edición"));
    m_edicion = &edicion;
    edicion.setObjectName(QStringLiteral("menuEdicion"));
    MotivosMenu::mostrarMotivos(edicion);
    // This pair serves the window while neither an editor nor a web Edit menu supplies its own.
    m_deshacer = accion(edicion, tr("Deshacer"), "deshacer", Qt::CTRL | Qt::Key_Z);
    connect(m_deshacer, &QAction::triggered, this, [] { HistorialFoco::deshacer(nullptr); });
    m_rehacer = accion(edicion, tr("Rehacer"), "rehacer", Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    connect(m_rehacer, &QAction::triggered, this, [] { HistorialFoco::rehacer(nullptr); });
    m_edicionEditor = new ElementosMenuEditor(edicion, MenusEditor::edicion(), m_generales);
}

// Returns the menu because the constructor needs its action as the insertion point for the menus
// that go before it.
QMenu *BarraComandos::crearAyuda()
{
    QMenu &ayuda = *m_ventana->menuBar()->addMenu(tr("A&yuda"));
    ayuda.setObjectName(QStringLiteral("menuAyuda"));
    MotivosMenu::mostrarMotivos(ayuda);
    QAction *reportar = accion(ayuda, tr("Reportar un problema…"), "reportarProblema");
    // The main window is captured as it looks before the report window covers anything.
    connect(reportar, &QAction::triggered, this, [this] {
        ReportePendiente::capturar();
        m_aplicacion.abrirVentana(QStringLiteral("reportar-problema"));
    });
    QAction *buscar = accion(ayuda, tr("Buscar actualizaciones…"), "buscarActualizaciones");
    // Connected straight to the shared updater. It is an interactive check, so the user also hears
    // when there is nothing new.
    connect(buscar, &QAction::triggered, &Actualizaciones::shared(), &Actualizaciones::buscarAhora);
    ayuda.addSeparator();
    QAction *acerca = accion(ayuda, tr("Acerca de Tavorline Dravelin"), "acercaDe");
    acerca->setMenuRole(QAction::AboutRole);
    connect(acerca, &QAction::triggered, this, &BarraComandos::acercaDe);
    return &ayuda;
}

void BarraComandos::crearVista()
{
    QMainWindow &ventana = *m_ventana;
    // These actions are in no menu here; adding them to the window is what makes their shortcuts
    // work.
    const auto agregar
        = [&ventana](const QString &titulo, const char *nombre, const QList<QKeySequence> &atajos) {
              auto *nueva = new QAction(titulo, &ventana);
              nueva->setObjectName(QString::fromLatin1(nombre));
              nueva->setShortcuts(atajos);
              ventana.addAction(nueva);
              return nueva;
          };
    // Reloading is for a web host's page.
    m_recargar = agregar(tr("Recargar"), "recargar", {Qt::CTRL | Qt::Key_R});
    // Disabled until setNavegador brings a host, with the reason given at once so that its
    // shortcut can explain itself.
    m_recargar->setEnabled(false);
    MotivosMenu::explicar(*m_recargar, MotivosMenu::sinPaginaWeb());
    connect(m_recargar, &QAction::triggered, this, [this] {
        if (m_navegador)
            m_navegador->recargar();
    });
    QAction *real = agregar(tr("Tamaño real"), "tamanoReal", {Qt::CTRL | Qt::Key_0});
    connect(real, &QAction::triggered, this, [this] {
        // Both calls are made each time, but at most one acts: the first needs an editor, the
        // second needs a web host and no editor. The same holds for zooming in and out.
        cambiarZoom([](double) { return 1.0; });
        cambiarZoomWeb([](double) { return 1.0; });
    });
    // Ctrl and "+" is Shift and "=" on many keyboards; both reach the same entry.
    QAction *acercar
        = agregar(tr("Acercar"), "acercar", {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal});
    connect(acercar, &QAction::triggered, this, [this] {
        cambiarZoom(Comandos::acercar);
        // The engine's own ceiling (5) is the only upper limit.
        cambiarZoomWeb([](double zoom) { return zoom + 0.1; });
    });
    QAction *alejar = agregar(tr("Alejar"), "alejar", {Qt::CTRL | Qt::Key_Minus});
    connect(alejar, &QAction::triggered, this, [this] {
        cambiarZoom(Comandos::alejar);
        // Steps down by 0.1 but not below 0.5: from 0.55 the result is 0.5, and from there it no
        // longer changes.
        cambiarZoomWeb([](double zoom) { return std::max(0.5, zoom - 0.1); });
    });
}

void BarraComandos::abrirPrimerMenu()
{
    QMenuBar &barra = *m_ventana->menuBar();
    const auto titulos = barra.actions();
    // Skips titles that are hidden, disabled or without a menu, so the key opens the first one the
    // user could open by hand.
    const auto primero = std::find_if(titulos.begin(), titulos.end(), [](QAction *titulo) {
        return titulo->menu() && titulo->isVisible() && titulo->isEnabled();
    });
    if (primero == titulos.end())
        return;
    barra.setActiveAction(*primero);
    // As when its letter opens it: the first entry is highlighted, for the arrows to go on from.
    QMenu &menu = *(*primero)->menu();
    // Read after the menu has opened, since handlers of aboutToShow may have changed the entries
    // by then.
    const auto entradas = menu.actions();
    const auto entrada = std::find_if(entradas.begin(), entradas.end(), [](QAction *accion) {
        return accion->isVisible() && accion->isEnabled() && !accion->isSeparator();
    });
    if (entrada != entradas.end())
        menu.setActiveAction(*entrada);
}

// Gathers the editor entries of File, Edit and the editor's menus, plus reload, so that pressing a
// disabled one's keys shows its reason. It needs those menus to exist already.
void BarraComandos::avisarAtajos()
{
    // Has the window as parent, so it is not deleted here.
    auto *aviso = new AvisoAtajos(*m_ventana);
    QList<QAction *> acciones = m_archivoEditor->elegibles() + m_edicionEditor->elegibles();
    for (MenuDelEditor *menu : m_menusEditor->menus())
        acciones += menu->elementos().elegibles();
    acciones.append(m_recargar);
    for (QAction *accion : std::as_const(acciones))
        aviso->seguir(*accion);
}

// paso turns the current zoom into the new one, so the same method serves actual size, zooming in
// and zooming out.
void BarraComandos::cambiarZoom(const std::function<double(double)> &paso)
{
    // Without an editor (the home window) there is no page to zoom.
    if (m_control)
        m_control->ponerZoom(paso(m_control->zoom()));
}

void BarraComandos::cambiarZoomWeb(const std::function<double(double)> &paso)
{
    // An editor in front takes the zoom keys, and the page behind it keeps its own zoom.
    if (m_control || !m_navegador)
        return;
    m_navegador->cambiarZoom(paso);
}

void BarraComandos::acercaDe()
{
    Escritorio::Aviso acerca;
    acerca.objeto = QStringLiteral("acercaDe");
    acerca.titulo = tr("Acerca de Tavorline Dravelin");
    acerca.icono = Escritorio::Aviso::Icono::informacion;
    acerca.texto = QStringLiteral("Tavorline Dravelin");
    const QString version = QCoreApplication::applicationVersion();
    // An application without a version set gets no version line, instead of one with a blank
    // number.
    if (!version.isEmpty())
        acerca.detalle = tr("Versión %1").arg(version);
    acerca.padre = m_ventana;
    acerca.suelto = true;
    acerca.modalidad = Qt::WindowModal;
    Escritorio::actual().abrirAviso(acerca);
}
