/*
 * Runs the window of a script's locations: a filterable list, the open record's sheet, a column of
 * scenes, and an offline view for when the service is out of reach. The first show starts
 * abrirVentana, which flushes the script, synchronises the offline store, loads the list and opens
 * its first record, in that order. Changes come back through mostrar or the sheet's signals, which
 * set m_ficha and m_seleccion, redraw and reload. redibujar derives the page and its parts from
 * the members, so state is set before calling it. Coroutines check that the window still exists
 * before touching it after a wait.
 */
#include "locaciones/VistaLocaciones.h"

#include "almacen/Locaciones.h"
#include "almacen/LocacionesSinConexion.h"
#include "locaciones/EscenasEnLocacion.h"
#include "locaciones/EstiloLocacion.h"
#include "locaciones/FichaLocacion.h"
#include "locaciones/VistaConflictosLocaciones.h"
#include "locaciones/VistaLocacionesSinConexion.h"
#include "plataforma/EsperaServicio.h"
#include "sesion/SesionGuion.h"
#include "ventana/TamanoHoja.h"
#include "ventana/VentanaEditor.h"

#include "comun/Error.h"
#include "comun/LecturaJson.h"
#include "comun/TemporizadorContinuo.h"
#include "servicio/ErrorRed.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace EstiloLocacion;

