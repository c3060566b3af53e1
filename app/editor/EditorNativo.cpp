#include "EditorNativo.h"

#include "plataforma/Escritorio.h"
#include "sesion/Nexvia.h"

#include "almacen/Navegacion.h"
#include "comun/ValorAjuste.h"
#include "consultor/ControlCorvalis.h"
#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "editor/LlaveControlEditor.h"
#include "escritura/EscrituraGuion.h"
#include "impresion/EditorPortada.h"
#include "plataforma/ColoresWeb.h"
#include "plataforma/TeclasRetenidas.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/RefrescoMenus.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <memory>

namespace {

// The editor window is drawn in light colours whatever the desktop uses. Every role is set, so
// a later change of the application's palette leaves the window as it is.
QPalette paletaClara()
{
    static const QPalette clara = [] {
        const std::unique_ptr<QStyle> estilo(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette base = estilo ? estilo->standardPalette() : QPalette(Qt::white);
        QPalette paleta;
        for (int grupo = 0; grupo < QPalette::NColorGroups; ++grupo) {
            for (int rol = 0; rol < QPalette::NColorRoles; ++rol) {
                const auto g = static_cast<QPalette::ColorGroup>(grupo);
                const auto r = static_cast<QPalette::ColorRole>(rol);
                paleta.setBrush(g, r, base.brush(g, r));
            }
        }
        return paleta;
    }();
    return clara;
}

// An active window that is this window, or a sheet or alert over it.
bool esDeLaVentana(const QWidget *activa, const QWidget *ventana)
{
    for (const QWidget *w = activa; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == ventana)
            return true;
    }
    return false;
}

// The pending import a new local script opens with, if it is for this script: a file read on
// this machine. Any other waits until its script is open (`importarPendiente`).
std::optional<Navegacion::Importacion> importacionInicial(const SesionGuion &sesion)
{
    const std::optional<Navegacion::Importacion> &pendiente
        = Navegacion::shared().importarAlAbrir();
    if (!pendiente || pendiente->guion != sesion.codigo() || !sesion.esLocal()
        || (pendiente->formato != u"fountain" && pendiente->formato != u"fdx"))
        return std::nullopt;
    return pendiente;
}

// The import this window took has ended: the script is no longer on its way. The import stays
// in the navigation until then (this window opens once, so it runs once), and whatever else was
// asked for as the script opened waits for it (`Navegacion::abriendo`).
void importacionTerminada(const Navegacion::Importacion &tomada)
{
    Navegacion &navegacion = Navegacion::shared();
    if (navegacion.importarAlAbrir() == tomada)
        navegacion.setImportarAlAbrir(std::nullopt);
}

QWidget *pantallaCargando()
{
    auto *pantalla = new QWidget;
    pantalla->setObjectName(QStringLiteral("cargando"));
    // The canvas colour also lies behind the indicator, so the pages appear on the same colour.
    QPalette lienzo = pantalla->palette();
    lienzo.setColor(QPalette::Window, Web::colorLienzo());
    pantalla->setPalette(lienzo);
    pantalla->setAutoFillBackground(true);
    auto *columna = new QVBoxLayout(pantalla);
    auto *giro = new QProgressBar;
    giro->setRange(0, 0); // no known end: a busy indicator
    giro->setTextVisible(false);
    giro->setMaximumWidth(160);
    columna->addStretch();
    columna->addWidget(giro, 0, Qt::AlignCenter);
    columna->addStretch();
    return pantalla;
}

QWidget *pantallaError(QLabel *mensaje)
{
    auto *pantalla = new QWidget;
    pantalla->setObjectName(QStringLiteral("error"));
    auto *columna = new QVBoxLayout(pantalla);
    auto *icono = new QLabel;
    icono->setPixmap(pantalla->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icono->setAlignment(Qt::AlignCenter);
    auto *titulo = new QLabel(EditorNativo::tr("No se pudo abrir el guion"));
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setAlignment(Qt::AlignCenter);
    QFont letra = titulo->font();
    letra.setPointSizeF(letra.pointSizeF() * 1.4);
    letra.setBold(true);
    titulo->setFont(letra);
    mensaje->setObjectName(QStringLiteral("detalle"));
    mensaje->setAlignment(Qt::AlignCenter);
    mensaje->setWordWrap(true);
    mensaje->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mensaje->setForegroundRole(QPalette::PlaceholderText);
    columna->addStretch();
    columna->addWidget(icono);
    columna->addWidget(titulo);
    columna->addWidget(mensaje);
    columna->addStretch();
    return pantalla;
}

} // namespace

EditorNativo::EditorNativo(const QString &codigo, QWidget *padre)
    : QWidget(padre)
    , m_sesion(new SesionGuion(codigo, this))
    , m_control(new ControlEditor(this))
    , m_hojas(new AnfitrionHojas(this))
    , m_estados(new QStackedLayout(this))
    , m_cargando(pantallaCargando())
    , m_mensajeError(new QLabel)
    , m_teclasAlAbrir(std::make_unique<TeclasRetenidas>(*this, TeclasRetenidas::Lugar::debajo))
{
    // The user's writing in this window's script is tracked from before the script opens.
    EscrituraGuion::seguir(*m_sesion);
    setObjectName(QStringLiteral("editorNativo"));
    m_control->ponerAnfitrionHojas(m_hojas);
    setPalette(paletaClara());
    m_estados->setContentsMargins(0, 0, 0, 0);
    m_error = pantallaError(m_mensajeError);
    m_estados->addWidget(m_cargando);
    m_estados->addWidget(m_error);

    // The title page lies over the whole window in every state, the loading and error ones too.
    m_portada = new QWidget(this);
    m_portada->setObjectName(QStringLiteral("portada"));
    auto *centro = new QVBoxLayout(m_portada);
    centro->setContentsMargins(0, 0, 0, 0);
    m_portada->hide();
    connect(&m_control->acciones().hoja(QStringLiteral("portada")), &QAction::toggled, this,
            &EditorNativo::colocarPortada);

    connect(m_sesion, &SesionGuion::estadoCambiado, this, &EditorNativo::mostrarEstado);
    connect(m_sesion, &SesionGuion::avisoCambiado, this, &EditorNativo::mostrarAviso);
    connect(m_sesion, &SesionGuion::tituloCambiado, this, &EditorNativo::actualizarTitulo);
    connect(m_sesion, &SesionGuion::alFrentePedido, this, [this] {
        QWidget *ventana = window();
        ventana->show();
        ventana->raise();
        ventana->activateWindow();
    });
    connect(m_sesion, &SesionGuion::codigoCambiado, this, [this] {
        if (m_editor)
            tareaCodigo();
    });
    // "Preguntar al Corvalis" opens the consultant with the selected passage.
    connect(m_control, &ControlEditor::preguntaCorvalisPedida, this,
            [corvalis = &m_sesion->corvalis()](const QString &texto,
                                               const std::optional<QString> &escenaId) {
                corvalis->abrir(Corvalis::Seleccion {texto, escenaId});
            });
    // "Reescribir", "Desarrollar" and "Condensar" prepare the consultant's rewrite.
    connect(m_control, &ControlEditor::reescrituraCorvalisPedida, m_control,
            &ControlEditor::reescribirCorvalis);
    // Every value of the menu signature.
    for (auto senal : {&SesionGuion::colorRevisionCambiado, &SesionGuion::revisionPausadaCambiada,
                       &SesionGuion::configuracionCambiada})
        connect(m_sesion, senal, this, &EditorNativo::publicarFirma);
    connect(m_control, &ControlEditor::mostrarBarraFormatoCambiado, this,
            &EditorNativo::publicarFirma);
    for (const char *panel : {"indiceEscenas", "panelNotas"})
        connect(&m_control->acciones().panel(QString::fromLatin1(panel)), &QAction::toggled, this,
                &EditorNativo::publicarFirma);
    if (EscrituraGuion *escritura = EscrituraGuion::de(*m_sesion)) {
        connect(escritura, &EscrituraGuion::sprintCambiado, this, &EditorNativo::publicarFirma);
        connect(escritura, &EscrituraGuion::prefsCambiadas, this, &EditorNativo::publicarFirma);
    }
    actualizarTitulo();
    mostrarEstado();
}

EditorNativo::~EditorNativo()
{
    // The sheets watch the controller's fields: they go before the controller does.
    delete m_hojas;
    m_hojas = nullptr;
    LlaveControlEditor::shared().retirar(m_control);
    // The session and the pages are children of this window and still stand here, so the last
    // keystroke reaches the session before it closes. A window on its way out shows no alert.
    disconnect(m_sesion, nullptr, this, nullptr);
    cerrar();
}

void EditorNativo::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    publicarControl();
    m_firma.clear();
    publicarFirma();
    if (m_abierto)
        return;
    m_abierto = true;
    abrir();
}

