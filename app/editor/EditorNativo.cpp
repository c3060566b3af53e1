#include "EditorNativo.h"

#include "asistente/Nexvia.h"

#include "aplicacion/Navegacion.h"
#include "aplicacion/RefrescoMenus.h"
#include "editor/AccionesEditor.h"
#include "editor/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "editor/LlaveControlEditor.h"
#include "escritura/EscrituraGuion.h"
#include "impresion/EditorPortada.h"
#include "plataforma/ColoresWeb.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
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
    , sesion_(new SesionGuion(codigo, this))
    , control_(new ControlEditor(this))
    , hojas_(new AnfitrionHojas(this))
    , estados_(new QStackedLayout(this))
    , cargando_(pantallaCargando())
    , mensajeError_(new QLabel)
{
    setObjectName(QStringLiteral("editorNativo"));
    setPalette(paletaClara());
    estados_->setContentsMargins(0, 0, 0, 0);
    error_ = pantallaError(mensajeError_);
    estados_->addWidget(cargando_);
    estados_->addWidget(error_);

    // The title page lies over the whole window in every state, the loading and error ones too.
    portada_ = new QWidget(this);
    portada_->setObjectName(QStringLiteral("portada"));
    auto *centro = new QVBoxLayout(portada_);
    centro->setContentsMargins(0, 0, 0, 0);
    portada_->hide();
    connect(&control_->acciones().hoja(QStringLiteral("portada")), &QAction::toggled, this,
            &EditorNativo::colocarPortada);

    connect(sesion_, &SesionGuion::estadoCambiado, this, &EditorNativo::mostrarEstado);
    connect(sesion_, &SesionGuion::avisoCambiado, this, &EditorNativo::mostrarAviso);
    connect(sesion_, &SesionGuion::tituloCambiado, this, &EditorNativo::actualizarTitulo);
    connect(sesion_, &SesionGuion::alFrentePedido, this, [this] {
        QWidget *ventana = window();
        ventana->show();
        ventana->raise();
        ventana->activateWindow();
    });
    connect(sesion_, &SesionGuion::codigoCambiado, this, [this] {
        if (editor_)
            tareaCodigo();
    });
    // Every value of the menu signature.
    for (auto senal : {&SesionGuion::colorRevisionCambiado, &SesionGuion::revisionPausadaCambiada,
                       &SesionGuion::configuracionCambiada})
        connect(sesion_, senal, this, &EditorNativo::publicarFirma);
    connect(control_, &ControlEditor::mostrarBarraFormatoCambiado, this,
            &EditorNativo::publicarFirma);
    for (const char *panel : {"indiceEscenas", "panelNotas"})
        connect(&control_->acciones().panel(QString::fromLatin1(panel)), &QAction::toggled, this,
                &EditorNativo::publicarFirma);
    if (EscrituraGuion *escritura = sesion_->escritura()) {
        connect(escritura, &EscrituraGuion::sprintCambiado, this, &EditorNativo::publicarFirma);
        connect(escritura, &EscrituraGuion::prefsCambiadas, this, &EditorNativo::publicarFirma);
    }
    actualizarTitulo();
    mostrarEstado();
}

EditorNativo::~EditorNativo()
{
    // The sheets watch the controller's fields: they go before the controller does.
    delete hojas_;
    hojas_ = nullptr;
    LlaveControlEditor::shared().retirar(control_);
    // The session and the pages are children of this window and still stand here, so the last
    // keystroke reaches the session before it closes. A window on its way out shows no alert.
    disconnect(sesion_, nullptr, this, nullptr);
    cerrar();
}

void EditorNativo::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    publicarControl();
    firma_.clear();
    publicarFirma();
    if (abierto_)
        return;
    abierto_ = true;
    abrir();
}

void EditorNativo::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    LlaveControlEditor::shared().retirar(control_);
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
        llave.publicar(control_);
    else
        llave.retirar(control_);
}

// A new title page editor every time its action is checked, so it starts from the stored settings.
void EditorNativo::colocarPortada()
{
    portada_->setGeometry(rect());
    const bool abierta = control_->acciones().abierta(u"portada");
    if (abierta && !editorPortada_) {
        QPointer<ControlEditor> control(control_);
        editorPortada_ = new EditorPortada(*sesion_, [control] {
            if (control)
                control->acciones().cerrar(QStringLiteral("portada"));
        });
        portada_->layout()->addWidget(editorPortada_);
    } else if (!abierta && editorPortada_) {
        // Later, not now: the editor may be closing from inside one of its own buttons.
        editorPortada_->hide();
        editorPortada_->deleteLater();
        editorPortada_ = nullptr;
    }
    portada_->setVisible(abierta);
    portada_->raise();
}

QCoro::Task<> EditorNativo::abrir()
{
    QPointer<EditorNativo> yo(this);
    // 1. It never fails: it ends ready or with the message to show.
    co_await sesion_->abrir();
    if (!yo || cerrado_)
        co_return;
    // 2-4. Whatever state the opening ended in.
    co_await importarPendiente();
}

