#include "VistaPersonajes.h"

#include "FichaPersonaje.h"
#include "ListaPersonajes.h"
#include "VistaCompararPresencia.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "inicio/Plural.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/BibliotecaEstructuras.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/VentanaEditor.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace {
Q_LOGGING_CATEGORY(registro, "dravelin.personajes")
}

using namespace Qt::StringLiterals;

namespace {

QFrame *divisor(QFrame::Shape forma, QWidget *padre)
{
    auto *linea = new QFrame(padre);
    linea->setFrameShape(forma);
    linea->setFrameShadow(QFrame::Sunken);
    return linea;
}

QJsonArray arreglo(const QList<QJsonObject> &registros)
{
    QJsonArray lista;
    for (const QJsonObject &registro : registros)
        lista.append(registro);
    return lista;
}

} // namespace

VistaPersonajes::VistaPersonajes(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(sesion)
    , m_control(control)
{
    setObjectName(QStringLiteral("personajes"));
    setWindowModality(Qt::WindowModal);
    resize(960, 600);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    // The header row.
    auto *encabezado = new QHBoxLayout;
    encabezado->setContentsMargins(14, 14, 14, 14);
    encabezado->setSpacing(10);
    m_volver
        = new QPushButton(Iconos::icono(QStringLiteral("chevron.left")), tr("Personajes"), this);
    m_volver->setObjectName(QStringLiteral("volver"));
    m_volver->setFlat(true);
    connect(m_volver, &QPushButton::clicked, this, [this] {
        m_e.vista = EstadoPersonajes::Vista::ficha;
        Q_EMIT m_e.cambiado();
    });
    encabezado->addWidget(m_volver);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    QFont titular = m_titulo->font();
    titular.setWeight(QFont::DemiBold);
    m_titulo->setFont(titular);
    m_resumen = new QLabel(this);
    m_resumen->setObjectName(QStringLiteral("resumen"));
    m_resumen->setForegroundRole(QPalette::PlaceholderText);
    textos->addWidget(m_titulo);
    textos->addWidget(m_resumen);
    encabezado->addLayout(textos);
    encabezado->addStretch(1);
    m_comparar = new QPushButton(tr("Comparar presencia"), this);
    m_comparar->setObjectName(QStringLiteral("compararPresencia"));
    connect(m_comparar, &QPushButton::clicked, this, &VistaPersonajes::abrirComparar);
    m_exportar = new QPushButton(tr("Exportar PDF"), this);
    m_exportar->setObjectName(QStringLiteral("exportarPdf"));
    connect(m_exportar, &QPushButton::clicked, this,
            [this] { alternar(EstadoPersonajes::Panel::pdf); });
    m_personalizar = new QPushButton(tr("Personalizar campos"), this);
    m_personalizar->setObjectName(QStringLiteral("personalizarCampos"));
    connect(m_personalizar, &QPushButton::clicked, this,
            [this] { alternar(EstadoPersonajes::Panel::campos); });
    // Esc reaches `escape` through the window alone, so the button carries no shortcut.
    auto *cerrarBoton = new QPushButton(tr("Cerrar"), this);
    cerrarBoton->setObjectName(QStringLiteral("cerrar"));
    cerrarBoton->setAutoDefault(false);
    connect(cerrarBoton, &QPushButton::clicked, this, &VistaPersonajes::cerrar);
    for (QPushButton *boton : {m_comparar, m_exportar, m_personalizar, cerrarBoton}) {
        boton->setAutoDefault(false);
        encabezado->addWidget(boton);
    }
    columna->addLayout(encabezado);
    columna->addWidget(divisor(QFrame::HLine, this));

    // The body: the list, the sheet and the side panel, or the comparison.
    m_cuerpo = new QStackedWidget(this);
    columna->addWidget(m_cuerpo, 1);
    auto *ficha = new QWidget(m_cuerpo);
    auto *fila = new QHBoxLayout(ficha);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    m_lista = new ListaPersonajes(
        m_e, [this] { return m_sesion.catalogoDesglose(); }, ficha);
    m_lista->setFixedWidth(220);
    connect(m_lista, &ListaPersonajes::elegido, this, &VistaPersonajes::elegir);
    fila->addWidget(m_lista);
    fila->addWidget(divisor(QFrame::VLine, ficha));
    m_desplazable = new QScrollArea(ficha);
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fila->addWidget(m_desplazable, 1);
    m_panel = new QWidget(ficha);
    m_panel->setObjectName(QStringLiteral("panel"));
    auto *columnaPanel = new QHBoxLayout(m_panel);
    columnaPanel->setContentsMargins(0, 0, 0, 0);
    columnaPanel->setSpacing(0);
    columnaPanel->addWidget(divisor(QFrame::VLine, m_panel));
    m_panelCampos = new QScrollArea(m_panel);
    m_panelCampos->setObjectName(QStringLiteral("panelCampos"));
    m_panelCampos->setWidgetResizable(true);
    m_panelCampos->setFrameShape(QFrame::NoFrame);
    m_panelCampos->setFixedWidth(280);
    columnaPanel->addWidget(m_panelCampos);
    m_panelPdf = new QScrollArea(m_panel);
    m_panelPdf->setObjectName(QStringLiteral("panelPdf"));
    m_panelPdf->setWidgetResizable(true);
    m_panelPdf->setFrameShape(QFrame::NoFrame);
    m_panelPdf->setFixedWidth(280);
    columnaPanel->addWidget(m_panelPdf);
    fila->addWidget(m_panel);
    m_cuerpo->addWidget(ficha);
    QPointer<VistaPersonajes> yo(this);
    m_comparacion = new VistaCompararPresencia(
        m_e, m_sesion,
        [yo](const QString &id) {
            if (yo)
                yo->irAEscena(id);
        },
        [yo] {
            if (yo)
                yo->comparar();
        },
        m_cuerpo);
    m_comparacion->setObjectName(QStringLiteral("comparacion"));
    m_cuerpo->addWidget(m_comparacion);

    connect(&m_e, &EstadoPersonajes::cambiado, this, &VistaPersonajes::mostrar);
    // Only later changes refresh: the counters' values at opening trigger nothing.
    for (auto senal : {&SesionGuion::versionRemotaCambiada, &SesionGuion::versionRepartoCambiada,
                       &SesionGuion::versionConfiguracionCambiada})
        connect(&m_sesion, senal, this, [this] {
            if (m_mostrada)
                refrescar(m_e.sel);
        });
    connect(&m_sesion, &SesionGuion::soloLecturaCambiado, this, &VistaPersonajes::mostrar);
    // The sheet reads the catalogue and the structure library afresh.
    connect(&m_sesion, &SesionGuion::versionDesgloseCambiada, this, &VistaPersonajes::mostrar);
    connect(&m_sesion.estructuras(), &BibliotecaEstructuras::cargadaCambiada, this,
            &VistaPersonajes::mostrar);
    connect(&m_control, &VentanaEditor::hojasCambiadas, this, &VistaPersonajes::mostrar);
    mostrar();
}

void VistaPersonajes::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_mostrada)
        return;
    m_mostrada = true;
    refrescar();
    cargarEstructuras();
}

