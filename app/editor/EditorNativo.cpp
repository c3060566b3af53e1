#include "EditorNativo.h"

#include "aplicacion/Navegacion.h"
#include "editor/ControlEditor.h"
#include "sesion/SesionGuion.h"
#include "texto/EditorTexto.h"
#include "texto/VistaGuion.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QWidget *pantallaCargando()
{
    auto *pantalla = new QWidget;
    pantalla->setObjectName(QStringLiteral("cargando"));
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
    , estados_(new QStackedLayout(this))
    , cargando_(pantallaCargando())
    , mensajeError_(new QLabel)
{
    setObjectName(QStringLiteral("editorNativo"));
    error_ = pantallaError(mensajeError_);
    estados_->addWidget(cargando_);
    estados_->addWidget(error_);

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
    actualizarTitulo();
    mostrarEstado();
}

EditorNativo::~EditorNativo()
{
    // The session and the pages are children of this window and still stand here, so the last
    // keystroke reaches the session before it closes. A window on its way out shows no alert.
    disconnect(sesion_, nullptr, this, nullptr);
    cerrar();
}

void EditorNativo::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (abierto_)
        return;
    abierto_ = true;
    abrir();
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
    // A local script has no sharing, assistant or consultant state to load. A cloud script loads
    // them here as those parts of the window arrive; none of them waits on anything yet.
    co_return;
}

void EditorNativo::cerrar()
{
    if (cerrado_)
        return;
    cerrado_ = true;
    ++generacionCodigo_;
    // The session hands the pending text back through the pages before it writes and closes.
    sesion_->cerrar();
}

void EditorNativo::mostrarEstado()
{
    const SesionGuion::Estado &estado = sesion_->estado();
    switch (estado.caso) {
    case SesionGuion::Estado::Caso::cargando:
        estados_->setCurrentWidget(cargando_);
        return;
    case SesionGuion::Estado::Caso::error:
        mensajeError_->setText(estado.texto);
        estados_->setCurrentWidget(error_);
        return;
    case SesionGuion::Estado::Caso::listo:
        break;
    }
    if (!editor_) {
        editor_ = new EditorTexto(*sesion_, *control_);
        estados_->addWidget(editor_);
        estados_->setCurrentWidget(editor_);
        editor_->vista().setFocus();
        tareaCodigo();
        return;
    }
    estados_->setCurrentWidget(editor_);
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
