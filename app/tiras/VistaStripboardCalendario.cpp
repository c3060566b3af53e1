/*
 * Lays the shooting calendar out as a scrolling column and sends the user's changes back through
 * the window. mostrar() stores one snapshot of the session's data, the calendar and the rows, then
 * gives the column ids and heights; crearMarco() later builds widgets from that snapshot by index.
 * Typed banner times, drops and the banner editor leave the snapshot alone and pass a change to
 * cambiarCalendario() with the scene weights. The search runs over the same snapshot and keeps row
 * ids as hits. showEvent() takes the scene rows, on which heights and weights depend, and starts
 * the availability refresh.
 */
#include "VistaStripboardCalendario.h"
#include "produccion/ProduccionGuion.h"

#include "ColumnaTiras.h"
#include "ExportarStripboard.h"
#include "FilaBanner.h"
#include "MarcoFilaCalendario.h"
#include "TiraStrip.h"
#include "calendario/BannerEditando.h"
#include "calendario/BannerVista.h"
#include "calendario/MarcaConflicto.h"
#include "calendario/OpcionesGrupo.h"
#include "plataforma/Iconos.h"
#include "produccion/Desglose.h"
#include "produccion/Disponibilidad.h"
#include "reportes/DisenoReporte.h"
#include "sesion/SesionGuion.h"
#include "ventana/TamanoHoja.h"
#include "ventana/VentanaEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace SC = StripboardCalendario;

namespace {

// Heights of the row frames; the 3-px border of the current-hit outline is inside them.
constexpr int altoStrip = 72;
constexpr int altoBanner = 50;
constexpr int altoFin = 32;
// Space after an end-of-day row, on top of the usual gap between rows.
constexpr int despuesDelFin = 8;
// How long the search takes to glide the current hit to the middle of the list.
constexpr int duracionCentrado = 220;

// The availability first (the conflict marks read it), then the user's stripboard layout, kept
// here for the export. Stops after the refresh when the board has closed meanwhile.
QCoro::Task<> refrescarYTraer(QPointer<SesionGuion> sesion, std::shared_ptr<bool> abierta)
{
    if (!sesion)
        co_return;
    co_await sesion->refrescarDisponibilidad();
    // The flag is shared rather than read from the board, so this test still works when the board
    // was destroyed during the wait.
    if (!*abierta)
        co_return;
    co_await DisenoReporte::traer(Reporte::stripboard);
}

} // namespace

VistaStripboardCalendario::VistaStripboardCalendario(SesionGuion &sesion, VentanaEditor &control,
                                                     QWidget *padre)
    : TableroProduccion(tr("Stripboard"), sesion, control, padre)
{
    resize(TamanoHoja::tamano(980, 720, &control));
    construir();
    // The conflict marks read the availability.
    connect(&sesion, &SesionGuion::disponibilidadCambiada, this,
            &VistaStripboardCalendario::programar);
    // Coming back to the application may mean availability changed elsewhere.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
        if (e == Qt::ApplicationActive && isVisible() && m_sesion)
            m_sesion->refrescarDisponibilidad();
    });
    // m_filas is still empty at this point; showEvent() fills it and calls reconstruir() again.
    reconstruir();
}

// Covers a board destroyed while visible: once the base destructors run, a hide event no longer
// reaches this class's hideEvent(), so the flag has to be cleared here.
VistaStripboardCalendario::~VistaStripboardCalendario()
{
    *m_abierta = false;
}

