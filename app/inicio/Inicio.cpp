#include "Inicio.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/PieSincronizacion.h"
#include "almacen/Sincronizacion.h"
#include "aplicacion/Navegacion.h"
#include "inicio/AjustesInicio.h"
#include "inicio/BarraInicio.h"
#include "inicio/Biblioteca.h"
#include "inicio/BienvenidaApp.h"
#include "inicio/BloqueBienvenida.h"
#include "inicio/CabeceraSeccion.h"
#include "inicio/Cuadricula.h"
#include "inicio/LetraInicio.h"
#include "inicio/ListaGuiones.h"
#include "inicio/ListasInicio.h"
#include "inicio/Plural.h"
#include "inicio/SinSesion.h"
#include "inicio/Vacio.h"
#include "plataforma/Iconos.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorAPI.h"
#include "servicio/Llavero.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

using namespace Qt::StringLiterals;

std::chrono::milliseconds Inicio::s_intervaloRecarga = std::chrono::seconds(60);
std::function<QDateTime()> Inicio::s_reloj = [] {
    return QDateTime::currentDateTime();
};

namespace {

QPointer<Inicio> s_mostrado;

bool esNube(SeccionInicio seccion)
{
    return seccion == SeccionInicio::webMios || seccion == SeccionInicio::webCompartidos
        || seccion == SeccionInicio::webPapelera;
}

bool esGeneral(SeccionInicio seccion)
{
    return seccion == SeccionInicio::todos || seccion == SeccionInicio::recientes
        || seccion == SeccionInicio::fijados;
}

// New scripts of the general sections go where the local-storage setting says.
bool nuevoEnLaNube(SeccionInicio seccion)
{
    return esNube(seccion) || (esGeneral(seccion) && !GuardadoLocal::activo());
}

QString subtitulo(SeccionInicio seccion)
{
    switch (seccion.caso()) {
    case SeccionInicio::todos:
        return Inicio::tr("Tus guiones de Tavorline y de este equipo.");
    case SeccionInicio::recientes:
        return Inicio::tr("Los últimos que abriste, de Tavorline y de este equipo.");
    case SeccionInicio::fijados:
        return Inicio::tr("Los que marcaste con la estrella.");
    case SeccionInicio::webMios:
        return Inicio::tr("Tus guiones en Tavorline. Abre uno para escribir.");
    case SeccionInicio::webCompartidos:
        return Inicio::tr("Los guiones que otras personas compartieron contigo.");
    case SeccionInicio::macGuiones:
        return Inicio::tr("Los que todavía no subes a Tavorline: archivos .guion en la carpeta "
                          "de este equipo.");
    case SeccionInicio::webPapelera:
    case SeccionInicio::macPapelera:
        return Inicio::tr("Se borran para siempre a los 30 días. Puedes restaurarlos antes.");
    }
    return {};
}

QWidget *vacioDe(SeccionInicio seccion)
{
    switch (seccion.caso()) {
    case SeccionInicio::recientes:
        return new Vacio(Inicio::tr("Aquí aparecerán los últimos guiones que abras"),
                         Inicio::tr("Abre un guion y lo tendrás a la mano."), u"clock"_s);
    case SeccionInicio::fijados:
        return new Vacio(Inicio::tr("Aquí aparecerán los guiones que fijes"),
                         Inicio::tr("Marca un guion con la estrella para tenerlo siempre arriba."),
                         u"star"_s);
    case SeccionInicio::webCompartidos:
        return new Vacio(Inicio::tr("Aquí aparecerán los guiones que te compartan"),
                         Inicio::tr("Cuando alguien te invite a su guion en Tavorline, lo verás "
                                    "en esta sección."),
                         u"person.2"_s);
    default:
        return new Vacio(Inicio::tr("Empieza tu primer guion"),
                         Inicio::tr("Crea uno con «Nuevo guion» o abre un archivo desde "
                                    "Archivo › Abrir."),
                         u"movieclapper"_s);
    }
}

QToolButton *botonDeMarca(const QString &texto, const QString &simbolo, const QColor &fondo,
                          const QColor &letra)
{
    auto *boton = new QToolButton;
    boton->setText(texto);
    boton->setIcon(Iconos::icono(simbolo, letra));
    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
class AltoDeCuadricula : public QObject
{
public:
    explicit AltoDeCuadricula(Cuadricula *cuadricula)
        : QObject(cuadricula)
        , m_cuadricula(cuadricula)
    {
        cuadricula->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        cuadricula->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::Resize)
            QTimer::singleShot(0, m_cuadricula, [c = m_cuadricula] {
                if (c->cantidad() == 0)
                    return;
                const int alto = int(std::ceil(c->celda(int(c->cantidad()) - 1).bottom())) + 4;
                if (c->height() != alto)
                    c->setFixedHeight(alto);
            });
        return false;
    }

private:
    Cuadricula *m_cuadricula;
};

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

void Inicio::crearHerramientas()
{
    auto agregar = [this](QWidget *widget) {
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
        accion->setData(orden.crudo());
        ordenes->addAction(accion);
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

void Inicio::colocarEnBarra(QToolBar *barra)
{
    for (QAction *accion : std::as_const(m_herramientas))
        barra->addAction(accion);
    actualizarHerramientas();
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

QWidget *Inicio::cabeceraDeSeccion() const
{
    auto *cabecera = new QWidget;
    cabecera->setObjectName(u"cabeceraSeccion"_s);
    auto *lineas = new QVBoxLayout(cabecera);
    lineas->setContentsMargins(0, 0, 0, 26);
    lineas->setSpacing(6);
    auto *primera = new QHBoxLayout;
    primera->setSpacing(10);
    const bool conCarpeta = m_seccion == SeccionInicio::macGuiones && !m_carpetaMac.isEmpty();
    auto *titulo = new QLabel(conCarpeta ? m_carpetaMac.section(u'/', -1) : m_seccion.titulo());
    titulo->setObjectName(u"titulo"_s);
    titulo->setFont(letraInicio(32, QFont::DemiBold, true));
    primera->addWidget(titulo, 0, Qt::AlignBottom);
    QString simbolo;
    if (esNube(m_seccion))
        simbolo = u"cloud"_s;
    else if (m_seccion == SeccionInicio::macGuiones || m_seccion == SeccionInicio::macPapelera)
        simbolo = u"laptopcomputer"_s;
    if (!simbolo.isEmpty()) {
        auto *icono = new QLabel;
        icono->setObjectName(u"simbolo"_s);
        icono->setProperty("simbolo", simbolo);
        icono->setPixmap(
            Iconos::icono(simbolo, palette().color(QPalette::PlaceholderText)).pixmap(20, 20));
        primera->addWidget(icono, 0, Qt::AlignBottom);
    }
    primera->addStretch();
    if (!m_seccion.esPapelera()) {
        auto *cuenta = new QLabel(Plural::guiones(deLaSeccion(m_seccion, true).size()));
        cuenta->setObjectName(u"cuenta"_s);
        cuenta->setFont(letraInicio(12.5));
        cuenta->setForegroundRole(QPalette::PlaceholderText);
        primera->addWidget(cuenta, 0, Qt::AlignBottom);
    }
    lineas->addLayout(primera);
    auto *segunda = new QLabel(subtitulo(m_seccion));
    segunda->setObjectName(u"subtitulo"_s);
    segunda->setFont(letraInicio(13.5));
    segunda->setForegroundRole(QPalette::PlaceholderText);
    segunda->setWordWrap(true);
    lineas->addWidget(segunda);
    return cabecera;
}

void Inicio::redibujarDetalle()
{
    auto *columna = new QWidget;
    columna->setObjectName(u"columna"_s);
    columna->setMaximumWidth(1240);
    auto *pila = new QVBoxLayout(columna);
    pila->setContentsMargins(40, 30, 40, 40);
    pila->setSpacing(0);

    const bool conSaludo = m_seccion == SeccionInicio::todos && m_busqueda.isEmpty();
    if (conSaludo) {
        pila->addWidget(
            new BloqueBienvenida(Biblioteca::shared(), proyectoDe(), s_reloj(), m_detalle));
        pila->addWidget(
            new CabeceraSeccion(tr("Todos tus guiones"),
                                Plural::guiones(deLaSeccion(SeccionInicio::todos, false).size())));
    } else {
        pila->addWidget(cabeceraDeSeccion());
    }
    auto iniciar = [] {
        Cuenta::shared().iniciarEnNavegador();
    };
    const bool conSesion = Cuenta::shared().token().has_value();
    if (conSaludo && !conSesion) {
        pila->addWidget(new SinSesion(iniciar));
        pila->addSpacing(24);
    }
    if (esNube(m_seccion) && !conSesion)
        pila->addWidget(new SinSesion(iniciar));
    else
        cuerpo(pila);
    pila->addStretch();

    auto *centrado = qobject_cast<QHBoxLayout *>(m_detalle->widget()->layout());
    centrado->replaceWidget(m_columna, columna);
    delete m_columna;
    m_columna = columna;
}

QWidget *Inicio::cuerpo(QVBoxLayout *pila)
{
    const Biblioteca &biblioteca = Biblioteca::shared();
    if (m_seccion.esPapelera()) {
        // A plain list of what the trash holds; restoring and emptying come with its own view.
        const bool web = m_seccion == SeccionInicio::webPapelera;
        const QList<ElementoPapelera> elementos
            = web ? biblioteca.papeleraWeb() : biblioteca.papeleraMac();
        if (elementos.isEmpty()) {
            auto *vacio = new Vacio(tr("La papelera está vacía"));
            pila->addWidget(vacio);
            return vacio;
        }
        auto *lista = new QListWidget;
        lista->setObjectName(u"papelera"_s);
        for (const ElementoPapelera &elemento : elementos)
            lista->addItem(elemento.titulo.isEmpty() ? tr("Sin título") : elemento.titulo);
        lista->setMinimumHeight(300);
        pila->addWidget(lista);
        return lista;
    }
    if (!biblioteca.cargado() && biblioteca.cargando()) {
        auto *espera = new QWidget;
        espera->setObjectName(u"cargando"_s);
        auto *margen = new QVBoxLayout(espera);
        margen->setContentsMargins(60, 60, 60, 60);
        auto *barra = new QProgressBar;
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        margen->addWidget(barra);
        pila->addWidget(espera);
        return espera;
    }
    const QList<GuionResumen> guiones = deLaSeccion(m_seccion, true);
    if (guiones.isEmpty()) {
        QWidget *vacio = m_busqueda.isEmpty()
            ? vacioDe(m_seccion)
            : new Vacio(tr("Ningún guion coincide con la búsqueda."), std::nullopt,
                        u"magnifyingglass"_s);
        pila->addWidget(vacio);
        return vacio;
    }
    if (m_comoLista) {
        auto *lista = new ListaGuiones;
        lista->setGuiones(guiones, proyectoDe());
        pila->addWidget(lista);
        return lista;
    }
    auto *cuadricula = new Cuadricula;
    cuadricula->setGuiones(guiones, proyectoDe(), esGeneral(m_seccion));
    new AltoDeCuadricula(cuadricula);
    pila->addWidget(cuadricula);
    return cuadricula;
}

void Inicio::actualizarHerramientas()
{
    if (!m_accionVista)
        return;
    const bool papelera = m_seccion.esPapelera();
    m_accionVista->setVisible(!papelera);
    m_accionOrden->setVisible(!papelera && m_seccion != SeccionInicio::recientes);
    m_accionNuevo->setVisible(m_seccion != SeccionInicio::webCompartidos);
    m_accionIniciar->setVisible(!Cuenta::shared().token());
    m_cuadricula->setChecked(!m_comoLista);
    m_lista->setChecked(m_comoLista);
    m_botonOrden->setText(tr("Ordenar: %1").arg(m_orden.etiqueta()));
    for (QAction *accion : m_botonOrden->menu()->actions())
        if (accion->isCheckable())
            accion->setChecked(accion->data().toString() == m_orden.crudo());
    m_botonNuevo->setToolTip(nuevoEnLaNube(m_seccion) ? tr("Nuevo guion en Tavorline (Ctrl+N)")
                                                      : tr("Nuevo guion en este equipo (Ctrl+N)"));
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
    if (m_carpetaMac.isEmpty())
        return;
    if (QFileInfo::exists(QDir(GuardadoLocal::carpeta()).filePath(m_carpetaMac)))
        return;
    setCarpetaMac({});
    programarRedibujo();
}

void Inicio::avisar(const QString &texto)
{
    auto *alerta
        = new QMessageBox(QMessageBox::NoIcon, u"Tavorline"_s, texto, QMessageBox::NoButton, this);
    alerta->setObjectName(u"alertaInicio"_s);
    alerta->addButton(tr("Aceptar"), QMessageBox::AcceptRole);
    alerta->setAttribute(Qt::WA_DeleteOnClose);
    connect(alerta, &QMessageBox::finished, this,
            [] { Biblioteca::shared().setError(std::nullopt); });
    alerta->open();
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
    // Opening the new script replaces the home: nothing of it is touched after that.
    Biblioteca &biblioteca = Biblioteca::shared();
    if (nuevoEnLaNube(m_seccion)) {
        Cuenta &cuenta = Cuenta::shared();
        if (!cuenta.token()) {
            cuenta.iniciarEnNavegador();
            co_return;
        }
        QString codigo;
        try {
            const ClienteAPI cliente(cuenta.servidor(), cuenta.token());
            codigo = co_await cliente.nuevoGuion();
        } catch (const ErrorAPI &fallo) {
            if (fallo.caso() == ErrorAPI::Caso::noAutenticado) {
                Llavero::borrar(cuenta.servidor());
                cuenta.setToken(std::nullopt);
            } else {
                biblioteca.setError(Biblioteca::descripcion(fallo));
            }
            co_return;
        } catch (const std::exception &fallo) {
            biblioteca.setError(Biblioteca::descripcion(fallo));
            co_return;
        }
        Navegacion::shared().setGuion(codigo);
        co_await biblioteca.cargar();
        co_return;
    }
    const QString carpeta = m_seccion == SeccionInicio::macGuiones ? m_carpetaMac : QString();
    try {
        Navegacion::shared().setGuion(GuardadoLocal::nuevo(carpeta));
    } catch (const std::exception &fallo) {
        biblioteca.setError(Biblioteca::descripcion(fallo));
    }
    co_await biblioteca.cargar();
}