void EditorNativo::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    LlaveControlEditor::shared().retirar(m_control);
}

void EditorNativo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocarPortada();
}

bool EditorNativo::event(QEvent *evento)
{
    // Activation reaches the widgets inside a window as these two events.
    if (evento->type() == QEvent::WindowActivate || evento->type() == QEvent::WindowDeactivate)
        publicarControl();
    return QWidget::event(evento);
}

void EditorNativo::publicarControl()
{
    if (!isVisible())
        return;
    LlaveControlEditor &llave = LlaveControlEditor::shared();
    if (esDeLaVentana(QApplication::activeWindow(), window()))
        llave.publicar(m_control);
    else
        llave.retirar(m_control);
}

// A new title page editor every time its action is checked, so it starts from the stored settings.
void EditorNativo::colocarPortada()
{
    m_portada->setGeometry(rect());
    const bool abierta = m_control->acciones().abierta(u"portada");
    if (abierta && !m_editorPortada) {
        QPointer<ControlEditor> control(m_control);
        m_editorPortada = new EditorPortada(*m_sesion, [control] {
            if (control)
                control->acciones().cerrar(QStringLiteral("portada"));
        });
        m_portada->layout()->addWidget(m_editorPortada);
    } else if (!abierta && m_editorPortada) {
        // Later, not now: the editor may be closing from inside one of its own buttons.
        m_editorPortada->hide();
        m_editorPortada->deleteLater();
        m_editorPortada = nullptr;
    }
    m_portada->setVisible(abierta);
    m_portada->raise();
}