void VistaStripboardCalendario::construir()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QHBoxLayout *fila = cabecera(1.3);
    fila->setContentsMargins(16, 16, 16, 16);
    fila->addWidget(selectorUnidades());
    m_exportar = boton(tr("Exportar PDF"));
    connect(m_exportar, &QPushButton::clicked, this, [this] {
        if (!m_sesion)
            return;
        // The export gets a calendar taken at the click, not the stored snapshot.
        ExportarStripboard::calendario(m_sesion, calendario(), m_filas,
                                       m_unidad.isEmpty() ? std::nullopt : std::optional(m_unidad));
    });
    fila->addWidget(m_exportar);
    m_buscar = new QToolButton(this);
    m_buscar->setObjectName(QStringLiteral("buscar"));
    m_buscar->setIcon(Iconos::icono(QStringLiteral("magnifyingglass"), m_buscar));
    m_buscar->setToolTip(tr("Buscar"));
    connect(m_buscar, &QToolButton::clicked, this, &VistaStripboardCalendario::alternarBusqueda);
    fila->addWidget(m_buscar);
    auto *atajo = new QShortcut(QKeySequence::Find, this);
    connect(atajo, &QShortcut::activated, this, &VistaStripboardCalendario::alternarBusqueda);
    fila->addWidget(botonCerrar());
    v->addLayout(fila);

    m_barra = new QWidget(this);
    auto *hb = new QHBoxLayout(m_barra);
    hb->setContentsMargins(16, 0, 16, 10);
    m_busqueda = new QLineEdit(m_barra);
    m_busqueda->setPlaceholderText(tr("Buscar en el stripboard"));
    // New text starts again from its first hit. buscar() has to run before marcarActual(), which
    // reads the hits it leaves; only the latter call centres the row.
    connect(m_busqueda, &QLineEdit::textChanged, this, [this] {
        m_actual = 0;
        buscar();
        marcarActual(true);
    });
    m_contador = new QLabel(m_barra);
    m_contador->setFixedWidth(90);
    hb->addWidget(m_busqueda, 1);
    hb->addWidget(m_contador);
    const auto boton = [this, hb](const QString &simbolo, auto accion) {
        auto *b = new QToolButton(m_barra);
        b->setObjectName(simbolo);
        b->setIcon(Iconos::icono(simbolo, b));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, accion);
        hb->addWidget(b);
    };
    boton(QStringLiteral("chevron.up"), [this] { mover(-1); });
    boton(QStringLiteral("chevron.down"), [this] { mover(1); });
    // Unlike alternarBusqueda(), which leaves the text and hits in place, the cross also clears
    // the text, and the textChanged signal that follows runs the search again with none.
    boton(QStringLiteral("xmark"), [this] {
        m_barra->hide();
        m_busqueda->clear();
    });
    m_barra->hide();
    v->addWidget(m_barra);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    v->addWidget(divisor);

    m_columna = new ColumnaTiras(
        [this](qsizetype indice, QWidget *padre) { return crearMarco(indice, padre); }, {}, this);
    m_columna->setFrameShape(QFrame::NoFrame);
    m_columna->setMargen(14);
    m_columna->setSeparacion(5);
    m_columna->setBordeArrastre(40);
    // A row's content follows the calendar only by being made anew, except a strip whose
    // summary is being typed: it stays until the typing ends, and its commit rebuilds it.
    m_columna->setConservar([](QWidget *marco) {
        const auto *tira = marco->findChild<TiraStrip *>();
        return tira && tira->editandoResumen();
    });
    v->addWidget(m_columna, 1);
    m_vacio = aviso(tr("Todavía no hay nada agendado en el Calendario."));
    v->addWidget(m_vacio, 1);
}

// Weight of each scene by id. When an id occurs twice in m_filas the first row counts: 5 followed
// by 3 gives 5. A scene absent from m_filas has no entry.
QHash<QString, qint64> VistaStripboardCalendario::octavos() const
{
    QHash<QString, qint64> mapa;
    for (const FilaEscena &f : m_filas) {
        if (!mapa.contains(f.id))
            mapa.insert(f.id, f.octavos);
    }
    return mapa;
}

SC::Fuentes VistaStripboardCalendario::fuentes() const
{
    SC::Fuentes f;
    f.filas = m_filas;
    if (!m_sesion)
        return f;
    f.renglones = m_sesion->renglones();
    f.catalogo = m_sesion->catalogoDesglose();
    const auto mapa = m_sesion->configuracion().coloresTipoEscena;
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
        f.colores.insert(it.key(), it.value());
    f.configuracion = m_sesion->datosConfiguracion();
    return f;
}

CalendarioRodaje VistaStripboardCalendario::calendario() const
{
    // The session's calendar, its strips weighed by the rows the board took when it showed:
    // a scene laid out since takes no room until the board shows again. Every caller holds a
    // session.
    CalendarioRodaje calendario = m_sesion->produccion().calendario();
    calendario.octavos = octavos();
    return calendario;
}

