/*
 * Lists a script's earlier revisions beside the editor and starts the actions on them. Each time
 * the panel is shown, the list is dropped and fetched again from the session. One method then
 * redraws the cards from that list and from the revision the controller is showing, and it also
 * runs when the viewed revision, the role or the treatment number changes. The card buttons start
 * free coroutines that hold guarded pointers and their own copy of the revision, so they don't
 * depend on the card that launched them. A restore goes through a confirmation first.
 */
#include "PanelRevisiones.h"

#include "notas/AbrirGuionServicio.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "ventana/AccionesEditor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int ancho = 300;
// Alpha 31 of 255 is about 12% orange, so the panel's own background shows through the highlighted
// card.
const QString fondoElegido = QStringLiteral("rgba(255, 149, 0, 31)");
const QString fondoOtro = QStringLiteral("rgb(245, 245, 245)");

// The pixmap is sized in device pixels but drawn in logical ones: at a scale of 2 it holds 24 by
// 24 pixels, while the painter still works in a 12 by 12 square.
QPixmap circulo(const std::optional<QString> &hex, qreal escala)
{
    constexpr int lado = 12;
    QPixmap pixmap(QSize(lado, lado) * escala);
    pixmap.setDevicePixelRatio(escala);
    pixmap.fill(Qt::transparent);
    QPainter pintor(&pixmap);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor::fromRgbF(0.8, 0.8, 0.8), 1));
    // A revision with no hex, or one that gives no colour, gets a white disc; the grey outline
    // still marks its edge.
    const std::optional<QColor> color = hex ? EstiloGuion::color(*hex) : std::nullopt;
    pintor.setBrush(color.value_or(Qt::white));
    // The half-pixel inset keeps the 1-wide outline inside the pixmap: the path runs from 0.5 to
    // 11.5, so the stroke covers 0 to 12.
    pintor.drawEllipse(QRectF(0.5, 0.5, lado - 1, lado - 1));
    return pixmap;
}

QLabel *secundarioRevisiones(const QString &texto, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    QFont letra = etiqueta->font();
    letra.setPixelSize(11);
    etiqueta->setFont(letra);
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    // These labels lie on top of buttons; letting the mouse through means a click on the text
    // still presses the button.
    etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
    return etiqueta;
}

// Both parameters are taken by value because they must live in the coroutine frame: the card that
// was clicked may be rebuilt during the await.
QCoro::Task<> ver(QPointer<VentanaEditor> control, RevisionAnterior revision)
{
    if (control)
        co_await control->ver(std::move(revision));
}

QCoro::Task<> abrirDe(QPointer<SesionGuion> sesion, RevisionAnterior revision, bool restaurar)
{
    if (!sesion)
        co_return;
    // Each call awaited on its own: an await inside a conditional expression is not safe with
    // every compiler this builds with.
    std::optional<QString> codigo;
    if (restaurar)
        codigo = co_await sesion->restaurar(revision);
    else
        codigo = co_await sesion->copia(revision);
    // Restoring and copying both answer with the code of a script to open; without one, nothing is
    // opened.
    if (codigo)
        AbrirGuionServicio::abrir(*codigo, sesion);
}

} // namespace

