/*
 * Builds the calendar dialog and keeps its body in step with the session. A change of the
 * production model, the read-only state, the selection or the previewed proposal asks for one
 * deferred rebuild, which throws the body away and makes it again from `cal()`. Edits never touch
 * that copy: they go as functions to the controller's `cambiarCalendario`, together with the
 * scenes' octavos. The first show loads the scene rows and picks the month before building the
 * body again.
 */
#include "VistaCalendario.h"

#include "plataforma/Escritorio.h"
#include "produccion/ProduccionGuion.h"

#include "ArchivoCalendario.h"
#include "BannerVista.h"
#include "ContornoPropuesta.h"
#include "MesCalendario.h"
#include "PorAsignar.h"
#include "agenda/PropuestaMostrada.h"
#include "produccion/DatosStrip.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/TamanoHoja.h"
#include "ventana/VentanaEditor.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

VistaCalendario::VistaCalendario(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(sesion)
    , m_control(&control)
{
    setWindowModality(Qt::WindowModal);
    // The sheet holds the window's Edit menu: the window's undo and redo answer their keys here.
    control.acciones().prestarHistorial(*this);
    setWindowTitle(tr("Calendario de rodaje"));
    setFixedSize(TamanoHoja::tamano(1180, 760, &control));

    // Must exist before anything calls `cal()` or `editable()`, since both read the proposal
    // through this pointer, as the rebuild at the end of the constructor does.
    m_propuesta = new PropuestaMostrada(this);
    auto *columna = new QVBoxLayout(this);
    // Kept because the proposal bar is later inserted at index 2 of this layout, after the header
    // (0) and the divider (1). Another item placed above the body would shift that position.
    m_columna = columna;
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(16, 16, 16, 16);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto *titulo = new QLabel(tr("Calendario de rodaje"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    m_estadisticas = new QLabel;
    m_estadisticas->setObjectName(QStringLiteral("estadisticas"));
    m_estadisticas->setForegroundRole(QPalette::PlaceholderText);
    textos->addWidget(titulo);
    textos->addWidget(m_estadisticas);
    cabecera->addLayout(textos);
    cabecera->addStretch();

    auto *engranaje = new QPushButton(QStringLiteral("⚙"));
    engranaje->setObjectName(QStringLiteral("configuracion"));
    engranaje->setToolTip(tr("Configuración del calendario"));
    engranaje->setAccessibleName(tr("Configuración del calendario"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return would click
    // one. Every button here opts out, as Return is used to apply a previewed proposal.
    engranaje->setAutoDefault(false);
    connect(engranaje, &QPushButton::clicked, this, &VistaCalendario::abrirConfiguracion);
    cabecera->addWidget(engranaje);

    m_stripboard = new QPushButton(tr("Stripboard"));
    m_stripboard->setObjectName(QStringLiteral("stripboard"));
    m_stripboard->setAutoDefault(false);
    connect(m_stripboard, &QPushButton::clicked, this, &VistaCalendario::abrirStripboard);
    cabecera->addWidget(m_stripboard);

    m_archivo = new QPushButton(tr("Ver archivo"));
    m_archivo->setObjectName(QStringLiteral("verArchivo"));
    m_archivo->setAutoDefault(false);
    connect(m_archivo, &QPushButton::clicked, this, &VistaCalendario::abrirArchivo);
    cabecera->addWidget(m_archivo);

    auto *cerrar = new QPushButton(tr("Cerrar"));
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &VistaCalendario::cerrarCalendario);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    columna->addWidget(divisor);

    m_marco = new QWidget;
    m_marco->setObjectName(QStringLiteral("cuerpo"));
    columna->addWidget(m_marco, 1);
    m_cuerpo = new QVBoxLayout(m_marco);
    m_cuerpo->setContentsMargins(0, 0, 0, 0);
    m_cuerpo->setSpacing(0);
    m_contorno = new ContornoPropuesta(m_marco);
    // A proposal that appears or goes away changes both what `cal()` returns and whether the
    // window edits, so it leads to a rebuild like any change of the data.
    connect(m_propuesta, &PropuestaMostrada::cambiada, this, &VistaCalendario::marcarPropuesta);

    // Lines, configuration and scene rows reach the window through the production model, which
    // tells of them once per turn.
    connect(&m_sesion.produccion(), &ProduccionGuion::cambiada, this,
            &VistaCalendario::programarReconstruccion);
    connect(&m_sesion, &SesionGuion::soloLecturaCambiado, this,
            &VistaCalendario::programarReconstruccion);
    // Someone may have marked a day off elsewhere while the app was in the background.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState estado) {
                if (estado == Qt::ApplicationActive && isVisible())
                    m_sesion.refrescarDisponibilidad();
            });
    reconstruir();
}

CalendarioRodaje VistaCalendario::calGuardado() const
{
    return m_sesion.produccion().calendario();
}

// Without a proposal the cached preview is dropped and the stored calendar returned. With one, the
// cached result is reused only while the lines, the configuration, the scene rows and the proposal
// all equal those it was built from; a difference in one of them builds it again. A new input to
// the preview has to join this comparison, or the window would show stale strips.
CalendarioRodaje VistaCalendario::cal() const
{
    const std::optional<PropuestaAgenda> &propuesta = m_propuesta->valor();
    if (!propuesta) {
        m_prevista.reset();
        return calGuardado();
    }
    // Lists, records and hashes that were copied compare by their shared data first, so an
    // unchanged source costs almost nothing to recognise.
    if (m_prevista && m_prevista->renglones == m_sesion.renglones()
        && m_prevista->configuracion == m_sesion.datosConfiguracion()
        && m_prevista->filas == m_filas && m_prevista->propuesta == *propuesta)
        return m_prevista->cal;
    // The proposal is applied to a local copy, so previewing writes nothing to the session.
    CalendarioRodaje calendario = calGuardado();
    propuesta->aplicar(calendario);
    // The braces fill `Prevista` in the order its fields are declared, so reordering the struct
    // means reordering this too.
    m_prevista.emplace(Prevista {m_sesion.renglones(), m_sesion.datosConfiguracion(), m_filas,
                                 *propuesta, calendario});
    return calendario;
}

QHash<QString, qint64> VistaCalendario::octavos() const
{
    return m_sesion.produccion().octavos();
}

QHash<QString, QString> VistaCalendario::numeros() const
{
    return m_sesion.produccion().numeros();
}

// False during a preview as well, because the strips on screen then stand where the proposal puts
// them, not where the stored calendar has them.
bool VistaCalendario::editable() const
{
    return !m_sesion.soloLectura() && !m_propuesta->valor();
}

// Reads the session's configuration directly instead of `cal()`, so `reconstruir` can decide
// between the month and the notice without regard to a preview.
std::optional<QString> VistaCalendario::inicioProduccion() const
{
    const QJsonValue valor = m_sesion.datosConfiguracion().value(u"calendario_fecha_inicio_prod");
    if (valor.isString() && !valor.toString().isEmpty())
        return valor.toString();
    return std::nullopt;
}

// Counts only days that hold strips, so empty days do not lower the average. The average is
// rounded to a whole octavo before it is formatted: 50 octavos over 3 days is 16.67, shown as 17
// octavos. With no days a dash stands in for it, which also avoids dividing by zero.
QString VistaCalendario::estadisticas(const CalendarioRodaje &cal)
{
    const QStringList fechas = cal.fechasConStrips();
    const qint64 dias = fechas.size();
    qint64 total = 0;
    for (const QString &fecha : fechas)
        total += cal.octavosDeDia(fecha, std::nullopt, {});
    const QString promedio = dias == 0
        ? QStringLiteral("—")
        : ProduccionGuion::octavosTexto(qint64(std::round(double(total) / double(dias))));
    // The number of days goes to `tr` itself so that translations can choose the plural form; the
    // two-argument `arg` then fills both texts in a single pass.
    return tr("%n días de rodaje programados · %1 octavos totales · %2 octavos/día en promedio",
              nullptr, int(dias))
        .arg(ProduccionGuion::octavosTexto(total), promedio);
}

QString VistaCalendario::lineaEstadisticas() const
{
    return m_estadisticas->text();
}

// Closes this sheet and leaves the settings to a later turn of the event loop. That timer hangs on
// the editor, not on this dialog, so it does not depend on the dialog still existing.
void VistaCalendario::abrirConfiguracion()
{
    QPointer<VentanaEditor> control = m_control;
    if (control) {
        // Set before the settings open, so that the section is already chosen by then.
        control->seccionConfiguracion = QStringLiteral("calendario");
        control->acciones().cerrar(QStringLiteral("calendario"));
    }
    reject();
    // The settings open once the calendar sheet is gone: two sheets never stand at once.
    QTimer::singleShot(0, control, [control] {
        if (!control)
            return;
        control->acciones().abrir(QStringLiteral("configuracion"));
    });
}

void VistaCalendario::abrirArchivo()
{
    const CalendarioRodaje calendario = cal();
    const QHash<QString, QString> porNumero = numeros();
    const QMap<QString, QString> colores = m_sesion.configuracion().coloresTipoEscena;
    // Taken once when the sheet opens and copied into the callback, which therefore needs only the
    // guarded editor pointer to make its change.
    const QHash<QString, qint64> mapa = octavos();
    QPointer<VentanaEditor> control = m_control;
    QPointer<VistaCalendario> yo(this);
    auto *archivo = new ArchivoCalendario(
        calendario.todos(),
        [this, &calendario, &porNumero, &colores](const CalendarioRodaje::Item &item) {
            return DatosStrip::de(item, calendario, m_sesion.produccion().filas(), porNumero,
                                  colores);
        },
        editable(),
        [control, mapa, yo](const QString &id) {
            // Each return is a calendar change of its own, carrying the strip's id by value.
            if (control)
                control->cambiarCalendario(
                    mapa, [id](CalendarioRodaje &c) { ArchivoCalendario::regresar(c, id); });
            // The sheet lists what was archived when it opened: it is shown again on the new
            // state.
            if (yo)
                QTimer::singleShot(0, yo, [yo] {
                    // Runs a turn later, so the sheet whose callback asked for this is not closed
                    // in the middle of that callback. The old sheets are closed before the new one
                    // is made; otherwise this search would find and close the new one too.
                    for (ArchivoCalendario *abierto : yo->findChildren<ArchivoCalendario *>())
                        abierto->close();
                    yo->abrirArchivo();
                });
        },
        this);
    archivo->setObjectName(QStringLiteral("archivo"));
    mostrarHoja(archivo);
}

// Works on the duplicates within the selection and leaves the rest alone. With two duplicates and
// one scene selected, the alert appears, the two duplicates are deleted, and the selection is
// emptied, scene included. With only scenes selected, the alert appears and the selection stays as
// it was.
void VistaCalendario::borrarSeleccion()
{
    if (!editable() || m_seleccion.isEmpty())
        return;
    // The selection holds bare ids, so each one is looked up in the calendar to learn its type. An
    // id that is not found there is not deleted.
    const QList<CalendarioRodaje::Item> todos = cal().todos();
    QStringList borrables;
    for (const QString &id : std::as_const(m_seleccion)) {
        const auto item
            = std::find_if(todos.begin(), todos.end(),
                           [&id](const CalendarioRodaje::Item &i) { return i.id == id; });
        if (item != todos.end() && item->tipo == CalendarioRodaje::Tipo::duplicado)
            borrables.append(id);
    }
    if (borrables.size() < m_seleccion.size()) {
        Escritorio::Aviso alerta;
        alerta.icono = Escritorio::Aviso::Icono::advertencia;
        alerta.texto = tr("No se puede borrar este strip: es una escena del guion. Puedes "
                          "moverla al archivo o a Por asignar.");
        alerta.padre = this;
        alerta.modalidad = Qt::WindowModal;
        Escritorio::actual().avisar(alerta);
    }
    if (borrables.isEmpty() || !m_control)
        return;
    // The list is copied into the function, so clearing the selection afterwards cannot affect
    // what is deleted.
    m_control->cambiarCalendario(octavos(),
                                 [borrables](CalendarioRodaje &c) { c.borrar(borrables); });
    m_seleccion.clear();
    programarReconstruccion();
}

void VistaCalendario::pulsar(const CalendarioRodaje::Item &item, bool alternar)
{
    // Banners never join the selection.
    if (item.tipo == CalendarioRodaje::Tipo::banner)
        return;
    // A plain click replaces the selection and a toggling one adds or removes: from {a}, toggling
    // b gives {a, b}, toggling b again gives {a}, and a plain click on c gives {c}. `remove`
    // returns false when the id was absent, which is what leads to the insert.
    if (!alternar)
        m_seleccion = {item.id};
    else if (!m_seleccion.remove(item.id))
        m_seleccion.insert(item.id);
    programarReconstruccion();
}

// Neither callback captures this window: they hold the editor through a guarded pointer and the
// octavos as they were when the sheet opened. If the editor is gone, saving and deleting do
// nothing.
void VistaCalendario::editarBanner(const BannerEditando &banner)
{
    const QHash<QString, qint64> mapa = octavos();
    QPointer<VentanaEditor> control = m_control;
    auto *hoja = new BannerVista(
        banner, cal(),
        [control, mapa](const QJsonObject &registro) {
            if (control)
                control->cambiarCalendario(
                    mapa, [registro](CalendarioRodaje &c) { c.guardarBanner(registro); });
        },
        [control, mapa](const QString &id) {
            if (control)
                control->cambiarCalendario(mapa, [id](CalendarioRodaje &c) { c.borrar({id}); });
        },
        this);
    mostrarHoja(hoja);
}

void VistaCalendario::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A window can be shown more than once, for example after being hidden. What follows runs only
    // the first time, so the month the user has moved to is not reset.
    if (m_abierta)
        return;
    m_abierta = true;
    // The refresh runs on by itself; the conflict marks follow the session when it ends.
    m_sesion.refrescarDisponibilidad();
    if (m_control)
        m_filas = m_control->filasActuales();
    if (const std::optional<QString> inicio = inicioProduccion()) {
        // A start text that cannot be read as a day leaves the month as it was; the body is still
        // built, because `inicioProduccion` only asks for a non-empty text.
        if (const std::optional<QDateTime> dia = CalendarioRodaje::dia(*inicio)) {
            const QDate fecha = dia->date();
            m_anio = CalendarioRodaje::calendario().partsFromDate(fecha).year;
            m_mes = CalendarioRodaje::calendario().partsFromDate(fecha).month;
        }
    }
    reconstruir();
    if (m_control && m_control->agendaPedida) {
        // Cleared before the sheet opens, so one request opens the scheduling options once.
        m_control->agendaPedida = false;
        // The show event comes before the window is on screen: a sheet opened now would be
        // mapped first, and a window manager stacks the calendar over it once it maps.
        QTimer::singleShot(0, this, &VistaCalendario::abrirAgenda);
    }
}

void VistaCalendario::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        // Replaces QDialog's own handling of Escape, which would reject at once: this route first
        // asks about an unapplied proposal, cancels the generator and closes the controller's
        // action.
        cerrarCalendario();
        return;
    }
    // Both keys are consumed even when nothing can be deleted.
    if (evento->key() == Qt::Key_Delete || evento->key() == Qt::Key_Backspace) {
        borrarSeleccion();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Joins the requests of one turn: three changes in a row set the flag once and cause a single
// rebuild. Waiting also matters because `reconstruir` deletes the body at once, and the caller may
// be handling an event of a widget inside it.
void VistaCalendario::programarReconstruccion()
{
    if (m_reconstruccionPendiente)
        return;
    m_reconstruccionPendiente = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so a request made during the rebuild schedules another
        // instead of being lost.
        m_reconstruccionPendiente = false;
        reconstruir();
    });
}