namespace {

// Font sizes are factors applied to a widget's own font through escalada, while the column widths
// below are pixels.
constexpr double pieLocaciones = 0.85;
constexpr double pieMenorLocaciones = 0.8;
constexpr double titulo3Locaciones = 1.4;
constexpr int anchoLista = 240;
constexpr int anchoEscenas = 230;
// How long the offline view waits before it tries again to send what was changed offline.
constexpr std::chrono::seconds esperaReintento {15};

// The values are the page indices of m_cuerpo, so the constructor has to insert the pages in this
// same order: 0, 1, 2.
enum Pagina { principal, sinConexion, guionLocal };

QFrame *divisor(Qt::Orientation orientacion, QWidget *padre)
{
    auto *linea = new QFrame(padre);
    linea->setFrameShape(orientacion == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    linea->setFrameShadow(QFrame::Plain);
    linea->setForegroundRole(QPalette::Mid);
    return linea;
}

// Takes a widget out of the window at once and deletes it once the event being handled is over:
// it may be the button whose click led here.
void retirar(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// A list of objects, or empty when the value is anything else or holds anything else.
QList<QJsonObject> objetosLocaciones(const QJsonValue &valor)
{
    return LecturaJson::objetos(valor).value_or(QList<QJsonObject>());
}

// A list of strings, or empty when the value is no array or holds even one element that is not a
// string: ["Casa", 3] gives an empty list, not "Casa" alone.
QStringList textos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return {};
    QStringList lista;
    for (const QJsonValue &elemento : valor.toArray()) {
        if (!elemento.isString())
            return {};
        lista.append(elemento.toString());
    }
    return lista;
}

// One location of the list: its name over its state in capitals, the whole row a button; the
// selected row sits on the accent colour in white.
class FilaLocacion : public QAbstractButton
{
public:
    FilaLocacion(const QString &nombre, const QString &estado, bool elegida, QWidget *padre)
        : QAbstractButton(padre)
        , m_estado(estado)
        , m_elegida(elegida)
    {
        setText(nombre);
        setAccessibleName(nombre);
        setAccessibleDescription(estado);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool elegida() const { return m_elegida; }
    const QString &estado() const { return m_estado; }

    // The width is what the list column leaves: 240 less its margins of 10 on both sides and the 4
    // on both sides around the rows, so 240 - 28 = 212. The height stacks the two text lines with
    // 6 above and below and 1 between. paintEvent uses the same numbers, so both have to change
    // together.
    QSize sizeHint() const override
    {
        const QFontMetrics nombre(font());
        const QFontMetrics estado(escalada(font(), pieMenorLocaciones));
        return {anchoLista - 28, 6 + nombre.height() + 1 + estado.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QColor texto = palette().color(QPalette::WindowText);
        QColor linea = secundario(this);
        if (m_elegida) {
            QPainterPath forma;
            forma.addRoundedRect(QRectF(rect()), 6, 6);
            pintor.fillPath(forma, palette().color(QPalette::Highlight));
            texto = Qt::white;
            linea = conOpacidad(Qt::white, 0.85);
        }
        // Leaves 6 above and below, as sizeHint counts. With line heights of 17 and 14 the row is
        // 44 high: the name starts at 6, the state at 6 + 17 + 1 = 24 and ends at 38.
        const QRect area = rect().adjusted(10, 6, -10, -6);
        const QFontMetrics metricas(font());
        pintor.setFont(font());
        pintor.setPen(texto);
        // A name too long for the row ends in an ellipsis. The list has no horizontal scroll bar
        // to reach the rest.
        pintor.drawText(QRect(area.left(), area.top(), area.width(), metricas.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        metricas.elidedText(text(), Qt::ElideRight, area.width()));
        const QFont menor = escalada(font(), pieMenorLocaciones);
        pintor.setFont(menor);
        pintor.setPen(linea);
        pintor.drawText(QRect(area.left(), area.top() + metricas.height() + 1, area.width(),
                              QFontMetrics(menor).height()),
                        Qt::AlignLeft | Qt::AlignVCenter, m_estado);
    }

private:
    QString m_estado;
    bool m_elegida;
};

} // namespace

// Builds the fixed frame of the window: the header, then a stack with the main page, the offline
// page and the local-script notice. No request is made here, as loading waits for the first show.
// The tab object m_pestana belongs to the window and is handed to each sheet it builds, so it
// outlives any one of them.
VistaLocaciones::VistaLocaciones(SesionGuion &sesion, VentanaEditor *control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(control)
    , m_pestana(new PestanaFicha(this))
{
    setObjectName(QStringLiteral("locaciones"));
    setWindowTitle(tr("Locaciones"));
    m_reintento = new TemporizadorContinuo(this);
    // The timer is started by programarReintento alone, and reintentar stops it as its first step.
    connect(m_reintento, &Temporizador::vencido, this, &VistaLocaciones::reintentar);
    // The offline copy follows every change made here, so it holds what the window showed last.
    connect(&sesion, &SesionGuion::locacionesCambiadas, this, [this] {
        if (m_almacen && !m_sinRed)
            sincronizarAlMostrar();
    });
    setFixedSize(TamanoHoja::tamano(1180, 760, control));

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(14, 14, 14, 14);
    auto *titulo = new QLabel(tr("Locaciones"), this);
    titulo->setFont(escalada(titulo->font(), 1.0, QFont::DemiBold));
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    m_textoAviso = rotulo(QString(), pieLocaciones, this);
    m_textoAviso->setObjectName(QStringLiteral("aviso"));
    m_textoAviso->setTextFormat(Qt::PlainText);
    m_textoAviso->hide();
    cabecera->addWidget(m_textoAviso);
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);
    columna->addWidget(divisor(Qt::Horizontal, this));

    m_cuerpo = new QStackedWidget(this);
    columna->addWidget(m_cuerpo, 1);

    auto *cuerpo = new QWidget(m_cuerpo);
    auto *vertical = new QVBoxLayout(cuerpo);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    m_banner = new QWidget(cuerpo);
    m_banner->setObjectName(QStringLiteral("bannerConflictos"));
    m_banner->setAutoFillBackground(true);
    QPalette fondo = m_banner->palette();
    fondo.setColor(QPalette::Window, QColor(255, 251, 235));
    m_banner->setPalette(fondo);
    auto *banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(14, 6, 14, 6);
    m_textoBanner = new QLabel(m_banner);
    m_textoBanner->setFont(escalada(m_textoBanner->font(), pieLocaciones));
    m_textoBanner->setWordWrap(true);
    banner->addWidget(m_textoBanner, 1);
    auto *revisar = new QPushButton(tr("Revisar"), m_banner);
    revisar->setObjectName(QStringLiteral("revisar"));
    revisar->setAutoDefault(false);
    // Goes through the setter, which ignores a second request while the review is already open.
    connect(revisar, &QPushButton::clicked, this, [this] { setRevisando(true); });
    banner->addWidget(revisar);
    m_banner->hide();
    vertical->addWidget(m_banner);

    m_fila = new QHBoxLayout;
    m_fila->setSpacing(0);
    auto *lista = new QWidget(cuerpo);
    lista->setObjectName(QStringLiteral("columnaLista"));
    lista->setFixedWidth(anchoLista);
    auto *columnaLista = new QVBoxLayout(lista);
    columnaLista->setContentsMargins(10, 10, 10, 10);
    columnaLista->setSpacing(8);
    construirLista(columnaLista);
    m_fila->addWidget(lista);
    m_fila->addWidget(divisor(Qt::Vertical, cuerpo));
    auto *detalle = new QWidget(cuerpo);
    detalle->setObjectName(QStringLiteral("detalle"));
    m_detalle = new QVBoxLayout(detalle);
    m_detalle->setContentsMargins(0, 0, 0, 0);
    m_fila->addWidget(detalle, 1);
    // Shown together with the scenes column by redibujarEscenas, which also takes the column's
    // parent from this divider.
    m_divisorEscenas = divisor(Qt::Vertical, cuerpo);
    m_divisorEscenas->hide();
    m_fila->addWidget(m_divisorEscenas);
    vertical->addLayout(m_fila, 1);
    m_cuerpo->insertWidget(principal, cuerpo);

    // Left empty on purpose: redibujar puts the offline view in it the first time the service is
    // found out of reach, because the view needs the store, which does not exist yet.
    m_sinConexion = new QWidget(m_cuerpo);
    auto *sinConexion = new QVBoxLayout(m_sinConexion);
    sinConexion->setContentsMargins(0, 0, 0, 0);
    // The enumerator is qualified because the local layout of the same name hides it here.
    m_cuerpo->insertWidget(Pagina::sinConexion, m_sinConexion);

    auto *local = new QLabel(avisoGuionLocal(), m_cuerpo);
    local->setObjectName(QStringLiteral("guionLocal"));
    local->setAlignment(Qt::AlignCenter);
    local->setWordWrap(true);
    local->setForegroundRole(QPalette::PlaceholderText);
    m_cuerpo->insertWidget(guionLocal, local);

    // Needs every widget above, since it redraws the header, banner, list and detail. There is no
    // store yet, so the banner stays hidden and no retry is scheduled.
    redibujar();
}

VistaLocaciones::~VistaLocaciones() = default;

QString VistaLocaciones::avisoGuionLocal()
{
    return tr("Las locaciones viven en el servicio: sube este guion para usarlas.");
}

FichaLocacion *VistaLocaciones::hoja() const
{
    return m_hoja;
}

EscenasEnLocacion *VistaLocaciones::escenas() const
{
    return m_escenas;
}

// The records whose state equals the filter, or the whole list when the filter is empty. A record
// without a readable state matches no filter and appears only in the unfiltered list.
QList<QJsonObject> VistaLocaciones::filtradas() const
{
    if (m_filtro.isEmpty())
        return m_lista;
    QList<QJsonObject> resultado;
    for (const QJsonObject &registro : m_lista) {
        if (Locaciones::texto(registro.value(u"estado")) == m_filtro)
            resultado.append(registro);
    }
    return resultado;
}

// Only the first show runs the opening sequence. Later ones keep what the window holds and just
// bring the offline copy up to date, unless the window has already gone over to the offline view.
void VistaLocaciones::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!m_abierta) {
        m_abierta = true;
        abrirVentana();
    } else if (m_almacen && !m_sinRed) {
        sincronizarAlMostrar();
    }
}

// Runs once, from the first showEvent, and emits `abierta` when it reaches the end or finds a
// local script. The session may vanish during the first wait as well as the window, so both are
// checked before the store is built from the session's code.
QCoro::Task<> VistaLocaciones::abrirVentana()
{
    QPointer<VistaLocaciones> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    if (!sesion)
        co_return;
    // A local script's locations would live under a path of this machine: nothing is asked.
    if (sesion->esLocal()) {
        // With a local script m_almacen stays null, which also turns off later synchronisation,
        // retries and the conflict review.
        m_cargando = false;
        m_cuerpo->setCurrentIndex(guionLocal);
        Q_EMIT abierta();
        co_return;
    }
    if (m_control)
        m_filas = m_control->filasActuales();
    // The service sees the script as it is on screen before any location request. Each step
    // waits for the service a bounded time: once one is not answered, the service is taken for
    // out of reach and the later steps are not tried.
    std::optional<ErrorRed> sinRespuesta;
    setEspera(tr("Enviando los últimos cambios del guion…"));
    try {
        co_await EsperaServicio::esperar(sesion->volcar());
    } catch (const ErrorRed &error) {
        sinRespuesta = error;
    }
    if (!yo || !sesion)
        co_return;

    // Created even when the flush got no answer, because fueraDeAlcance needs the store to find
    // out whether there is an offline copy to show.
    m_almacen = std::make_unique<LocacionesSinConexion>(sesion->codigo(),
                                                        LocacionesSinConexion::carpeta());
    connect(m_almacen.get(), &LocacionesSinConexion::conflictosCambiados, this,
            &VistaLocaciones::redibujarBanner);
    connect(m_almacen.get(), &LocacionesSinConexion::pendientesCambiados, this,
            &VistaLocaciones::programarReintento);
    // The connection above reports later changes, while conflicts the store already holds need
    // this first call.
    redibujarBanner();
    if (!sinRespuesta) {
        setEspera(tr("Sincronizando la copia de las locaciones en este equipo…"));
        try {
            const std::optional<QStringList> errores
                = co_await EsperaServicio::esperar(m_almacen->sincronizar(SesionGuion::cliente()));
            // Only the first error is shown, as the header has a single line for notices. Such
            // errors do not stop the opening: the list is still loaded from the service.
            if (yo && errores && !errores->isEmpty())
                setAviso(errores->first());
        } catch (const ErrorRed &error) {
            sinRespuesta = error;
        }
        if (!yo)
            co_return;
    }

    if (sinRespuesta) {
        // Both this and the reset of m_cargando must precede redibujar: the first decides which
        // page is shown, and the second takes the busy bar away.
        fueraDeAlcance(*sinRespuesta);
        m_cargando = false;
        redibujar();
    } else {
        // cargar handles its own failures and does its own redraw, so nothing is left to do here
        // for either result.
        co_await cargar();
    }
    if (!yo)
        co_return;
    // Opens the first record of the unfiltered list, unless a row was chosen during the load.
    // After a failed load the list is empty and nothing is opened.
    if (!m_seleccion && !m_lista.isEmpty()) {
        if (const std::optional<qint64> id = Locaciones::id(m_lista.first())) {
            co_await abrir(*id);
            if (!yo)
                co_return;
        }
    }
    Q_EMIT abierta();
}

QCoro::Task<> VistaLocaciones::sincronizarAlMostrar()
{
    // The store runs one synchronisation at a time; its result is not shown.
    if (m_almacen)
        co_await m_almacen->sincronizar(SesionGuion::cliente());
}

// Starts the wait only if there is a store, the window is offline, something is pending and no
// wait is running. redibujar calls this on each redraw, and the last condition leaves a wait
// already under way to run its course.
void VistaLocaciones::programarReintento()
{
    if (m_almacen && m_sinRed && !m_almacen->pendientes().isEmpty() && !m_reintento->activo())
        m_reintento->iniciar(esperaReintento);
}

// The offline view stays for the life of the window, but what was changed in it goes up as soon
// as the service answers again; the store then refreshes its copy, and the "por subir" marks go.
QCoro::Task<> VistaLocaciones::reintentar()
{
    QPointer<VistaLocaciones> yo(this);
    // Has to come before the checks and the wait: programarReintento does not start a timer that
    // is still active, so the cycle could not begin again below.
    m_reintento->detener();
    if (!m_almacen || m_almacen->pendientes().isEmpty())
        co_return;
    const std::optional<QStringList> errores
        = co_await m_almacen->sincronizar(SesionGuion::cliente());
    if (!yo)
        co_return;
    if (errores && !errores->isEmpty())
        setAviso(errores->first());
    // If changes are still pending another wait of 15 seconds begins. Once the store has none
    // left, the cycle ends by itself.
    programarReintento();
}

// Fetches the whole list and redraws. It does not touch m_aviso on success, so a notice set by
// mostrar just before survives the reload, and the open record is left alone too. It must not be
// relied on to refresh the sheet.
QCoro::Task<> VistaLocaciones::cargar()
{
    QPointer<VistaLocaciones> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    if (!sesion || sesion->esLocal())
        co_return;
    QJsonObject respuesta;
    bool cargada = false;
    setEspera(tr("Cargando las locaciones…"));
    try {
        respuesta = co_await EsperaServicio::esperar(
            sesion->locaciones(QStringLiteral("GET"), QString()));
        // Set only after the reply has arrived. On a failure the lists below keep their previous
        // contents instead of being emptied.
        cargada = true;
    } catch (const ErrorRed &error) {
        // A lost connection may switch the window to the offline copy, while the other errors
        // caught below only show a notice.
        if (yo)
            fueraDeAlcance(error);
    } catch (const Error &error) {
        if (yo)
            setAviso(error.descripcion());
    }
    if (!yo)
        co_return;
    if (cargada) {
        m_lista = objetosLocaciones(respuesta.value(u"locaciones"));
        m_sinFicha = objetosLocaciones(respuesta.value(u"sinFicha"));
        m_biblioteca = objetosLocaciones(respuesta.value(u"biblioteca"));
        m_tipos = textos(respuesta.value(u"tiposSugeridos"));
        const QJsonValue soloLectura = respuesta.value(u"soloLectura");
        // An absent or malformed flag counts as read-only, so the buttons to add or complete a
        // location appear only after an explicit false.
        m_soloLectura = soloLectura.isBool() ? soloLectura.toBool() : true;
    }
    // Cleared after success and failure alike. Otherwise the detail would keep its busy bar, and
    // the empty-list message would never appear.
    m_cargando = false;
    redibujar();
}

QCoro::Task<> VistaLocaciones::abrir(qint64 id)
{
    QPointer<VistaLocaciones> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    // Leaves any new-location form, which redibujar then replaces. This first redraw marks the
    // chosen row at once, and a record already open stays in view until the reply arrives.
    m_nueva = false;
    m_seleccion = id;
    redibujar();
    if (!sesion)
        co_return;
    try {
        QJsonObject registro = co_await EsperaServicio::esperar(
            sesion->locaciones(QStringLiteral("GET"), QString::number(id)));
        if (!yo)
            co_return;
        // Replaced only once the full record is here. The notice of an earlier failure goes with
        // it.
        m_ficha = std::move(registro);
        m_aviso.reset();
    } catch (const Error &error) {
        if (!yo)
            co_return;
        m_aviso = error.descripcion();
    }
    redibujar();
}

// Creates a location from the form's name and hands the reply to mostrar. A failure only changes
// the header through setAviso, without rebuilding the detail, so the form and the typed name
// remain for another try.
QCoro::Task<> VistaLocaciones::crear()
{
    // Checked here as well as on the button's enabled state, so a blank name sends no request
    // however this is called.
    const QString nombre = sinEspacios(m_nombreNueva);
    QPointer<SesionGuion> sesion = m_sesion;
    if (nombre.isEmpty() || !sesion)
        co_return;
    QPointer<VistaLocaciones> yo(this);
    QJsonObject cuerpo;
    cuerpo.insert(QStringLiteral("nombre"), nombre);
    try {
        const QJsonObject respuesta
            = co_await sesion->locaciones(QStringLiteral("POST"), QString(), cuerpo);
        if (yo)
            yo->mostrar(respuesta);
    } catch (const Error &error) {
        if (yo)
            yo->setAviso(error.descripcion());
    }
}

// Creates the record of a list entry that has none. The id is taken by value because the coroutine
// outlives the click, and the row whose lambda holds the string may be deleted by a redraw during
// the wait.
QCoro::Task<> VistaLocaciones::completar(QString catalogoId)
{
    QPointer<SesionGuion> sesion = m_sesion;
    if (!sesion)
        co_return;
    QPointer<VistaLocaciones> yo(this);
    QJsonObject cuerpo;
    cuerpo.insert(QStringLiteral("catalogoId"), catalogoId);
    try {
        const QJsonObject respuesta = co_await sesion->locaciones(
            QStringLiteral("POST"), QStringLiteral("completar"), cuerpo);
        if (yo)
            yo->mostrar(respuesta);
    } catch (const Error &error) {
        if (yo)
            yo->setAviso(error.descripcion());
    }
}

// Sets the state or the notice but does not change the page. The callers follow it with redibujar,
// which reads m_sinRed.
void VistaLocaciones::fueraDeAlcance(const ErrorRed &error)
{
    // Out of reach with an offline copy at hand: that copy is the window from now on.
    if (m_almacen && m_almacen->copia())
        m_sinRed = true;
    else
        setAviso(error.descripcion());
}

// The text is kept as well as shown because the waiting label is built by redibujarDetalle: one
// built later, or rebuilt by a redraw, starts from m_espera.
void VistaLocaciones::setEspera(const QString &texto)
{
    m_espera = texto;
    if (m_textoEspera)
        m_textoEspera->setText(texto);
}

// Common end of crear and completar. The record in the reply becomes the open one, and a reply
// without a "locacion" object leaves nothing open.
void VistaLocaciones::mostrar(const QJsonObject &respuesta)
{
    m_nueva = false;
    const QJsonValue locacion = respuesta.value(u"locacion");
    if (locacion.isObject())
        m_ficha = locacion.toObject();
    else
        m_ficha.reset();
    // The selection has to follow the record, since filaLocacion highlights the row whose id
    // equals it.
    m_seleccion = m_ficha ? Locaciones::id(*m_ficha) : std::nullopt;
    m_aviso = Locaciones::texto(respuesta.value(u"aviso"));
    redibujar();
    // Not awaited: a QCoro task starts at once and goes on by itself. The record is already on
    // screen, and the list catches up when the reply arrives.
    cargar();
}

// Only the list is redrawn, so the open sheet stays even if its row is filtered out.
void VistaLocaciones::setFiltro(const QString &filtro)
{
    if (filtro == m_filtro)
        return;
    m_filtro = filtro;
    redibujarLista();
}

// Serves both typing and code. The field is written only when its text differs, because setText
// while typing would move the cursor to the end. There is no loop either, as setText does not emit
// textEdited.
void VistaLocaciones::setNombreNueva(const QString &nombre)
{
    m_nombreNueva = nombre;
    if (m_campoNombre && m_campoNombre->text() != nombre)
        m_campoNombre->setText(nombre);
    if (m_crear)
        m_crear->setEnabled(!sinEspacios(m_nombreNueva).isEmpty());
}

// Starts a blank form and closes the open record. The "+ Nueva locación" button of the empty page
// takes another path, which keeps the typed name.
void VistaLocaciones::empezarNueva()
{
    m_nueva = true;
    m_nombreNueva.clear();
    m_seleccion.reset();
    m_ficha.reset();
    redibujar();
    // Needed when the form was already open: redibujarDetalle then leaves it untouched, with the
    // old text still in the field. This call empties it and disables "Crear".
    setNombreNueva(QString());
    if (m_campoNombre)
        m_campoNombre->setFocus();
}

// The flag changes before the dialog is opened or closed, so the reset made when the dialog
// finishes finds it already false on a close from here.
void VistaLocaciones::setRevisando(bool revisando)
{
    if (revisando == m_revisando)
        return;
    m_revisando = revisando;
    if (revisando)
        revisar();
    else if (m_revision)
        m_revision->close();
}

void VistaLocaciones::revisar()
{
    if (!m_almacen) {
        // Without this reset the flag would stay true with no dialog open, and setRevisando would
        // ignore the next request as no change.
        m_revisando = false;
        return;
    }
    // Names from the online list, the first of an id winning.
    QHash<qint64, QString> nombres;
    for (const QJsonObject &registro : std::as_const(m_lista)) {
        if (const std::optional<qint64> id = Locaciones::id(registro); id && !nombres.contains(*id))
            nombres.insert(*id, Locaciones::texto(registro.value(u"nombre")).value_or(QString()));
    }
    m_revision = new VistaConflictosLocaciones(m_almacen.get(), nombres, this);
    m_revision->setAttribute(Qt::WA_DeleteOnClose);
    // Fetches the selected record again, since the copy in the sheet may predate the choice made
    // in the review.
    connect(m_revision, &VistaConflictosLocaciones::listo, this, [this] {
        if (m_seleccion)
            abrir(*m_seleccion);
    });
    // Covers a dialog closed by the user. If the flag stayed true, "Revisar" would do nothing from
    // then on.
    connect(m_revision, &QDialog::finished, this, [this] { m_revisando = false; });
    // open returns at once and blocks only this window. The dialog deletes itself on closing,
    // through the attribute set above.
    m_revision->open();
}

// Shows a notice, or hides it when given none. It redraws just the header, which makes it usable
// from the sheet's own signals without rebuilding the sheet.
void VistaLocaciones::setAviso(std::optional<QString> aviso)
{
    m_aviso = std::move(aviso);
    redibujarCabecera();
    Q_EMIT estadoCambiado();
}

void VistaLocaciones::construirLista(QVBoxLayout *columna)
{
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(6);
    m_estados = new QComboBox(this);
    m_estados->setObjectName(QStringLiteral("estados"));
    // The item's data is the empty filter, which filtradas takes as no filter at all. The other
    // items carry the raw state, while the user sees its readable name.
    m_estados->addItem(tr("Todos los estados"), QString());
    for (const QString &estado : Locaciones::estados())
        m_estados->addItem(Locaciones::nombreEstado(estado), estado);
    // `activated` comes only from the user's choice, so redibujarLista can set the current index
    // without setting off another redraw.
    connect(m_estados, &QComboBox::activated, this,
            [this](int indice) { setFiltro(m_estados->itemData(indice).toString()); });
    cabecera->addWidget(m_estados, 1);
    m_nuevaBoton = new QPushButton(tr("+ Nueva"), this);
    m_nuevaBoton->setObjectName(QStringLiteral("nueva"));
    m_nuevaBoton->setAutoDefault(false);
    connect(m_nuevaBoton, &QPushButton::clicked, this, &VistaLocaciones::empezarNueva);
    cabecera->addWidget(m_nuevaBoton);
    columna->addLayout(cabecera);

    auto *desplazable = new QScrollArea(this);
    desplazable->setObjectName(QStringLiteral("listaLocaciones"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's colour shows through the viewport and around the rounded background. No
    // translucent-background attribute: without a compositor that leaves the column black.
    auto *fondo = new Fondo(8, 0.04, desplazable);
    desplazable->viewport()->setAutoFillBackground(false);
    m_filasLista = new QVBoxLayout(fondo);
    m_filasLista->setContentsMargins(4, 4, 4, 4);
    m_filasLista->setSpacing(2);
    // Keeps a short list together at the top instead of spreading its rows over the height.
    m_filasLista->setAlignment(Qt::AlignTop);
    desplazable->setWidget(fondo);
    columna->addWidget(desplazable, 1);
}

// Brings the whole window in line with the members. It may be called at any time, even from a
// click on a widget it replaces, because the old widgets are deleted later and not on the spot.
void VistaLocaciones::redibujar()
{
    redibujarCabecera();
    // A local script wins over everything else. The offline page needs both the store and the
    // out-of-reach state, and the main page serves every other case, including the load.
    m_cuerpo->setCurrentIndex(m_sesion && m_sesion->esLocal() ? guionLocal
                                  : m_almacen && m_sinRed     ? Pagina::sinConexion
                                                              : principal);
    // The layout is empty only the first time, so later redraws keep the same offline view with
    // whatever is being edited in it.
    if (m_almacen && m_sinRed && m_sinConexion->layout()->isEmpty())
        m_sinConexion->layout()->addWidget(
            new VistaLocacionesSinConexion(m_almacen.get(), m_sinConexion));
    redibujarBanner();
    redibujarLista();
    redibujarDetalle();
    programarReintento();
    Q_EMIT estadoCambiado();
}

void VistaLocaciones::redibujarCabecera()
{
    m_textoAviso->setText(m_aviso.value_or(QString()));
    m_textoAviso->setVisible(m_aviso.has_value());
}

// Called on each redraw and whenever the store reports a change in its conflicts. With none, or
// before there is a store, the banner is hidden and its old text does not matter.
void VistaLocaciones::redibujarBanner()
{
    const qsizetype conflictos = m_almacen ? m_almacen->conflictos().size() : 0;
    if (conflictos == 1) {
        m_textoBanner->setText(tr("Algo que cambiaste sin conexión en una locación también lo "
                                  "cambió alguien más: elige con cuál quedarte."));
    } else if (conflictos > 1) {
        m_textoBanner->setText(tr("%1 locaciones que cambiaste sin conexión también las cambió "
                                  "alguien más: elige con cuál quedarte.")
                                   .arg(conflictos));
    }
    m_banner->setVisible(conflictos > 0);
}

// Rebuilds all the rows from m_lista and m_sinFicha. The filter applies to the former only, so
// entries without a record are listed under any state.
void VistaLocaciones::redibujarLista()
{
    m_nuevaBoton->setVisible(!m_soloLectura);
    m_estados->setCurrentIndex(std::max(0, m_estados->findData(m_filtro)));

    // A row may be the one whose click got here: the old rows go once the event is over.
    while (QLayoutItem *item = m_filasLista->takeAt(0)) {
        if (QWidget *anterior = item->widget())
            retirar(anterior);
        // takeAt hands over the layout item, which is not the widget: deleting it leaves the row
        // alive until its own deferred deletion.
        delete item;
    }
    QWidget *fondo = m_filasLista->parentWidget();
    const QList<QJsonObject> registros = filtradas();
    // During the load an empty list means only that no reply has come yet, so the message waits.
    if (registros.isEmpty() && !m_cargando) {
        QLabel *vacia
            = rotulo(tr("Todavía no hay locaciones en este guion."), pieLocaciones, fondo);
        vacia->setObjectName(QStringLiteral("listaVacia"));
        vacia->setWordWrap(true);
        vacia->setContentsMargins(8, 8, 8, 8);
        m_filasLista->addWidget(vacia);
    }
    for (const QJsonObject &registro : registros)
        m_filasLista->addWidget(filaLocacion(registro));
    if (!m_sinFicha.isEmpty()) {
        QLabel *titulo
            = rotulo(tr("Sin ficha (del desglose)"), pieLocaciones, fondo, QFont::DemiBold);
        titulo->setObjectName(QStringLiteral("sinFicha"));
        titulo->setContentsMargins(10, 12, 10, 0);
        m_filasLista->addWidget(titulo);
        for (const QJsonObject &entrada : std::as_const(m_sinFicha))
            m_filasLista->addWidget(filaSinFicha(entrada));
    }
}

QWidget *VistaLocaciones::filaLocacion(const QJsonObject &registro)
{
    const std::optional<qint64> id = Locaciones::id(registro);
    // The `id &&` matters: two empty optionals compare equal, so with nothing selected a record
    // without an id would otherwise be highlighted.
    auto *fila = new FilaLocacion(
        Locaciones::texto(registro.value(u"nombre")).value_or(QString()),
        Locaciones::nombreEstado(Locaciones::texto(registro.value(u"estado")).value_or(QString()))
            .toUpper(),
        id && id == m_seleccion, m_filasLista->parentWidget());
    fila->setObjectName(QStringLiteral("locacion"));
    // A record without an id cannot be requested from the service, so its row is shown but does
    // nothing when clicked.
    if (id)
        connect(fila, &QAbstractButton::clicked, this, [this, id] { abrir(*id); });
    return fila;
}

QWidget *VistaLocaciones::filaSinFicha(const QJsonObject &entrada)
{
    auto *fila = new QWidget(m_filasLista->parentWidget());
    fila->setObjectName(QStringLiteral("entradaSinFicha"));
    auto *horizontal = new QHBoxLayout(fila);
    horizontal->setContentsMargins(10, 4, 10, 4);
    auto *nombre
        = new QLabel(Locaciones::texto(entrada.value(u"nombre")).value_or(QString()), fila);
    nombre->setTextFormat(Qt::PlainText);
    horizontal->addWidget(nombre, 1);
    if (!m_soloLectura) {
        auto *completar = new QPushButton(tr("Completar ficha"), fila);
        completar->setObjectName(QStringLiteral("completar"));
        completar->setFlat(true);
        completar->setAutoDefault(false);
        completar->setCursor(Qt::PointingHandCursor);
        completar->setFont(escalada(completar->font(), pieLocaciones));
        completar->setForegroundRole(QPalette::Link);
        const QString catalogoId
            = Locaciones::texto(entrada.value(u"catalogoId")).value_or(QString());
        // The id is captured by value because the lambda runs long after this method has returned.
        // `this->` is needed since the local button hides the method of the same name.
        connect(completar, &QPushButton::clicked, this,
                [this, catalogoId] { this->completar(catalogoId); });
        horizontal->addWidget(completar);
    }
    return fila;
}

// Chooses what fills the middle: the new-location form first, then the open record's sheet, the
// busy bar during the load, or the empty page. If the sheet already shows that record it is
// updated in place, so a redraw after saving does not lose the user's position. Any other change
// discards the old content and builds the new one.
void VistaLocaciones::redibujarDetalle()
{
    // The sheet stays while the same record is open: its tab, fields and focus with it.
    if (m_ficha && !m_nueva && m_hoja && m_idHoja == Locaciones::id(*m_ficha)) {
        m_hoja->setFicha(*m_ficha);
        // Repeated on each update because the flag comes with the record and may differ from one
        // reply to the next. Only a literal true disables the sheet.
        m_hoja->setEnabled(m_ficha->value(u"soloLectura") != QJsonValue(true));
        redibujarEscenas();
        return;
    }
    if (m_contenidoDetalle) {
        // A form being filled stays as it is.
        if (m_nueva && m_campoNombre)
            return;
        // Removing it from the layout does not destroy it, so it is hidden and deleted separately.
        m_detalle->removeWidget(m_contenidoDetalle);
        // The sheet holds a web view, which must not become a window of its own on the way out.
        m_contenidoDetalle->hide();
        // Deferred because the call may come from this very widget, for instance from the sheet's
        // `borrada` or the form's "Crear" button.
        m_contenidoDetalle->deleteLater();
        // The deletion is still pending, so these are cleared now: the rest of the class tests
        // them to know whether a form or a sheet exists.
        m_contenidoDetalle = nullptr;
        m_campoNombre = nullptr;
        m_crear = nullptr;
        m_hoja = nullptr;
        m_idHoja.reset();
    }
    QWidget *detalle = m_detalle->parentWidget();
    if (m_nueva) {
        m_contenidoDetalle = formularioNueva();
    } else if (m_ficha) {
        // Remembers whose sheet this is, for the comparison that decides on the next redraw
        // whether to keep it.
        m_idHoja = Locaciones::id(*m_ficha);
        m_hoja = new FichaLocacion(*m_ficha, m_sesion, m_tipos, m_biblioteca, m_pestana, detalle);
        m_hoja->setEnabled(m_ficha->value(u"soloLectura") != QJsonValue(true));
        // The id is normally unchanged, so the redraw updates this same sheet in place. The reload
        // then brings the list's name and state up to date.
        connect(m_hoja, &FichaLocacion::cambiada, this, [this](const QJsonObject &registro) {
            m_ficha = registro;
            redibujar();
            cargar();
        });
        // Both must go before the redraw, or the sheet of the deleted record would be kept and its
        // row stay selected.
        connect(m_hoja, &FichaLocacion::borrada, this, [this] {
            m_ficha.reset();
            m_seleccion.reset();
            redibujar();
            cargar();
        });
        connect(m_hoja, &FichaLocacion::avisar, this,
                [this](const std::optional<QString> &aviso) { setAviso(aviso); });
        m_contenidoDetalle = m_hoja;
    } else if (m_cargando) {
        auto *espera = new QWidget(detalle);
        auto *centro = new QVBoxLayout(espera);
        auto *ocupado = new QProgressBar(espera);
        ocupado->setObjectName(QStringLiteral("cargando"));
        // An empty range makes the bar show activity without a percentage.
        ocupado->setRange(0, 0);
        ocupado->setTextVisible(false);
        ocupado->setFixedWidth(120);
        centro->addStretch();
        centro->addWidget(ocupado, 0, Qt::AlignHCenter);
        // What the bar waits for: a service that does not answer keeps it for a while.
        m_textoEspera = new QLabel(m_espera, espera);
        m_textoEspera->setObjectName(QStringLiteral("esperando"));
        m_textoEspera->setAlignment(Qt::AlignCenter);
        m_textoEspera->setWordWrap(true);
        m_textoEspera->setForegroundRole(QPalette::PlaceholderText);
        centro->addWidget(m_textoEspera, 0, Qt::AlignHCenter);
        centro->addStretch();
        m_contenidoDetalle = espera;
    } else {
        m_contenidoDetalle = vacio();
    }
    m_detalle->addWidget(m_contenidoDetalle);
    redibujarEscenas();
}

void VistaLocaciones::redibujarEscenas()
{
    const bool abierta = m_ficha && !m_nueva;
    // The column depends on the record's catalogue entry and place only.
    const QJsonObject clave = abierta ? QJsonObject {{"catalogoId", m_ficha->value(u"catalogoId")},
                                                     {"latitud", m_ficha->value(u"latitud")},
                                                     {"longitud", m_ficha->value(u"longitud")}}
                                      : QJsonObject();
    if (m_escenas && abierta && clave == m_claveEscenas)
        return;
    if (m_escenas) {
        // The layout gives the column up first, then retirar hides it and deletes it later, since
        // this too can run inside a click.
        m_fila->removeWidget(m_escenas);
        retirar(m_escenas);
        m_escenas = nullptr;
    }
    // Stored even when nothing is open, as an empty object, so the key always describes what is on
    // screen.
    m_claveEscenas = clave;
    m_divisorEscenas->setVisible(abierta);
    if (!abierta)
        return;
    // m_filas holds the script's rows as they were when the window first opened.
    m_escenas
        = new EscenasEnLocacion(*m_ficha, m_sesion, m_filas, m_divisorEscenas->parentWidget());
    m_escenas->setFixedWidth(anchoEscenas);
    m_fila->addWidget(m_escenas);
}

QWidget *VistaLocaciones::formularioNueva()
{
    auto *formulario = new QWidget(m_detalle->parentWidget());
    formulario->setObjectName(QStringLiteral("formularioNueva"));
    auto *columna = new QVBoxLayout(formulario);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(10);
    auto *titulo = new QLabel(tr("Nueva locación"), formulario);
    titulo->setFont(escalada(titulo->font(), titulo3Locaciones, QFont::DemiBold));
    columna->addWidget(titulo);
    columna->addWidget(new QLabel(tr("Nombre"), formulario));
    // Starts from m_nombreNueva, so a name kept from an earlier form appears again.
    m_campoNombre = new QLineEdit(m_nombreNueva, formulario);
    m_campoNombre->setObjectName(QStringLiteral("nombreNueva"));
    m_campoNombre->setPlaceholderText(tr("Ej. Casa de la colonia Roma"));
    // textEdited reports the user's typing only, so text set by setNombreNueva does not come back
    // to it.
    connect(m_campoNombre, &QLineEdit::textEdited, this, &VistaLocaciones::setNombreNueva);
    // Return reaches "Crear", the dialog's default button, which is disabled for a blank name.
    columna->addWidget(m_campoNombre);
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    m_crear = new QPushButton(tr("Crear"), formulario);
    m_crear->setObjectName(QStringLiteral("crear"));
    // The window's other buttons turn autoDefault off, so that none of them takes Return away from
    // this one.
    m_crear->setDefault(true);
    m_crear->setEnabled(!sinEspacios(m_nombreNueva).isEmpty());
    connect(m_crear, &QPushButton::clicked, this, [this] { crear(); });
    fila->addWidget(m_crear);
    columna->addLayout(fila);
    columna->addStretch(1);
    return formulario;
}

// The page for when no record is open, no form is being filled and nothing is loading. A read-only
// script gets the text without the button.
QWidget *VistaLocaciones::vacio()
{
    auto *caja = new QWidget(m_detalle->parentWidget());
    caja->setObjectName(QStringLiteral("sinLocacion"));
    auto *columna = new QVBoxLayout(caja);
    columna->setSpacing(10);
    columna->addStretch(1);
    auto *texto
        = new QLabel(tr("Aún no existe ninguna locación guardada para este proyecto."), caja);
    texto->setObjectName(QStringLiteral("textoVacio"));
    texto->setForegroundRole(QPalette::PlaceholderText);
    texto->setAlignment(Qt::AlignCenter);
    columna->addWidget(texto);
    if (!m_soloLectura) {
        auto *nueva = new QPushButton(tr("+ Nueva locación"), caja);
        nueva->setObjectName(QStringLiteral("nuevaLocacion"));
        nueva->setAutoDefault(false);
        // redibujar replaces this page, and with it the button being clicked, which is possible
        // because the deletion is deferred. The focus can be set only afterwards, once the new
        // form has created its field.
        connect(nueva, &QPushButton::clicked, this, [this] {
            // The form keeps whatever name was typed before.
            m_nueva = true;
            redibujar();
            if (m_campoNombre)
                m_campoNombre->setFocus();
        });
        columna->addWidget(nueva, 0, Qt::AlignCenter);
    }
    columna->addStretch(1);
    return caja;
}
