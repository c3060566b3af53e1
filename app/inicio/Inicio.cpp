#include "Inicio.h"

#include "almacen/AvisoSinCuenta.h"
#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "almacen/Sincronizacion.h"
#include "inicio/AjustesInicio.h"
#include "inicio/BarraInicio.h"
#include "inicio/BienvenidaApp.h"
#include "inicio/ListasInicio.h"
#include "inicio/PieSincronizacion.h"
#include "plataforma/Escritorio.h"
#include "plataforma/TeclasRetenidas.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorAPI.h"
#include "servicio/Llavero.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

std::chrono::milliseconds Inicio::s_intervaloRecarga = std::chrono::seconds(60);

namespace {

QPointer<Inicio> s_mostrado;

} // namespace

Inicio::Inicio(QWidget *parent)
    : QWidget(parent)
    , m_orden(AjustesInicio::orden())
    , m_seccion(AjustesInicio::seccion())
    , m_tavorlineAbierto(AjustesInicio::tavorlineAbierto())
    , m_macAbierto(AjustesInicio::macAbierto())
    , m_carpetaMac(AjustesInicio::carpetaMac())
    , m_comoLista(AjustesInicio::comoLista())
    , m_bienvenidaVista(AjustesInicio::bienvenidaVista())
{
    setObjectName(u"inicio"_s);
    setMinimumSize(900, 600);

    m_division = new QSplitter(Qt::Horizontal, this);
    m_division->setObjectName(u"division"_s);
    m_division->setChildrenCollapsible(false);
    auto *lateral = new QWidget;
    lateral->setObjectName(u"lateral"_s);
    lateral->setMinimumWidth(190);
    lateral->setMaximumWidth(300);
    auto *columnaLateral = new QVBoxLayout(lateral);
    columnaLateral->setContentsMargins(0, 0, 0, 0);
    m_barra = new BarraInicio;
    columnaLateral->addWidget(m_barra, 1);
    columnaLateral->addWidget(new PieSincronizacion(Sincronizacion::shared(), Cuenta::shared()));
    m_division->addWidget(lateral);

    m_detalle = new QScrollArea;
    m_detalle->setObjectName(u"detalle"_s);
    m_detalle->setWidgetResizable(true);
    m_detalle->setFrameShape(QFrame::NoFrame);
    m_detalle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *lienzo = new QWidget;
    auto *centrado = new QHBoxLayout(lienzo);
    centrado->setContentsMargins(0, 0, 0, 0);
    centrado->addStretch(0);
    m_columna = new QWidget;
    centrado->addWidget(m_columna, 1);
    centrado->addStretch(0);
    m_detalle->setWidget(lienzo);
    m_division->addWidget(m_detalle);
    m_division->setStretchFactor(1, 1);
    m_division->setSizes({220, 960});

    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(m_division);

    crearHerramientas();

    connect(m_barra, &BarraInicio::destinoElegido, this, &Inicio::setDestino);
    connect(m_barra, &BarraInicio::menuPedido, this,
            [this](const QString &carpeta, const QPoint &donde) {
                menuCarpeta(carpeta)->popup(donde);
            });
    m_barra->setSoltar(
        [](const QStringList &textos, const QString &) { return !admitidos(textos).isEmpty(); },
        [this](const QStringList &textos, const QString &carpeta) {
            return soltar(textos, carpeta);
        });
    connect(m_barra, &BarraInicio::grupoAlternado, this,
            [this](const QString &grupo, bool abierto) {
                if (grupo == u"tavorline") {
                    m_tavorlineAbierto = abierto;
                    AjustesInicio::ponerTavorlineAbierto(abierto);
                } else {
                    m_macAbierto = abierto;
                    AjustesInicio::ponerMacAbierto(abierto);
                }
            });

    m_redibujo.setSingleShot(true);
    m_redibujo.setInterval(0);
    connect(&m_redibujo, &QTimer::timeout, this, &Inicio::redibujar);
    m_recarga.setSingleShot(true);
    connect(&m_recarga, &QTimer::timeout, this, [this] { recargarEnBucle(); });

    Biblioteca &biblioteca = Biblioteca::shared();
    for (auto senal : {&Biblioteca::proyectosCambiados, &Biblioteca::guionesCambiados,
                       &Biblioteca::postersLocalesCambiados, &Biblioteca::localesCambiados,
                       &Biblioteca::carpetasMacCambiadas, &Biblioteca::cargadoCambiado,
                       &Biblioteca::papeleraWebCambiada, &Biblioteca::papeleraMacCambiada,
                       &Biblioteca::recientesCambiados, &Biblioteca::fijadosCambiados,
                       &Biblioteca::usuarioCambiado, &Biblioteca::palabrasHoyCambiadas})
        connect(&biblioteca, senal, this, &Inicio::programarRedibujo);
    // A reload that changes nothing leaves the views alone, so a rename field or a hover in
    // progress survives the minute's reload; the load indicator only matters before the first.
    connect(&biblioteca, &Biblioteca::cargandoCambiado, this, [this] {
        if (!Biblioteca::shared().cargado())
            programarRedibujo();
    });
    connect(&biblioteca, &Biblioteca::carpetasMacCambiadas, this, &Inicio::comprobarCarpeta);
    connect(&biblioteca, &Biblioteca::errorNuevo, this, &Inicio::avisar);

    Cuenta &cuenta = Cuenta::shared();
    connect(&cuenta, &Cuenta::tokenCambiado, this, [this] {
        actualizarBienvenida();
        programarRedibujo();
    });
    connect(&cuenta, &Cuenta::versionCambiada, this, [] { Biblioteca::shared().cargar(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState estado) {
        if (estado == Qt::ApplicationActive)
            Biblioteca::shared().cargar();
    });

    // Nobody signed in has nothing in the service's sections: with scripts on this computer the
    // home opens on them instead (the stored choice stays for when the user signs in).
    if (!cuenta.conSesion() && esNube(m_seccion) && !GuardadoLocal::listar().isEmpty())
        m_seccion = SeccionInicio::macGuiones;

    redibujar();
    actualizarBienvenida();
    // A failure reported before the home was made is still the user's to read.
    if (const auto error = biblioteca.error())
        QTimer::singleShot(0, this, [this, texto = *error] { avisar(texto); });
}

Inicio::~Inicio()
{
    // The toolbar items belong to the home; the toolbar is the main window's.
    qDeleteAll(m_herramientas);
}

Inicio *Inicio::mostrado()
{
    return s_mostrado;
}

bool Inicio::esNube(SeccionInicio seccion)
{
    return seccion == SeccionInicio::webMios || seccion == SeccionInicio::webCompartidos
        || seccion == SeccionInicio::webPapelera;
}

bool Inicio::esGeneral(SeccionInicio seccion)
{
    return seccion == SeccionInicio::todos || seccion == SeccionInicio::recientes
        || seccion == SeccionInicio::fijados;
}

bool Inicio::nuevoEnLaNube(SeccionInicio seccion)
{
    // Nobody signed in: the script is made on this computer, whatever the section.
    if (!Cuenta::shared().conSesion())
        return false;
    return esNube(seccion) || (esGeneral(seccion) && !GuardadoLocal::activo());
}

bool Inicio::cubierta() const
{
    return !m_bienvenidaVista && !Cuenta::shared().token();
}

DestinoBarra Inicio::destino() const
{
    if (m_seccion == SeccionInicio::macGuiones && !m_carpetaMac.isEmpty())
        return DestinoBarra::deCarpeta(m_carpetaMac);
    return DestinoBarra::deSeccion(m_seccion);
}

void Inicio::setDestino(const DestinoBarra &destino)
{
    if (destino == this->destino())
        return;
    if (destino.tipo == DestinoBarra::Tipo::seccion) {
        setSeccion(destino.seccion);
        setCarpetaMac({});
    } else {
        setSeccion(SeccionInicio::macGuiones);
        setCarpetaMac(destino.carpeta);
    }
    programarRedibujo();
}

void Inicio::setSeccion(SeccionInicio seccion)
{
    m_seccion = seccion;
    AjustesInicio::ponerSeccion(seccion);
}

void Inicio::setCarpetaMac(const QString &carpeta)
{
    m_carpetaMac = carpeta;
    AjustesInicio::ponerCarpetaMac(carpeta);
}

QList<GuionResumen> Inicio::deLaSeccion(SeccionInicio seccion, bool filtrar) const
{
    return ListasInicio::deLaSeccion(Biblioteca::shared(), seccion,
                                     filtrar ? m_busqueda : QString(), m_orden, m_carpetaMac);
}

QHash<QString, Proyecto> Inicio::proyectoDe() const
{
    return ListasInicio::proyectoDe(Biblioteca::shared().proyectos());
}

void Inicio::programarRedibujo()
{
    m_redibujo.start();
}

void Inicio::redibujar()
{
    m_redibujo.stop();
    redibujarBarra();
    redibujarDetalle();
    actualizarHerramientas();
}

void Inicio::redibujarBarra()
{
    const Biblioteca &biblioteca = Biblioteca::shared();
    BarraInicio::Estado estado;
    for (SeccionInicio seccion : {SeccionInicio::todos, SeccionInicio::fijados,
                                  SeccionInicio::webMios, SeccionInicio::webCompartidos})
        estado.cuentas.insert(seccion, deLaSeccion(seccion, false).size());
    estado.cuentas.insert(SeccionInicio::webPapelera, biblioteca.papeleraWeb().size());
    estado.cuentas.insert(SeccionInicio::macGuiones, biblioteca.locales().size());
    estado.cuentas.insert(SeccionInicio::macPapelera, biblioteca.papeleraMac().size());
    estado.carpetas = biblioteca.carpetasMac();
    estado.destino = destino();
    estado.tavorlineAbierto = m_tavorlineAbierto;
    estado.macAbierto = m_macAbierto;
    m_barra->mostrar(estado);
}

void Inicio::actualizarBienvenida()
{
    const bool cubrir = cubierta();
    if (cubrir && !m_bienvenidaApp) {
        m_bienvenidaApp = new BienvenidaApp(
            Cuenta::shared(), [this] { continuarSinCuenta(); }, this);
        m_bienvenidaApp->setGeometry(rect());
        m_bienvenidaApp->show();
        m_bienvenidaApp->raise();
        m_bienvenidaApp->setFocus();
    } else if (!cubrir && m_bienvenidaApp) {
        // Signing in takes the welcome away at once; going on without an account fades it.
        if (m_bienvenidaVista)
            m_bienvenidaApp->desvanecer();
        else
            delete m_bienvenidaApp;
    }
    if (cubrir != m_cubierta) {
        m_cubierta = cubrir;
        Q_EMIT cubiertaCambiada();
    }
}

void Inicio::continuarSinCuenta()
{
    m_bienvenidaVista = true;
    AjustesInicio::ponerBienvenidaVista(true);
    actualizarBienvenida();
}

void Inicio::comprobarCarpeta()
{
    if (m_carpetaMac.isEmpty() || m_cambiosDeCarpeta > 0)
        return;
    if (QFileInfo::exists(QDir(GuardadoLocal::carpeta()).filePath(m_carpetaMac)))
        return;
    setCarpetaMac({});
    programarRedibujo();
}

void Inicio::avisar(const QString &texto)
{
    Escritorio::Aviso alerta;
    alerta.titulo = u"Tavorline"_s;
    alerta.texto = texto;
    alerta.objeto = u"alertaInicio"_s;
    alerta.botones = {{tr("Aceptar"), Escritorio::Aviso::Papel::aceptar}};
    alerta.padre = this;
    alerta.modalidad = Qt::WindowModal;
    Escritorio::actual().abrirAviso(alerta, [yo = QPointer<Inicio>(this)](int) {
        if (yo)
            Biblioteca::shared().setError(std::nullopt);
    });
}

void Inicio::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    s_mostrado = this;
    alMostrarse();
    m_recarga.start(s_intervaloRecarga);
}