void VistaStripboardCalendario::mostrar()
{
    if (!m_sesion || !m_control)
        return;
    // The order matters: m_miembros reads m_datos, m_todos reads m_cal, and the rows the column
    // makes read all of them, so the whole snapshot is replaced before ponerFilas().
    m_datos = fuentes();
    m_cal.emplace(calendario());
    m_miembros = MiembrosEscenas(m_datos.renglones, m_datos.configuracion);
    m_todos = m_cal->todos();
    const QList<QJsonObject> unidades = Desglose::unidades(m_datos.configuracion);
    llenarUnidades(unidades);
    m_unidadesMostradas = unidades;

    m_mostradas = SC::filasDe(*m_cal, unidades, m_unidad);
    m_vacio->setVisible(m_mostradas.isEmpty());
    m_columna->setVisible(!m_mostradas.isEmpty());
    m_exportar->setVisible(!m_mostradas.isEmpty());
    QSet<QString> conocidas;
    for (const FilaEscena &f : std::as_const(m_filas))
        conocidas.insert(f.id);
    QList<ColumnaTiras::Fila> filas;
    filas.reserve(m_mostradas.size());
    for (const SC::Fila &fila : std::as_const(m_mostradas)) {
        int alto = altoStrip;
        // 32 + 8 = 40. crearMarco() adds the same 8 px to its bottom margin, which keeps them
        // blank below the label: 40 - 3 - 11 leaves 26 px for it. Change both places together.
        if (fila.tipo == SC::Fila::Tipo::fin)
            alto = altoFin + despuesDelFin;
        else if (fila.item->tipo == CalendarioRodaje::Tipo::banner)
            alto = altoBanner;
        // A scene the rows taken on showing do not know (written since) shows no strip.
        else if (!fila.item->escenaId || !conocidas.contains(*fila.item->escenaId))
            alto = 0;
        // Rows of height 0 are listed too, so that an index from the column names the same entry
        // in m_mostradas.
        filas.append({fila.id(), alto});
    }
    // The hits are renewed first, because crearMarco() asks actual() whether a new frame is the
    // current hit.
    buscar();
    m_columna->ponerFilas(std::move(filas));
}

QWidget *VistaStripboardCalendario::crearMarco(qsizetype indice, QWidget *padre)
{
    const SC::Fila &fila = m_mostradas.at(indice);
    const bool item = fila.tipo == SC::Fila::Tipo::item;
    // Copied because the callbacks outlive `fila`, a reference into m_mostradas, which the next
    // refresh replaces.
    const QString destino = fila.id();
    const QString fecha = fila.fecha;
    MarcoFilaCalendario::Acciones acciones;
    if (item) {
        acciones.soltar = [this, destino, fecha](const QString &texto) {
            return soltar(texto, fecha, destino);
        };
        // The rows stay until a drag of one of them ends.
        acciones.arrastre = [this](bool empieza) {
            if (!empieza)
                m_columna->detenerArrastre();
            retener(empieza);
        };
    }
    auto *marco = new MarcoFilaCalendario(destino, item, std::move(acciones), padre);
    auto *capa = new QVBoxLayout(marco);
    capa->setContentsMargins(3, 3, 3, item ? 3 : 3 + despuesDelFin);
    capa->addWidget(crearFila(fila, marco));
    // marcarActual() reaches only frames that already exist, so one made while scrolling takes its
    // outline here.
    marco->setActual(actual() == destino);
    return marco;
}

QWidget *VistaStripboardCalendario::crearFila(const SC::Fila &fila, QWidget *padre)
{
    if (fila.tipo == SC::Fila::Tipo::fin) {
        auto *fin = new QLabel(
            SC::finDeDia(fila.fecha, m_todos, *m_cal, m_unidadesMostradas, m_unidad), padre);
        fin->setObjectName(QStringLiteral("finDeDia"));
        fin->setAlignment(Qt::AlignCenter);
        QFont letra = fin->font();
        letra.setPointSizeF(letra.pointSizeF() * 0.85);
        letra.setWeight(QFont::Medium);
        fin->setFont(letra);
        // The text colour at 6 % opacity tints the background. HexArgb is needed because the plain
        // name() drops the alpha; both colours stay fixed until the row is made again.
        QColor fondo = palette().color(QPalette::WindowText);
        fondo.setAlphaF(0.06);
        fin->setStyleSheet(QStringLiteral("QLabel#finDeDia { background: %1; color: %2;"
                                          " border-radius: 8px; padding: 6px 0; }")
                               .arg(fondo.name(QColor::HexArgb),
                                    palette().color(QPalette::PlaceholderText).name()));
        return fin;
    }
    if (fila.item->tipo == CalendarioRodaje::Tipo::banner)
        return filaBanner(*fila.item, padre);
    return filaStrip(fila, padre);
}