PanelRevisiones::PanelRevisiones(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setObjectName(QStringLiteral("panelRevisiones"));
    setFixedWidth(ancho);
    // A plain child widget paints no background of its own, so this is what makes the Window
    // colour set below appear.
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window,
                    EstiloGuion::modoNoche() ? EstiloGuion::hojaNoche() : QColor(Qt::white));
    setPalette(paleta);

    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(12, 12, 12, 12);
    auto *titulo = new QLabel(tr("Revisiones anteriores"), this);
    QFont letra = titulo->font();
    letra.setPixelSize(13);
    letra.setWeight(QFont::DemiBold);
    titulo->setFont(letra);
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    auto *cerrar = new QPushButton(Iconos::icono(QStringLiteral("xmark")), QString(), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setFlat(true);
    cerrar->setToolTip(tr("Cerrar"));
    // Returns the editor to the current version before closing, while this panel and its way back
    // are still up.
    connect(cerrar, &QPushButton::clicked, this, [this] {
        if (!m_control)
            return;
        m_control->volverAVersionActual();
        m_control->acciones().cerrar(QStringLiteral("revisionesAnteriores"));
    });
    cabecera->addWidget(cerrar);
    pila->addLayout(cabecera);
    auto *linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    pila->addWidget(linea);

    auto *desplazable = new QScrollArea(this);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto *contenido = new QWidget(desplazable);
    contenido->setAutoFillBackground(false);
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(8);

    m_actual = new QPushButton(contenido);
    m_actual->setObjectName(QStringLiteral("versionActual"));
    auto *textoActual = new QVBoxLayout(m_actual);
    textoActual->setContentsMargins(10, 10, 10, 10);
    textoActual->setSpacing(2);
    auto *nombreActual = new QLabel(tr("Versión actual"), m_actual);
    QFont seminegra = nombreActual->font();
    seminegra.setWeight(QFont::DemiBold);
    nombreActual->setFont(seminegra);
    nombreActual->setAttribute(Qt::WA_TransparentForMouseEvents);
    textoActual->addWidget(nombreActual);
    m_subtitulo = secundarioRevisiones(QString(), m_actual);
    m_subtitulo->setObjectName(QStringLiteral("subtitulo"));
    textoActual->addWidget(m_subtitulo);
    // A push button takes its size hint from its own text and icon, both empty here, not from a
    // layout placed inside it. Without this minimum the two labels would be squeezed.
    m_actual->setMinimumHeight(textoActual->sizeHint().height());
    connect(m_actual, &QPushButton::clicked, this, [this] {
        if (m_control)
            m_control->volverAVersionActual();
    });
    columna->addWidget(m_actual);

    // The cards get a nested layout of their own, so emptying it on a rebuild leaves the current
    // version button and the stretch in place.
    m_lista = new QVBoxLayout;
    m_lista->setSpacing(8);
    columna->addLayout(m_lista);
    columna->addStretch();
    desplazable->setWidget(contenido);
    pila->addWidget(desplazable, 1);

    // These signals redraw from the list already fetched instead of loading it again. They affect
    // the highlight and the actions, the restore button, and the subtitle in turn.
    connect(&control, &VentanaEditor::vistaRevisionCambiada, this, &PanelRevisiones::reconstruir);
    connect(&sesion, &SesionGuion::rolCambiado, this, &PanelRevisiones::reconstruir);
    connect(&sesion, &SesionGuion::numeroTratamientoCambiado, this, &PanelRevisiones::reconstruir);
    reconstruir();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored, and don't trigger a new fetch.
void PanelRevisiones::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The list is fetched each time the panel comes into view.
    if (!evento->spontaneous())
        cargar();
}

QCoro::Task<> PanelRevisiones::cargar()
{
    if (!m_sesion)
        co_return;
    // Numbers this load so that a late answer can be told apart: if the panel is shown twice
    // quickly, the first load holds 1 while m_carga is already 2, and its result is dropped.
    const quint64 carga = ++m_carga;
    m_revisiones.reset();
    reconstruir();
    // The panel may be destroyed during the await. The check on this pointer has to come before
    // m_carga is read, since that is a member access.
    QPointer<PanelRevisiones> yo(this);
    QList<RevisionAnterior> lista = co_await m_sesion->revisionesAnteriores();
    if (!yo || carga != m_carga)
        co_return;
    m_revisiones = std::move(lista);
    reconstruir();
}

