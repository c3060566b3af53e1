#include "TavorlineDravelinApp.h"

#include "ajustes/AjustesGenerales.h"
#include "almacen/Biblioteca.h"
#include "aplicacion/Delegado.h"
#include "aplicacion/GrupoVentanasWeb.h"
#include "aplicacion/TitulosEnteros.h"
#include "aplicacion/VentanaPrincipal.h"
#include "aplicacion/VentanaReportarProblema.h"
#include "menus/BarraComandos.h"
#include "menus/Comandos.h"
#include "plataforma/Colocacion.h"
#include "plataforma/ModuloWeb.h"
#include "plataforma/SenalesTerminacion.h"
#include "sesion/SesionesAbiertas.h"

#include "comun/CierreRed.h"

#include <QApplication>
#include <QShortcut>
#include <QUrl>
#include <QUuid>

namespace {

// How long the requests still running when the application ends are given to finish.
constexpr std::chrono::milliseconds esperaRed {1000};

// Leaves the event loop with `estado` once the network work still running has ended: what every
// script had to keep is kept by then, and a request cut off as the application object goes would
// leave its part on the network session's thread behind.
QCoro::Task<> salir(int estado)
{
    co_await CierreRed::terminarPendientes(esperaRed);
    QCoreApplication::exit(estado);
}

} // namespace

TavorlineDravelinApp::TavorlineDravelinApp(InstanciaUnica &instancia, QObject *parent)
    : QObject(parent)
    , m_delegado(new Delegado(SesionesAbiertas::shared(), this))
    , m_ventanasWeb(new GrupoVentanasWeb(this))
{
    // Closing the last window is no reason to end: quitting asks the open scripts first.
    QApplication::setQuitOnLastWindowClosed(false);
    TitulosEnteros::instalar();
    // The library follows local scripts that move from the start, not from its first view.
    Biblioteca::shared();
    m_delegado->alPorTerminarDeLanzar(instancia);

    const BarraComandos::Aplicacion comandos {[this](const QString &id) { abrirVentana(id); },
                                              [this] { abrirAjustes(); },
                                              [this] {
                                                  m_delegado->salir();
                                              }};
    // Each web window has a bar of its own for the host it shows.
    m_ventanasWeb->setEquipar([comandos](QMainWindow &ventana, AnfitrionWeb *navegador) {
        auto *barra = new BarraComandos(ventana, comandos);
        barra->setNavegador(navegador);
    });

    m_principal = new VentanaPrincipal;
    m_principal->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *barra = new BarraComandos(*m_principal, comandos);
    // The bar follows what the window shows: a native editor's menus, or the web editor's.
    const auto seguir = [this, barra] {
        barra->setControl(m_principal->controlEditor());
        barra->setNavegador(m_principal->navegador());
    };
    connect(m_principal, &VentanaPrincipal::editorCambiado, barra, seguir);
    seguir();
    connect(m_principal, &VentanaPrincipal::cierrePedido, m_delegado, &Delegado::salir);
    connect(m_delegado, &Delegado::activacionPedida, this, &TavorlineDravelinApp::traerPrincipal);
    connect(m_delegado, &Delegado::archivoPedido, this, [this](const QString &ruta) {
        Comandos::abrirRuta(ruta, [this](const QString &id) { abrirVentana(id); });
    });
    // Queued: the answer may come from inside a menu's or a window's own event handling. The
    // loop is ended with `exit`, not `quit`: `quit` first asks every window to close, and the
    // main window answers a close by asking the open scripts all over again.
    connect(
        m_delegado, &Delegado::salidaAceptada, qApp, [] { salir(0); }, Qt::QueuedConnection);
    connect(
        m_delegado, &Delegado::terminada, qApp, [](int estado) { salir(estado); },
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
    // While the loop runs, the desktop's signals to end (a logout's SIGTERM) end the application
    // as quitting does, without the questions nobody is there to answer.
    SenalesTerminacion senales;
    connect(&senales, &SenalesTerminacion::terminacionPedida, m_delegado, &Delegado::terminar);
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
        // A window of its own, it closes on Escape as a dialog does.
        connect(new QShortcut(QKeySequence::Cancel, m_ajustes), &QShortcut::activated, m_ajustes,
                &QWidget::close);
        connect(m_ajustes, &AjustesGenerales::reinicioPedido, m_delegado, &Delegado::reiniciar);
    }
    // Each opening puts the window over the window it was asked from; one already open stays
    // where the user has it.
    if (!m_ajustes->isVisible()) {
        QWidget *desde = QApplication::activeWindow();
        Colocacion::sobre(*m_ajustes, desde ? desde : m_principal.data());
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