// The sheet opens for the strip's own row id, while conflicts are looked up for the scene the
// calendar item names, with the row id as fallback when it names none.
QWidget *VistaStripboardCalendario::filaStrip(const SC::Fila &fila, QWidget *padre)
{
    const CalendarioRodaje::Item &item = *fila.item;
    const std::optional<Strip> strip = SC::strip(item, m_datos);
    if (!strip)
        return new QWidget(padre);
    const QString escena = strip->fila.id;
    auto *tira = new TiraStrip(
        *strip, *m_control, m_unidadesMostradas, [this, escena] { abrirHoja(escena); }, padre);
    // Cast or location unavailable that day: the badge sits 4 px in at the top left.
    const Disponibilidad::Conflictos conflictos = m_sesion->disponibilidad().conflictos(
        m_miembros.de(item.escenaId.value_or(escena)), fila.fecha, m_datos.catalogo);
    if (!conflictos.vacio()) {
        auto *marca = new MarcaConflicto(fila.fecha, conflictos, tira);
        marca->setObjectName(QStringLiteral("conflicto"));
        marca->move(4, 4);
        marca->raise();
    }
    // Decided when the row is made; menuStrip() tests for read-only again at the click. The item
    // is captured by value, since `fila` may be gone by then.
    if (!m_sesion->soloLectura()) {
        tira->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            tira, &QWidget::customContextMenuRequested, this,
            [this, tira, item](const QPoint &punto) { menuStrip(item, tira->mapToGlobal(punto)); });
    }
    return tira;
}

QWidget *VistaStripboardCalendario::filaBanner(const CalendarioRodaje::Item &item, QWidget *padre)
{
    const QString id = item.id;
    const bool editable = m_sesion && !m_sesion->soloLectura();
    const auto guardar = [this, id](const QString &horas, const QString &minutos) {
        if (!m_control)
            return;
        // Only the id and the time go into the change. When tiempoGuardado() returns none, the
        // time is sent as an empty string rather than left out.
        const QJsonObject cambio {
            {QStringLiteral("id"), id},
            {QStringLiteral("tiempoEstimado"),
             CalendarioRodaje::tiempoGuardado(horas, minutos).value_or(QString())}};
        m_control->cambiarCalendario(octavos(),
                                     [cambio](CalendarioRodaje &c) { c.guardarBanner(cambio); });
    };
    return new FilaBanner(
        CalendarioRodaje::registro(m_cal->banners, id).value_or(QJsonObject()), editable, guardar,
        [this, id] { abrirBanner(id); }, padre);
}

QWidget *VistaStripboardCalendario::fila(const QString &id) const
{
    return m_columna->fila(id);
}

// Derived from the session at the call, not from m_mostradas, so it can be ahead of the shown
// rows. Rows of height 0 are included.
QStringList VistaStripboardCalendario::idsFilas() const
{
    if (!m_sesion)
        return {};
    const CalendarioRodaje cal = calendario();
    QStringList ids;
    for (const SC::Fila &f : SC::filasDe(cal, Desglose::unidades(cal.configuracion), m_unidad))
        ids.append(f.id());
    return ids;
}

void VistaStripboardCalendario::alternarBusqueda()
{
    // isHidden() reads the bar's own state; isVisible() would also be false whenever the board
    // itself is not on screen.
    const bool mostrar = m_barra->isHidden();
    m_barra->setVisible(mostrar);
    if (mostrar)
        m_busqueda->setFocus(Qt::ShortcutFocusReason);
}

void VistaStripboardCalendario::buscar()
{
    if (!m_cal)
        return;
    m_hallados = SC::buscar(m_busqueda->text(), m_mostradas, *m_cal, m_datos);
    // The position is an index, not a row id: with m_actual at 4 and the hits down to 3, it
    // returns to 0 and the counter reads 1 of 3.
    if (m_actual >= m_hallados.size())
        m_actual = 0;
    if (m_busqueda->text().isEmpty())
        m_contador->clear();
    else if (m_hallados.isEmpty())
        m_contador->setText(tr("Sin resultados"));
    else
        m_contador->setText(tr("%1 de %2").arg(m_actual + 1).arg(m_hallados.size()));
    // No centring here: mostrar() also comes through, and a refresh should not scroll the list
    // away from where the user is.
    marcarActual(false);
}

void VistaStripboardCalendario::mover(int paso)
{
    const int n = int(m_hallados.size());
    if (n == 0)
        return;
    // Wraps at both ends. The second % is needed as C++ keeps the sign of the dividend: from 0
    // with paso -1 and n 3, -1 % 3 is -1, plus 3 is 2, the last hit.
    m_actual = ((m_actual + paso) % n + n) % n;
    buscar();
    marcarActual(true);
}

std::optional<QString> VistaStripboardCalendario::actual() const
{
    if (m_actual < 0 || m_actual >= m_hallados.size())
        return std::nullopt;
    return m_hallados.at(m_actual);
}