QCoro::Task<> VistaPersonajes::cargarEstructuras()
{
    // The library belongs to the session, so the window may close while it loads.
    BibliotecaEstructuras &biblioteca = m_sesion.estructuras();
    if (biblioteca.cargada())
        co_return;
    const Cuenta &cuenta = Cuenta::shared();
    co_await biblioteca.cargar(cuenta.cliente());
}

void VistaPersonajes::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        escape();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void VistaPersonajes::cerrar()
{
    QDialog::reject();
}

void VistaPersonajes::refrescar(const std::optional<QString> &elegir)
{
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    const std::optional<int> documento = m_sesion.documento();
    if (!nucleo || !documento)
        return;
    m_e.filas = m_control.filasIndice().value_or(QList<QJsonObject>());
    m_e.lista.clear();
    try {
        for (const QJsonObject &registro :
             nucleo->personajes(*documento, arreglo(m_e.filas), false))
            m_e.lista.append(Personaje::de(registro));
    } catch (const Error &) {
        m_e.lista.clear();
    }
    const QJsonValue guardada = m_sesion.datosConfiguracion().value(u"personajes");
    try {
        m_e.config = ConfigPersonajes::de(nucleo->configuracionPersonajes(
            guardada.isObject() ? std::optional(guardada.toObject()) : std::nullopt));
    } catch (const Error &) {
        m_e.config = ConfigPersonajes::de({});
    }
    const std::optional<QString> buscado = elegir ? elegir : m_e.sel;
    const bool sigue = buscado
        && std::any_of(m_e.lista.cbegin(), m_e.lista.cend(),
                       [&](const Personaje &p) { return p.nombre == *buscado; });
    if (sigue)
        m_e.sel = buscado;
    else if (!m_e.lista.isEmpty())
        m_e.sel = m_e.lista.first().nombre;
    else
        m_e.sel.reset();
    if (m_e.vista == EstadoPersonajes::Vista::comparar)
        comparar();
    Q_EMIT m_e.cambiado();
}