QCoro::Task<> EditorNativo::abrir()
{
    QPointer<EditorNativo> yo(this);
    // A new local script made for a Fountain or Final Draft file opens with the file's content.
    if (const std::optional<Navegacion::Importacion> inicial = importacionInicial(*m_sesion)) {
        co_await m_sesion->abrirImportando(inicial->formato, inicial->url.toLocalFile());
        // A window closed before the import ended leaves it for the script's next one.
        if (yo)
            importacionTerminada(*inicial);
        co_return;
    }
    // 1. It never fails: it ends ready or with the message to show.
    co_await m_sesion->abrir();
    if (!yo || m_cerrado)
        co_return;
    // 2-4. Whatever state the opening ended in.
    co_await importarPendiente();
}

QCoro::Task<> EditorNativo::importarPendiente()
{
    const std::optional<Navegacion::Importacion> pendiente = Navegacion::shared().importarAlAbrir();
    // A pending import for another script waits for that script's window.
    if (!pendiente || pendiente->guion != m_sesion->codigo())
        co_return;
    // Neither import throws: the session reports its problems itself.
    QPointer<EditorNativo> yo(this);
    const QString ruta = pendiente->url.toLocalFile();
    if (pendiente->formato == u"pdf")
        co_await m_sesion->importarPdf(ruta);
    else
        co_await m_sesion->importar(pendiente->formato, ruta);
    if (yo)
        importacionTerminada(*pendiente);
}

QCoro::Task<> EditorNativo::tareaCodigo()
{
    // A run for a new code makes the one before it stop after its next wait.
    const quint64 generacion = ++m_generacionCodigo;
    QPointer<EditorNativo> yo(this);
    // The consultant reaches the window through its panel controller, local script or not.
    Corvalis *corvalis = &m_sesion->corvalis();
    if (!m_control->findChild<ControlCorvalis *>(QString(), Qt::FindDirectChildrenOnly))
        new ControlCorvalis(*corvalis, *m_control, m_control);
    // A local script has no sharing, assistant or consultant state to load.
    if (m_sesion->esLocal())
        co_return;
    // Whether other people work on the script, which the status bar's switch follows, then the
    // assistant's consent.
    const QPointer<SesionGuion> sesion(m_sesion);
    co_await sesion->leerCompartido();
    if (sesion)
        co_await sesion->nexvia().cargar(sesion);
    if (!yo || m_cerrado || generacion != m_generacionCodigo)
        co_return;
    // The consultant opens again where the writer left it open.
    const QString codigo = corvalis->sesion ? corvalis->sesion->codigo() : QString();
    if (ValorAjuste::booleano(QSettings().value(Corvalis::clavePanel + codigo)).value_or(false))
        co_await corvalis->abrir();
}

void EditorNativo::cerrar()
{
    if (m_cerrado)
        return;
    m_cerrado = true;
    ++m_generacionCodigo;
    // Where the writer stood stays behind for the home window; a script that never finished
    // opening leaves the summary it had.
    if (m_sesion->estado().caso == SesionGuion::Estado::Caso::listo) {
        m_control->vaciar();
        if (const std::optional<ResumenGuion> resumen = m_control->resumen())
            resumen->guardar(m_sesion->codigo());
    }
    // The session hands the pending text back through the pages before it writes and closes.
    m_sesion->cerrar();
}