void VistaStripboardCalendario::marcarActual(bool centrar)
{
    const std::optional<QString> id = actual();
    const auto &hechas = m_columna->hechas();
    // Each made frame is set, not just the new hit, so the previous outline goes away. Frames not
    // yet made are handled in crearMarco().
    for (auto it = hechas.cbegin(); it != hechas.cend(); ++it) {
        if (auto *marco = qobject_cast<MarcoFilaCalendario *>(it.value()))
            marco->setActual(id && it.key() == *id);
    }
    if (!id || !centrar)
        return;
    for (qsizetype i = 0; i < m_mostradas.size(); ++i) {
        if (m_mostradas.at(i).id() == *id) {
            // The index serves for the column as well, since mostrar() gives it one row per entry
            // of m_mostradas; the hit need not have a frame yet.
            m_columna->centrar(i, duracionCentrado);
            return;
        }
    }
}

void VistaStripboardCalendario::menuStrip(const CalendarioRodaje::Item &item, const QPoint &global)
{
    if (!m_sesion || !m_control || m_sesion->soloLectura())
        return;
    QHash<QString, QString> numeros;
    for (const FilaEscena &f : std::as_const(m_filas)) {
        if (!numeros.contains(f.id))
            numeros.insert(f.id, f.numero);
    }
    QMenu menu(this);
    OpcionesGrupo(item, {item.id}, numeros, octavos(), m_control, {}, this).agregarA(menu);
    // A strip outside any group has nothing to offer on its own.
    if (menu.isEmpty())
        return;
    menu.exec(global);
}

bool VistaStripboardCalendario::soltar(const QString &texto, const QString &fecha,
                                       const QString &destino)
{
    if (!m_sesion || !m_control || m_sesion->soloLectura())
        return false;
    QSet<QString> items;
    // Dropped ids are checked against the session's calendar as it is now, with no unit filter
    // applied.
    for (const CalendarioRodaje::Item &item : calendario().todos())
        items.insert(item.id);
    const QStringList ids = SC::idsSoltados(texto, items, destino);
    if (ids.isEmpty())
        return false;
    // Deferred: the drag's own loop is still running, and the change rebuilds the rows.
    QTimer::singleShot(0, this, [this, ids, fecha, destino] {
        // The window may be gone by the time the timer fires. The board itself is the timer's
        // context, so destroying it cancels the call.
        if (m_control)
            m_control->cambiarCalendario(octavos(), [ids, fecha, destino](CalendarioRodaje &c) {
                c.mover(ids, fecha, destino);
            });
    });
    // True means accepted; the move itself is still queued.
    return true;
}

void VistaStripboardCalendario::abrirBanner(const QString &id)
{
    // m_banner allows one editor at a time: the dialog deletes itself on closing, which sets the
    // QPointer to null and lets the next one open.
    if (!m_sesion || !m_control || m_banner)
        return;
    const CalendarioRodaje cal = calendario();
    const QPointer<VentanaEditor> control = m_control;
    // The weights are those at opening: the callbacks hold this copy and the window pointer, and
    // do not touch the board.
    const QHash<QString, qint64> mapa = octavos();
    // A read-only script still shows the editor; the controller writes none of its changes.
    m_banner = new BannerVista(
        BannerEditando::existente(id, cal), cal,
        [control, mapa](const QJsonObject &registro) {
            if (control)
                control->cambiarCalendario(
                    mapa, [registro](CalendarioRodaje &c) { c.guardarBanner(registro); });
        },
        [control, mapa](const QString &borrado) {
            if (control)
                control->cambiarCalendario(mapa,
                                           [borrado](CalendarioRodaje &c) { c.borrar({borrado}); });
        },
        this);
    m_banner->setAttribute(Qt::WA_DeleteOnClose);
    m_banner->open();
}

void VistaStripboardCalendario::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A dialog can receive several show events, for instance when restored after being minimised;
    // the rest runs at the first alone.
    if (m_mostrada)
        return;
    m_mostrada = true;
    *m_abierta = true;
    // The scene rows are taken once, when the board shows; later scenes wait for the next time.
    if (m_control)
        m_filas = m_control->filasActuales();
    reconstruir();
    // The task is not awaited: it runs on by itself, tied to the session by a QPointer and to the
    // board by the shared flag.
    refrescarYTraer(m_sesion, m_abierta);
}

void VistaStripboardCalendario::hideEvent(QHideEvent *evento)
{
    QDialog::hideEvent(evento);
    *m_abierta = false;
}

// QLineEdit passes Return on to the dialog, where QDialog would press its default button. Taken
// here instead, it steps to the next hit, or to the previous one with Shift; other keys, Escape
// among them, go to QDialog.
void VistaStripboardCalendario::keyPressEvent(QKeyEvent *evento)
{
    if (m_busqueda->hasFocus()
        && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) {
        mover(evento->modifiers() & Qt::ShiftModifier ? -1 : 1);
        return;
    }
    QDialog::keyPressEvent(evento);
}