// Makes the body from nothing on each call: the month and the column when a production start is
// set, otherwise a notice with a button to the settings. The stripboard and archive buttons follow
// the same condition.
void VistaCalendario::reconstruir()
{
    m_estadisticas->setText(estadisticas(cal()));
    const bool conInicio = inicioProduccion().has_value();
    m_stripboard->setVisible(conInicio);
    m_archivo->setVisible(conInicio);

    // Deleting the widget also removes it from the layout and destroys everything inside it, so no
    // plain pointer to a card, cell or grid may be kept across a rebuild. On the first call the
    // pointer is null, which `delete` ignores.
    delete m_contenido;
    m_contenido = new QWidget;
    if (conInicio) {
        construirMesYColumna(m_contenido);
        m_cuerpo->addWidget(m_contenido);
        // The month grid, not the column, carries the proposal's outline.
        m_contorno->setObjetivo(m_contenido->findChild<MesCalendario *>(QStringLiteral("mes")));
        return;
    }
    // This branch has no month grid, so the outline is left without a target.
    m_contorno->setObjetivo(nullptr);
    auto *centro = new QVBoxLayout(m_contenido);
    centro->setSpacing(10);
    centro->addStretch();
    auto *aviso = new QLabel(tr("Define el inicio de rodaje en Configuración › Calendario."));
    aviso->setObjectName(QStringLiteral("aviso"));
    aviso->setForegroundRole(QPalette::PlaceholderText);
    aviso->setAlignment(Qt::AlignCenter);
    centro->addWidget(aviso, 0, Qt::AlignHCenter);
    auto *abrir = new QPushButton(tr("Abrir Configuración › Calendario"));
    abrir->setObjectName(QStringLiteral("abrirConfiguracion"));
    abrir->setAutoDefault(false);
    connect(abrir, &QPushButton::clicked, this, &VistaCalendario::abrirConfiguracion);
    centro->addWidget(abrir, 0, Qt::AlignHCenter);
    centro->addStretch();
    m_cuerpo->addWidget(m_contenido);
}

// Takes a sheet created with `new`, which deletes itself when closed; a caller that keeps it needs
// a QPointer. `open` returns immediately, so results arrive through the sheet's callbacks.
void VistaCalendario::mostrarHoja(QDialog *hoja)
{
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    hoja->setWindowModality(Qt::WindowModal);
    hoja->open();
    // In front of the calendar and taking the keys, whatever the window manager did with focus.
    hoja->raise();
    hoja->activateWindow();
}