QCoro::Task<> EditorNativo::importarPendiente()
{
    Navegacion &navegacion = Navegacion::shared();
    const std::optional<Navegacion::Importacion> pendiente = navegacion.importarAlAbrir();
    if (!pendiente)
        co_return;
    // A pending import for another script waits for that script's window.
    if (navegacion.guion() != sesion_->codigo())
        co_return;
    // Cleared before the first wait, so the import runs once. Neither import throws: the
    // session reports its problems itself.
    navegacion.setImportarAlAbrir(std::nullopt);
    const QString ruta = pendiente->url.toLocalFile();
    if (pendiente->formato == u"pdf")
        co_await sesion_->importarPdf(ruta);
    else
        co_await sesion_->importar(pendiente->formato, ruta);
}

QCoro::Task<> EditorNativo::tareaCodigo()
{
    // A run for a new code makes the one before it stop after its next wait.
    ++generacionCodigo_;
    // A local script has no sharing, assistant or consultant state to load.
    if (sesion_->esLocal())
        co_return;
    // Whether other people work on the script, which the status bar's switch follows, then the
    // assistant's consent. The consultant's state loads after them once that part arrives;
    // nothing of the window is used after these waits yet.
    const QPointer<SesionGuion> sesion(sesion_);
    co_await sesion->leerCompartido();
    if (sesion)
        co_await sesion->nexvia().cargar(sesion);
}

void EditorNativo::cerrar()
{
    if (cerrado_)
        return;
    cerrado_ = true;
    ++generacionCodigo_;
    // Where the writer stood stays behind for the home window; a script that never finished
    // opening leaves the summary it had.
    if (sesion_->estado().caso == SesionGuion::Estado::Caso::listo) {
        control_->vaciar();
        if (const std::optional<ResumenGuion> resumen = control_->resumen())
            resumen->guardar(sesion_->codigo());
    }
    // The session hands the pending text back through the pages before it writes and closes.
    sesion_->cerrar();
}

void EditorNativo::mostrarEstado()
{
    const SesionGuion::Estado &estado = sesion_->estado();
    switch (estado.caso) {
    case SesionGuion::Estado::Caso::cargando:
        estados_->setCurrentWidget(cargando_);
        colocarPortada();
        return;
    case SesionGuion::Estado::Caso::error:
        mensajeError_->setText(estado.texto);
        estados_->setCurrentWidget(error_);
        colocarPortada();
        return;
    case SesionGuion::Estado::Caso::listo:
        break;
    }
    if (!editor_) {
        construirEditor();
        estados_->addWidget(areaEditor_);
        estados_->setCurrentWidget(areaEditor_);
        colocarPortada();
        editor_->vista().setFocus();
        tareaCodigo();
        return;
    }
    estados_->setCurrentWidget(areaEditor_);
    colocarPortada();
}

void EditorNativo::mostrarAviso()
{
    const std::optional<QString> &aviso = sesion_->aviso();
    if (!aviso) {
        if (alerta_)
            alerta_->close();
        return;
    }
    if (alerta_) {
        alerta_->setText(*aviso);
        return;
    }
    // Window-modal and not blocking: the session keeps working while the user reads.
    alerta_ = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tavorline"), *aviso,
                              QMessageBox::NoButton, this);
    alerta_->setObjectName(QStringLiteral("aviso"));
    alerta_->setPalette(palette());
    alerta_->addButton(tr("Aceptar"), QMessageBox::AcceptRole);
    alerta_->setAttribute(Qt::WA_DeleteOnClose);
    // However it closes, the notice has been seen.
    QPointer<SesionGuion> sesion(sesion_);
    connect(alerta_, &QMessageBox::finished, this, [sesion] {
        if (sesion)
            sesion->setAviso(std::nullopt);
    });
    alerta_->open();
}

void EditorNativo::actualizarTitulo()
{
    const QString &titulo = sesion_->titulo();
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Tavorline Dravelin")
                                    : tr("%1 | Tavorline Dravelin").arg(titulo));
}

QString EditorNativo::firmaMenus() const
{
    auto texto = [](bool valor) {
        return valor ? QStringLiteral("true") : QStringLiteral("false");
    };
    const EscrituraGuion *escritura = sesion_->escritura();
    const std::optional<Sprint> sprint = escritura ? escritura->sprint() : std::nullopt;
    return QStringList {
        sesion_->colorRevision().value_or(QStringLiteral("-")),
        texto(sesion_->revisionPausada()),
        texto(sesion_->configuracion().notasVisibles),
        texto(control_->acciones().abierta(u"indiceEscenas")),
        texto(control_->mostrarBarraFormato()),
        texto(control_->acciones().abierta(u"panelNotas")),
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
    const bool primera = firma_.isEmpty();
    if (!primera && firma == firma_)
        return;
    firma_ = firma;
    RefrescoMenus::shared().setFirma(firma);
}