void VistaPersonajes::comparar()
{
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    const std::optional<int> documento = m_sesion.documento();
    if (!nucleo || !documento)
        return;
    try {
        m_e.comparacion = nucleo->compararPersonajes(*documento, arreglo(m_e.filas), m_e.elegidos,
                                                     m_e.modoJuntos, carril(), false);
    } catch (const Error &) {
        m_e.comparacion = {};
    }
    Q_EMIT m_e.cambiado();
}

std::optional<QJsonObject> VistaPersonajes::carril() const
{
    const QList<CarrilEstructura> carriles
        = m_sesion.estructuras().carriles(m_sesion.datosConfiguracion());
    if (carriles.isEmpty())
        return std::nullopt;
    return carriles.first().datos();
}

QList<MarcasCarril> VistaPersonajes::lineas() const
{
    return MarcasCarril::de(
        m_sesion.estructuras().carriles(m_sesion.datosConfiguracion()).mid(0, 2));
}

void VistaPersonajes::verEnElementos()
{
    const QPointer<VentanaEditor> control(&m_control);
    cerrar();
    QTimer::singleShot(0, [control] {
        if (control)
            control->acciones().abrir(QStringLiteral("elementos"));
    });
}

void VistaPersonajes::irAEscena(const QString &id)
{
    if (id.isEmpty())
        return;
    const QPointer<VistaGuion> vista = m_control.vista;
    cerrar();
    // The caret moves once the sheet has gone, so the text view takes the focus back.
    QTimer::singleShot(0, [vista, id] {
        if (vista)
            vista->ir(id);
    });
}

void VistaPersonajes::escribir(const QString &nombre, const QJsonObject &claves)
{
    m_sesion.editarReparto(
        {QJsonObject {{QStringLiteral("nombre"), nombre}, {QStringLiteral("claves"), claves}}});
}