void PanelRevisiones::reconstruir()
{
    const std::optional<RevisionAnterior> mostrada
        = m_control ? m_control->vistaRevision.value() : std::nullopt;
    const QString tratamiento = m_sesion ? m_sesion->numeroTratamiento() : QString();
    m_subtitulo->setText(tratamiento.isEmpty() ? tr("La que estás editando") : tratamiento);
    m_actual->setStyleSheet(QStringLiteral("QPushButton#versionActual { background: %1; border: "
                                           "none; border-radius: 8px; text-align: left; }")
                                .arg(mostrada ? fondoOtro : fondoElegido));

    // takeAt hands over the layout item but not its widget, so both are deleted, the widget first
    // because it is reached through the item.
    while (QLayoutItem *item = m_lista->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // No list means still loading; a loaded but empty list goes on to the loop and simply adds no
    // cards.
    if (!m_revisiones) {
        // Created without a parent: adding it to the layout gives it one, as happens with the
        // cards below.
        auto *cargando = secundarioRevisiones(tr("Cargando…"), nullptr);
        cargando->setObjectName(QStringLiteral("cargando"));
        m_lista->addWidget(cargando);
        return;
    }
    for (const RevisionAnterior &revision : std::as_const(*m_revisiones))
        m_lista->addWidget(tarjeta(revision, mostrada && mostrada->id == revision.id));
}

QWidget *PanelRevisiones::tarjeta(const RevisionAnterior &revision, bool mostrada)
{
    auto *marco = new QFrame;
    marco->setObjectName(QStringLiteral("tarjeta-") + revision.id);
    // The selector names this one frame because QLabel is also a QFrame; a bare QFrame rule would
    // paint the labels inside the card too.
    marco->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                             .arg(marco->objectName(), mostrada ? fondoElegido : fondoOtro));
    auto *pila = new QVBoxLayout(marco);
    pila->setContentsMargins(10, 10, 10, 10);
    pila->setSpacing(6);

    auto *boton = new QPushButton(marco);
    boton->setObjectName(QStringLiteral("ver"));
    boton->setFlat(true);
    auto *fila = new QHBoxLayout(boton);
    fila->setContentsMargins(0, 0, 0, 0);
    auto *punto = new QLabel(boton);
    punto->setObjectName(QStringLiteral("color"));
    punto->setPixmap(circulo(revision.hex, devicePixelRatioF()));
    punto->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(punto);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto *nombre = new QLabel(revision.nombre, boton);
    // The name is shown literally; with the automatic format, a name that looks like rich text
    // would be rendered as markup.
    nombre->setTextFormat(Qt::PlainText);
    QFont media = nombre->font();
    media.setWeight(QFont::Medium);
    nombre->setFont(media);
    nombre->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(nombre);
    auto *fecha = secundarioRevisiones(revision.fecha, boton);
    fecha->setTextFormat(Qt::PlainText);
    textos->addWidget(fecha);
    fila->addLayout(textos);
    fila->addStretch();
    boton->setMinimumHeight(fila->sizeHint().height());
    // The revision is captured by copy, as the reference points into m_revisiones, which the next
    // load replaces.
    connect(boton, &QPushButton::clicked, this, [this, revision] { ver(m_control, revision); });
    pila->addWidget(boton);

    if (mostrada) {
        // The role is read only while the card is built; the rebuild on rolCambiado keeps the
        // button in step with it.
        if (m_sesion && m_sesion->rol() == u"propietario") {
            auto *restaurar = new QPushButton(tr("Restaurar a esta revisión"), marco);
            restaurar->setObjectName(QStringLiteral("restaurarA"));
            connect(restaurar, &QPushButton::clicked, this,
                    [this, revision] { pedirRestaurar(revision); });
            pila->addWidget(restaurar);
        }
        auto *copia = new QPushButton(tr("Crear nuevo guion a partir de esta revisión"), marco);
        copia->setObjectName(QStringLiteral("crearCopia"));
        connect(copia, &QPushButton::clicked, this,
                [this, revision] { abrirDe(m_sesion, revision, false); });
        pila->addWidget(copia);
    }
    return marco;
}

void PanelRevisiones::pedirRestaurar(const RevisionAnterior &revision)
{
    // Only one confirmation is kept: asking again discards the earlier dialog before opening the
    // new one.
    if (m_confirmacion)
        m_confirmacion->deleteLater();
    // The count includes the version being edited. With 1 later revision the singular text is
    // used; with 3, the message says that 3 are deleted.
    const QString mensaje = tr("Esta revisión vuelve a ser la vigente.") + QLatin1Char(' ')
        + (revision.posteriores < 2
               ? tr("La revisión posterior (la que estás editando) se borra: va a la papelera, "
                    "de donde puedes recuperarla durante 30 días.")
               : tr("Las %1 revisiones posteriores (incluida la que estás editando) se borran: "
                    "van a la papelera, de donde puedes recuperarlas durante 30 días.")
                     .arg(revision.posteriores));
    const QString titulo = tr("Restaurar a «%1»").arg(revision.nombre);
    Escritorio::Aviso alerta;
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.titulo = titulo;
    alerta.texto = titulo;
    alerta.textoPlano = true;
    alerta.detalle = mensaje;
    alerta.objeto = QStringLiteral("confirmarRestaurar");
    // The order matters, because the callback receives the button's index: 0 is cancel and 1 is
    // restore. Adding or moving a button means changing the test below.
    alerta.botones
        = {{tr("Cancelar"), Escritorio::Aviso::Papel::rechazar},
           {tr("Restaurar"), Escritorio::Aviso::Papel::destructivo, QStringLiteral("restaurar")}};
    alerta.padre = this;
    alerta.modalidad = Qt::WindowModal;
    // The answer comes later, so the callback holds a guarded pointer and a copy of the revision.
    // Any result other than 1 leaves everything as it is.
    m_confirmacion = Escritorio::actual().abrirAviso(
        alerta, [yo = QPointer<PanelRevisiones>(this), revision](int boton) {
            if (yo && boton == 1)
                abrirDe(yo->m_sesion, revision, true);
        });
}
