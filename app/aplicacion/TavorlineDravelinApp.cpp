#include "TavorlineDravelinApp.h"

#include "ajustes/AjustesGenerales.h"
#include "aplicacion/Actualizaciones.h"
#include "aplicacion/Delegado.h"
#include "aplicacion/GrupoVentanasWeb.h"
#include "aplicacion/SesionesAbiertas.h"
#include "aplicacion/VentanaPrincipal.h"
#include "aplicacion/VentanaReportarProblema.h"
#include "editor/ControlEditor.h"
#include "inicio/Biblioteca.h"
#include "menus/Comandos.h"
#include "menus/EjecutarMenu.h"
#include "menus/ElementosMenuEditor.h"
#include "menus/MenusDeLaVistaWeb.h"
#include "menus/MenusDelEditorNativo.h"
#include "menus/MenusEditor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <QUuid>

TavorlineDravelinApp::TavorlineDravelinApp(InstanciaUnica &instancia, QObject *parent)
    : QObject(parent)
    , m_delegado(new Delegado(SesionesAbiertas::shared(), this))
    , m_ventanasWeb(new GrupoVentanasWeb(this))
{
    // Closing the last window is no reason to end: quitting asks the open scripts first.
    QApplication::setQuitOnLastWindowClosed(false);
    // The library follows local scripts that move from the start, not from its first view.
    Biblioteca::shared();
    m_delegado->alPorTerminarDeLanzar(instancia);

    m_principal = new VentanaPrincipal;
    m_principal->setAttribute(Qt::WA_DeleteOnClose, false);
    crearMenus(m_principal->menuBar());
    connect(m_principal, &VentanaPrincipal::cierrePedido, m_delegado, &Delegado::salir);
    connect(m_delegado, &Delegado::activacionPedida, this, &TavorlineDravelinApp::traerPrincipal);
    connect(m_delegado, &Delegado::archivoPedido, this, [this](const QString &ruta) {
        Comandos::abrirRuta(ruta, [this](const QString &id) { abrirVentana(id); });
    });
    // Queued: the answer may come from inside a menu's or a window's own event handling. The
    // loop is ended with `exit`, not `quit`: `quit` first asks every window to close, and the
    // main window answers a close by asking the open scripts all over again.
    connect(
        m_delegado, &Delegado::salidaAceptada, qApp, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
}

TavorlineDravelinApp::~TavorlineDravelinApp()
{
    delete m_ajustes.data();
    delete m_reporte.data();
    delete m_principal.data();
}

int TavorlineDravelinApp::ejecutar(const QStringList &direcciones)
{
    m_principal->show();
    m_delegado->alTerminarDeLanzar();
    for (const QString &direccion : direcciones) {
        const QUrl url(direccion, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative())
            m_delegado->abrirURL(direccion);
    }
    return QApplication::exec();
}

VentanaPrincipal *TavorlineDravelinApp::principal() const
{
    return m_principal;
}

void TavorlineDravelinApp::abrirVentana(const QString &identificador)
{
    if (identificador == u"principal") {
        traerPrincipal();
        return;
    }
    if (identificador == u"reportar-problema") {
        if (!m_reporte)
            m_reporte = new VentanaReportarProblema;
        m_reporte->mostrar();
        return;
    }
    const QUuid uuid(identificador);
    if (!uuid.isNull())
        m_ventanasWeb->abrir(uuid);
}

void TavorlineDravelinApp::abrirAjustes()
{
    if (!m_ajustes) {
        m_ajustes = new AjustesGenerales;
        m_ajustes->setWindowFlag(Qt::Window);
        connect(m_ajustes, &AjustesGenerales::reinicioPedido, m_delegado, &Delegado::reiniciar);
    }
    m_ajustes->show();
    m_ajustes->raise();
    m_ajustes->activateWindow();
}

void TavorlineDravelinApp::traerPrincipal()
{
    m_principal->show();
    m_principal->raise();
    m_principal->activateWindow();
}

void TavorlineDravelinApp::crearMenus(QMenuBar *barra)
{
    const EjecutarMenu::AbrirVentana abrir = [this](const QString &id) {
        abrirVentana(id);
    };

    // File: the native editor's file entries while one is in front, then the application's.
    QMenu *archivo = barra->addMenu(tr("&Archivo"));
    archivo->setObjectName(QStringLiteral("menuArchivo"));
    auto *archivoEditor = new ElementosMenuEditor(*archivo, MenusEditor::archivo(), abrir);
    QAction *finArchivoEditor = archivo->addSeparator();
    QAction *ajustes
        = archivo->addAction(tr("Ajustes…"), this, &TavorlineDravelinApp::abrirAjustes);
    ajustes->setObjectName(QStringLiteral("ajustes"));
    ajustes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    ajustes->setMenuRole(QAction::PreferencesRole);
    archivo->addSeparator();
    QAction *salir
        = archivo->addAction(tr("Salir de Tavorline Dravelin"), m_delegado, &Delegado::salir);
    salir->setObjectName(QStringLiteral("salir"));
    salir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    salir->setMenuRole(QAction::QuitRole);

    // Edit: the native editor's entries, or plain undo and redo for the focused text field.
    QMenu *edicion = barra->addMenu(tr("&Edición"));
    edicion->setObjectName(QStringLiteral("menuEdicion"));
    QAction *deshacer = edicion->addAction(tr("Deshacer"), this, [abrir] {
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::accion(AccionNativa::Caso::deshacer),
                               nullptr, abrir);
    });
    deshacer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *rehacer = edicion->addAction(tr("Rehacer"), this, [abrir] {
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::accion(AccionNativa::Caso::rehacer),
                               nullptr, abrir);
    });
    rehacer->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    auto *edicionEditor = new ElementosMenuEditor(*edicion, MenusEditor::edicion(), abrir);

    QMenu *ayuda = barra->addMenu(tr("A&yuda"));
    ayuda->setObjectName(QStringLiteral("menuAyuda"));
    QAction *buscar = ayuda->addAction(tr("Buscar actualizaciones…"), &Actualizaciones::shared(),
                                       &Actualizaciones::buscarAhora);
    buscar->setObjectName(QStringLiteral("buscarActualizaciones"));
    QAction *reportar = ayuda->addAction(tr("Reportar un problema…"), this, [this] {
        abrirVentana(QStringLiteral("reportar-problema"));
    });
    reportar->setObjectName(QStringLiteral("reportarProblema"));

    // The editor's five menus after Edit; the web app's own menus would take the same place
    // while a web editor is in front, which no window of this build shows yet.
    auto *menusEditor = new MenusDelEditorNativo(*barra, ayuda->menuAction(), abrir, barra);
    new MenusDeLaVistaWeb(*barra, ayuda->menuAction(), barra);

    const auto seguirEditor = [=, this] {
        ControlEditor *control = m_principal->controlEditor();
        const bool conEditor = control != nullptr;
        archivoEditor->setControl(control);
        archivoEditor->setPresentes(conEditor);
        finArchivoEditor->setVisible(conEditor);
        deshacer->setVisible(!conEditor);
        rehacer->setVisible(!conEditor);
        edicionEditor->setControl(control);
        edicionEditor->setPresentes(conEditor);
        menusEditor->setControl(control);
    };
    connect(m_principal, &VentanaPrincipal::editorCambiado, this, seguirEditor);
    seguirEditor();
}