QString VistaPersonajes::nuevoId()
{
    if (NucleoColaboracion *nucleo = SesionGuion::nucleo()) {
        try {
            return nucleo->idNuevo();
        } catch (const Error &fallo) {
            // A random id is as unique; only its form differs from the core's.
            qCInfo(registro) << "id de personaje sin el núcleo:" << fallo.descripcion();
        }
    }
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

void VistaPersonajes::cambiarConfig(const std::function<void(ConfigPersonajes &)> &cambio)
{
    if (m_sesion.soloLectura())
        return;
    ConfigPersonajes copia = m_e.config;
    cambio(copia);
    m_e.config = copia;
    Q_EMIT m_e.cambiado();
    m_configPorGuardar = copia.guardado();
    if (!m_guardandoConfig)
        escribirConfiguracion();
}

QCoro::Task<> VistaPersonajes::escribirConfiguracion()
{
    // One write at a time: two writes side by side could reach the service swapped and leave an
    // older setup stored. A change made meanwhile waits, and only the newest is sent after.
    QPointer<VistaPersonajes> yo(this);
    QPointer<SesionGuion> sesion(&m_sesion);
    QPointer<VentanaEditor> control(&m_control);
    m_guardandoConfig = true;
    while (yo && sesion && yo->m_configPorGuardar) {
        const QJsonObject registro = *yo->m_configPorGuardar;
        yo->m_configPorGuardar.reset();
        std::optional<QString> fallo;
        const QJsonObject cambios {{u"personajes"_s, registro}};
        try {
            co_await sesion->cambiarConfiguracion(cambios);
        } catch (const Error &error) {
            fallo = error.descripcion();
        }
        if (fallo && control)
            Escritorio::actual().alertar(*fallo);
    }
    if (yo)
        yo->m_guardandoConfig = false;
}

void VistaPersonajes::escape()
{
    if (m_e.panel) {
        m_e.panel.reset();
    } else if (m_e.momentoNuevo || m_e.relacionNueva) {
        m_e.momentoNuevo.reset();
        m_e.relacionNueva.reset();
    } else if (m_e.vista == EstadoPersonajes::Vista::comparar) {
        m_e.vista = EstadoPersonajes::Vista::ficha;
    } else {
        cerrar();
        return;
    }
    Q_EMIT m_e.cambiado();
}

void VistaPersonajes::abrirComparar()
{
    QStringList nombres;
    for (const Personaje &p : m_e.lista)
        nombres.append(p.nombre);
    QStringList elegidos;
    for (const QString &nombre : m_e.elegidos)
        if (nombres.contains(nombre))
            elegidos.append(nombre);
    if (elegidos.isEmpty())
        elegidos = nombres.mid(0, 5);
    m_e.elegidos = elegidos;
    m_e.panel.reset();
    m_e.vista = EstadoPersonajes::Vista::comparar;
    comparar();
    Q_EMIT m_e.cambiado();
}

void VistaPersonajes::alternar(EstadoPersonajes::Panel panel)
{
    if (m_e.panel == panel)
        m_e.panel.reset();
    else
        m_e.panel = panel;
    m_e.pdfError.clear();
    if (m_e.panel == EstadoPersonajes::Panel::pdf && m_e.marcados.isEmpty() && m_e.sel)
        m_e.marcados = {*m_e.sel};
    Q_EMIT m_e.cambiado();
}

void VistaPersonajes::elegir(const QString &nombre)
{
    m_e.sel = nombre;
    m_e.momentoNuevo.reset();
    m_e.relacionNueva.reset();
    m_e.vozTodas = false;
    m_e.iaError.clear();
    m_e.iaErrorArco.clear();
    Q_EMIT m_e.cambiado();
}

void VistaPersonajes::mostrar()
{
    // A write made while the sheet is being drawn (a field confirming as it leaves) draws it
    // once more afterwards rather than inside the drawing.
    if (m_mostrando) {
        m_otraVez = true;
        return;
    }
    m_mostrando = true;
    do {
        m_otraVez = false;
        dibujar();
    } while (m_otraVez);
    m_mostrando = false;
}

void VistaPersonajes::dibujar()
{
    const bool enComparacion = m_e.vista == EstadoPersonajes::Vista::comparar;
    m_volver->setVisible(enComparacion);
    m_titulo->setText(enComparacion ? tr("Comparar presencia") : tr("Personajes"));
    m_resumen->setText(QStringList {tr("%1 personajes").arg(m_e.lista.size()),
                                    Plural::escenas(m_e.filas.size()),
                                    tr("%1 min estimados").arg(m_control.hojas.value())}
                           .join(QStringLiteral(" · ")));
    m_comparar->setVisible(!enComparacion && m_e.lista.size() >= 2);
    m_exportar->setVisible(!enComparacion);
    m_personalizar->setVisible(!enComparacion && !m_sesion.soloLectura());
    m_cuerpo->setCurrentIndex(enComparacion ? 1 : 0);
    if (enComparacion)
        m_comparacion->mostrar(lineas());

    m_lista->mostrar();
    const auto elegido
        = std::find_if(m_e.lista.cbegin(), m_e.lista.cend(),
                       [this](const Personaje &p) { return m_e.sel && p.nombre == *m_e.sel; });
    m_usados.clear();
    // Taken before anything moves: moving a field hands the focus on to its neighbour.
    m_campoEnfocado = nullptr;
    for (const QPointer<CampoFicha> &campo : std::as_const(m_campos))
        if (campo && campo->isAncestorOf(QApplication::focusWidget()))
            m_campoEnfocado = campo;
    // A draft's text field is drawn anew with the draft: its caret is put back.
    QString borradorEnfocado;
    int posicionBorrador = 0;
    if (auto *linea = qobject_cast<QLineEdit *>(QApplication::focusWidget()); linea
        && m_desplazable->widget() && m_desplazable->widget()->isAncestorOf(linea)
        && linea->objectName().startsWith(u"textoBorrador")) {
        borradorEnfocado = linea->objectName();
        posicionBorrador = linea->cursorPosition();
    }
    QWidget *nueva = nullptr;
    if (elegido != m_e.lista.cend()) {
        // A copy: a write while the sheet is built may refresh the list under it.
        nueva = new FichaPersonaje(*this, Personaje(*elegido));
    } else {
        auto *vacia = new QLabel(tr("Todavía no hay personajes: aparecen en cuanto alguien habla "
                                    "en el guion o se agregan a Reparto."));
        vacia->setObjectName(QStringLiteral("fichaVacia"));
        vacia->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        vacia->setWordWrap(true);
        vacia->setContentsMargins(20, 20, 20, 20);
        vacia->setForegroundRole(QPalette::PlaceholderText);
        nueva = vacia;
    }
    const int desplazado = m_desplazable->verticalScrollBar()->value();
    QWidget *vieja = m_desplazable->takeWidget();
    m_desplazable->setWidget(nueva);
    // The old sheet goes on the next turn: a button of it may be the one whose press drew the
    // sheet again.
    if (vieja) {
        vieja->hide();
        vieja->deleteLater();
    }
    for (auto it = m_campos.begin(); it != m_campos.end();)
        it = m_usados.contains(it.key()) ? std::next(it) : m_campos.erase(it);
    m_desplazable->verticalScrollBar()->setValue(desplazado);
    if (m_campoEnfocado && nueva->isAncestorOf(m_campoEnfocado))
        m_campoEnfocado->enfocar();
    if (!borradorEnfocado.isEmpty()) {
        if (auto *linea = nueva->findChild<QLineEdit *>(borradorEnfocado)) {
            linea->setFocus(Qt::OtherFocusReason);
            linea->setCursorPosition(posicionBorrador);
        }
    }
    m_panel->setVisible(m_e.panel.has_value());
    const bool pdf = m_e.panel == EstadoPersonajes::Panel::pdf;
    const bool campos = m_e.panel == EstadoPersonajes::Panel::campos;
    m_panelCampos->setVisible(campos);
    m_panelPdf->setVisible(pdf);
    if (campos) {
        // The name field keeps the keyboard and its caret across the panel being drawn again.
        const auto *antes = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        const bool enNombre = antes && m_panelCampos->widget()
            && m_panelCampos->widget()->isAncestorOf(antes) && antes->objectName() == u"nuevoCampo";
        const int desplazadoPanel = m_panelCampos->verticalScrollBar()->value();
        if (QWidget *viejo = m_panelCampos->takeWidget()) {
            viejo->hide();
            viejo->deleteLater();
        }
        m_panelCampos->setWidget(personalizar());
        m_panelCampos->verticalScrollBar()->setValue(desplazadoPanel);
        if (enNombre)
            if (auto *nombre = m_panelCampos->widget()->findChild<QLineEdit *>(u"nuevoCampo"_s))
                nombre->setFocus(Qt::OtherFocusReason);
    }
    if (pdf) {
        // The old panel goes on the next turn: its button may be the one being pressed.
        if (QWidget *viejo = m_panelPdf->takeWidget()) {
            viejo->hide();
            viejo->deleteLater();
        }
        m_panelPdf->setWidget(exportarPdf());
    }
}
