#include "VentanaPrincipal.h"

#include "almacen/Biblioteca.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "aplicacion/LineaEstado.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "inicio/Inicio.h"
#include "plataforma/ModuloWeb.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"

#include <QAction>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStyle>
#include <QToolBar>

namespace {

// The native editor fades in once when a script opens.
void aparecer(QWidget *contenido)
{
    auto *opacidad = new QGraphicsOpacityEffect(contenido);
    opacidad->setOpacity(0);
    contenido->setGraphicsEffect(opacidad);
    auto *animacion = new QPropertyAnimation(opacidad, "opacity", contenido);
    animacion->setDuration(220);
    animacion->setStartValue(0.0);
    animacion->setEndValue(1.0);
    animacion->setEasingCurve(QEasingCurve::OutCubic);
    // The effect goes when it is done: a widget painted through an effect loses subpixel text.
    QObject::connect(animacion, &QPropertyAnimation::finished, contenido,
                     [contenido] { contenido->setGraphicsEffect(nullptr); });
    animacion->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

VentanaPrincipal::VentanaPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("principal"));
    setWindowTitle(QStringLiteral("Tavorline Dravelin"));
    resize(1180, 820);
    setMinimumSize(900, 600);

    auto *barra = m_barra = addToolBar(tr("Navegación"));
    barra->setObjectName(QStringLiteral("barraPrincipal"));
    barra->setMovable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_guiones = barra->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Guiones"));
    m_guiones->setObjectName(QStringLiteral("guiones"));
    m_guiones->setToolTip(tr("Volver a tus guiones"));
    connect(m_guiones, &QAction::triggered, this,
            [] { Navegacion::shared().setGuion(std::nullopt); });
    m_actualizar
        = barra->addAction(style()->standardIcon(QStyle::SP_BrowserReload), tr("Actualizar"));
    m_actualizar->setObjectName(QStringLiteral("actualizar"));
    m_actualizar->setToolTip(tr("Actualizar"));
    connect(m_actualizar, &QAction::triggered, this, [] { Biblioteca::shared().cargar(); });

    // Status tips, such as why a menu entry is disabled.
    new LineaEstado(*this);

    Navegacion &navegacion = Navegacion::shared();
    connect(&navegacion, &Navegacion::guionCambiado, this, &VentanaPrincipal::mostrar);
    connect(&navegacion, &Navegacion::webCambiado, this, &VentanaPrincipal::mostrar);
    // A new script or an imported file is made only once the script shown has agreed to go.
    navegacion.setAlDejar([yo = QPointer<VentanaPrincipal>(this)] {
        auto *editor = yo ? qobject_cast<EditorNativo *>(yo->centralWidget()) : nullptr;
        return !editor || editor->dejar();
    });
    connect(&Cuenta::shared(), &Cuenta::tokenCambiado, this, &VentanaPrincipal::actualizarBarra);
    mostrar();
}

void VentanaPrincipal::closeEvent(QCloseEvent *evento)
{
    // The window closes when the application ends, once every open script has agreed.
    evento->ignore();
    Q_EMIT cierrePedido();
}

void VentanaPrincipal::mostrar()
{
    const Navegacion &navegacion = Navegacion::shared();
    const std::optional<QString> &guion = navegacion.guion();
    const bool web = guion && navegacion.web();
    const QString identidad = !guion ? QString() : web ? QStringLiteral("web-") + *guion : *guion;
    actualizarBarra();
    if (m_conContenido && identidad == m_identidad)
        return;
    // A script whose changes could not be kept stays, and the navigation goes back to it.
    if (auto *editor = qobject_cast<EditorNativo *>(centralWidget()); editor && !editor->dejar()) {
        volverA(*editor);
        return;
    }
    m_identidad = identidad;
    m_conContenido = true;
    QWidget *contenido = crearContenido(guion, web);
    // The old content goes with its state, as a new script must start afresh.
    setCentralWidget(contenido);
    if (guion && !web)
        aparecer(contenido);
    // The web editor titles the window itself; the home has the application's name.
    if (!guion)
        setWindowTitle(QStringLiteral("Tavorline Dravelin"));
    if (auto *editor = qobject_cast<EditorNativo *>(contenido)) {
        // The window carries the script's title, as the editor words it.
        setWindowTitle(editor->windowTitle());
        connect(editor, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
        // The controller learns its session once the script is open.
        connect(&editor->sesion(), &SesionGuion::estadoCambiado, this,
                &VentanaPrincipal::editorCambiado, Qt::QueuedConnection);
        // In focus mode this bar goes with the editor's own bars and comes back with them.
        ControlEditor *control = &editor->control();
        for (auto senal : {&ControlEditor::enfoqueCambiado, &ControlEditor::menusEnfoqueCambiado})
            connect(control, senal, this, &VentanaPrincipal::actualizarBarra);
        // A local script renamed in place keeps its editor: the navigation follows the new
        // code, which this window already shows.
        connect(&editor->sesion(), &SesionGuion::codigoCambiado, this, [this, editor] {
            if (centralWidget() != editor || Navegacion::shared().web())
                return;
            m_identidad = editor->sesion().codigo();
            Navegacion::shared().setGuion(m_identidad);
        });
    }
    actualizarBarra();
    Q_EMIT editorCambiado();
}

void VentanaPrincipal::volverA(const EditorNativo &editor)
{
    Navegacion &navegacion = Navegacion::shared();
    // A file chosen for importing into the script that did not open must not wait for the next.
    navegacion.setImportarAlAbrir(std::nullopt);
    // Each change comes back here and finds the editor already shown.
    navegacion.setGuion(editor.sesion().codigo());
    navegacion.setWeb(false);
}

AnfitrionWeb *VentanaPrincipal::navegador() const
{
    // Without the web module loaded no web editor has been shown.
    return ModuloWeb::cargado() ? ModuloWeb::cargar().anfitrion(centralWidget()) : nullptr;
}

ControlEditor *VentanaPrincipal::controlEditor() const
{
    auto *editor = qobject_cast<EditorNativo *>(centralWidget());
    return editor ? &editor->control() : nullptr;
}

void VentanaPrincipal::actualizarBarra()
{
    // What is shown, not what the navigation asks for: while the script shown is asked whether it
    // may go, and after it refused, its buttons stay.
    const bool conGuion = m_conContenido && !m_identidad.isEmpty();
    m_guiones->setVisible(conGuion);
    m_actualizar->setVisible(!conGuion);
    const ControlEditor *control = controlEditor();
    // The first-run welcome covers the home, and the toolbar goes while it does.
    const auto *inicio = qobject_cast<const Inicio *>(centralWidget());
    m_barra->setVisible((!control || !control->enfoque || control->menusEnfoque)
                        && !(inicio && inicio->cubierta()));
}

QWidget *VentanaPrincipal::crearContenido(const std::optional<QString> &guion, bool web)
{
    if (!guion) {
        auto *inicio = new Inicio;
        inicio->colocarEnBarra(m_barra);
        connect(inicio, &Inicio::cubiertaCambiada, this, &VentanaPrincipal::actualizarBarra);
        return inicio;
    }
    if (web)
        return ModuloWeb::cargar().ventanaGuion(*guion);
    auto *editor = new EditorNativo(*guion);
    Areas::registrar(editor->control(), editor->sesion());
    return editor;
}