bool EditorNativo::dejar()
{
    if (m_cerrado)
        return true;
    // The session's alert runs an event loop, in which the user may ask to leave once more.
    if (m_dejando)
        return false;
    m_dejando = true;
    const bool puede = m_sesion->alDejar();
    m_dejando = false;
    return puede;
}

void EditorNativo::mostrarEstado()
{
    const SesionGuion::Estado &estado = m_sesion->estado();
    switch (estado.caso) {
    case SesionGuion::Estado::Caso::cargando:
        m_estados->setCurrentWidget(m_cargando);
        colocarPortada();
        return;
    case SesionGuion::Estado::Caso::error:
        // There is nothing to type into.
        m_teclasAlAbrir.reset();
        m_mensajeError->setText(estado.texto);
        m_estados->setCurrentWidget(m_error);
        colocarPortada();
        return;
    case SesionGuion::Estado::Caso::listo:
        break;
    }
    if (!m_editor) {
        construirEditor();
        m_estados->addWidget(m_areaEditor);
        m_estados->setCurrentWidget(m_areaEditor);
        colocarPortada();
        m_editor->vista().setFocus();
        if (m_teclasAlAbrir) {
            m_teclasAlAbrir->entregar(m_editor->vista());
            m_teclasAlAbrir.reset();
        }
        tareaCodigo();
        return;
    }
    m_estados->setCurrentWidget(m_areaEditor);
    colocarPortada();
}

void EditorNativo::mostrarAviso()
{
    const std::optional<QString> &aviso = m_sesion->aviso();
    if (!aviso) {
        if (m_alerta)
            m_alerta->close();
        return;
    }
    if (m_alerta) {
        Escritorio::actual().reescribirAviso(m_alerta, *aviso);
        return;
    }
    // Window-modal and not blocking: the session keeps working while the user reads.
    Escritorio::Aviso alerta;
    alerta.titulo = QStringLiteral("Tavorline");
    alerta.texto = *aviso;
    alerta.objeto = QStringLiteral("aviso");
    alerta.botones = {{tr("Aceptar"), Escritorio::Aviso::Papel::aceptar}};
    alerta.padre = this;
    alerta.paletaDelPadre = true;
    alerta.modalidad = Qt::WindowModal;
    // However it closes, the notice has been seen.
    m_alerta = Escritorio::actual().abrirAviso(
        alerta, [yo = QPointer<EditorNativo>(this), sesion = QPointer<SesionGuion>(m_sesion)](int) {
            if (yo && sesion)
                sesion->setAviso(std::nullopt);
        });
}

void EditorNativo::actualizarTitulo()
{
    const QString &titulo = m_sesion->titulo();
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Tavorline Dravelin")
                                    : tr("%1 | Tavorline Dravelin").arg(titulo));
}

QString EditorNativo::firmaMenus() const
{
    auto texto = [](bool valor) {
        return valor ? QStringLiteral("true") : QStringLiteral("false");
    };
    const EscrituraGuion *escritura = EscrituraGuion::de(*m_sesion);
    const std::optional<Sprint> sprint = escritura ? escritura->sprint() : std::nullopt;
    return QStringList {
        m_sesion->colorRevision().value_or(QStringLiteral("-")),
        texto(m_sesion->revisionPausada()),
        texto(m_sesion->configuracion().notasVisibles),
        texto(m_control->acciones().abierta(u"indiceEscenas")),
        texto(m_control->mostrarBarraFormato()),
        texto(m_control->acciones().abierta(u"panelNotas")),
        texto(sprint && sprint->pausaDesde),
        texto(sprint && sprint->oculto),
        texto(sprint && !sprint->terminadoEn),
        escritura ? escritura->prefsModo() : QStringLiteral("anclado"),
        texto(escritura && escritura->prefsContraida()),
    }
        .join(u'|');
}

void EditorNativo::publicarFirma()
{
    // Only a shown window speaks for the menus; it speaks once when shown and then on every
    // change of the signature.
    if (!isVisible())
        return;
    const QString firma = firmaMenus();
    const bool primera = m_firma.isEmpty();
    if (!primera && firma == m_firma)
        return;
    m_firma = firma;
    RefrescoMenus::shared().setFirma(firma);
}