void Inicio::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    if (s_mostrado == this)
        s_mostrado = nullptr;
    m_recarga.stop();
}

void Inicio::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_bienvenidaApp)
        m_bienvenidaApp->setGeometry(rect());
}

QCoro::Task<> Inicio::alMostrarse()
{
    Biblioteca &biblioteca = Biblioteca::shared();
    co_await biblioteca.cargar();
    biblioteca.limpiarFotos();
    Sincronizacion &motor = Sincronizacion::shared();
    motor.arrancar();
    co_await motor.sincronizar(false);
}

QCoro::Task<> Inicio::recargarEnBucle()
{
    QPointer<Inicio> yo(this);
    co_await Biblioteca::shared().cargar();
    if (yo && yo->isVisible())
        yo->m_recarga.start(s_intervaloRecarga);
}

QCoro::Task<> Inicio::nuevoGuion()
{
    // Where the script goes is read now: the home may be gone before it is made (a file that was
    // opening as the script was asked for takes its place first), and nothing of it is touched
    // after the first wait.
    const bool enLaNube = nuevoEnLaNube(m_seccion);
    const QString carpeta = m_seccion == SeccionInicio::macGuiones ? m_carpetaMac : QString();
    // What the user types from now on is for the new script, not for the home or for what takes
    // its place meanwhile: it goes to the window once the script has taken the home's place.
    const QPointer<QWidget> ventana = window();
    TeclasRetenidas teclas(*ventana);
    // A script still on its way opens first, with what was meant for it, and is then left as
    // any other.
    Navegacion &navegacion = Navegacion::shared();
    co_await navegacion.trasLasAperturas();
    // The script shown meanwhile may refuse to go, once it has said why: it stays, and what was
    // typed for the new script goes to it, in order.
    if (!navegacion.dejarGuion()) {
        if (ventana)
            teclas.entregar(*ventana);
        co_return;
    }
    Biblioteca &biblioteca = Biblioteca::shared();
    if (enLaNube) {
        Cuenta &cuenta = Cuenta::shared();
        QString codigo;
        try {
            const ClienteAPI cliente = cuenta.cliente();
            codigo = co_await cliente.nuevoGuion();
        } catch (const ErrorAPI &fallo) {
            // No script came: the keys go where the window is, ahead of what tells why.
            if (ventana)
                teclas.entregar(*ventana);
            if (fallo.caso() == ErrorAPI::Caso::noAutenticado) {
                Llavero::borrar(cuenta.servidor());
                cuenta.setToken(std::nullopt);
            } else {
                biblioteca.setError(Biblioteca::descripcion(fallo));
            }
            co_return;
        } catch (const std::exception &fallo) {
            if (ventana)
                teclas.entregar(*ventana);
            biblioteca.setError(Biblioteca::descripcion(fallo));
            co_return;
        }
        navegacion.setGuion(codigo);
        if (ventana)
            teclas.entregar(*ventana);
    } else {
        try {
            navegacion.setGuion(GuardadoLocal::nuevo(carpeta));
            if (ventana)
                teclas.entregar(*ventana);
            AvisoSinCuenta::avisar();
        } catch (const std::exception &fallo) {
            if (ventana)
                teclas.entregar(*ventana);
            biblioteca.setError(Biblioteca::descripcion(fallo));
        }
    }
    co_await biblioteca.cargar();
}
