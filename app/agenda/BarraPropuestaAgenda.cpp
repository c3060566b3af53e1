/*
 * Shows a scheduling proposal as a one-line bar with a details popup, and lets the user apply it,
 * discard it or ask for another. The proposal lives in PropuestaMostrada and the run state in
 * GeneradorAgenda; their change signals lead to refrescar, which redraws the bar from both, so the
 * button handlers change that shared state and not the labels. Apply and Discard first stop a run
 * in progress, then hand over or clear the proposal. resumenPropuesta and detallePropuesta only
 * turn a PropuestaAgenda into text and widgets, and need no bar to work.
 */
#include "BarraPropuestaAgenda.h"

#include "agenda/GeneradorAgenda.h"
#include "agenda/PropuestaMostrada.h"
#include "plataforma/Iconos.h"
#include "produccion/ReportesDatos.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Tints the icon at full strength and the bar's background at 8 % opacity, see paintEvent.
const QColor morado(175, 82, 222);
const QString rojo = QStringLiteral("color: #ff3b30;");
const QString naranja = QStringLiteral("color: #ff9500;");

// Word wrap lets a long line grow downwards instead of widening its container. The label belongs
// to padre, which deletes it.
QLabel *linea(const QString &texto, const QString &estilo, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setWordWrap(true);
    etiqueta->setStyleSheet(estilo);
    return etiqueta;
}

// The result is the tail of a sentence: detallePropuesta sets it after "Escena N: " and adds the
// full stop, so it starts in lower case and ends without punctuation.
QString motivoSinLugar(AgendaRodaje::MotivoSinLugar motivo)
{
    // There is no default branch, so a compiler can warn when a new reason is left out. noCabe
    // leaves the switch and takes the general text at the end, as would a value outside the
    // enumeration.
    switch (motivo) {
    case AgendaRodaje::MotivoSinLugar::noCabe:
        break;
    case AgendaRodaje::MotivoSinLugar::sinDisponibilidad:
        return QCoreApplication::translate(
            "BarraPropuestaAgenda",
            "su reparto o su locación no están disponibles en los días de rodaje considerados");
    case AgendaRodaje::MotivoSinLugar::sinTiempo:
        return QCoreApplication::translate(
            "BarraPropuestaAgenda",
            "no dio tiempo a buscarle un día, aunque alguno tiene sitio para ella");
    }
    return QCoreApplication::translate("BarraPropuestaAgenda", "no cabe en ningún día");
}

} // namespace

QString resumenPropuesta(const PropuestaAgenda &p)
{
    // Only assignments that carry a date count as strips placed; with 10 assignments of which 2
    // have no date, the line says 8.
    int fechados = 0;
    for (const AgendaRodaje::Asignacion &a : p.asignaciones)
        fechados += a.fecha ? 1 : 0;
    // translate fills %n from p.dias and picks the plural form, then arg fills %1 to %3 in one
    // pass. Pages come from eighths: 24 octavosPorDia reads as 3.0.
    QStringList partes;
    partes << QCoreApplication::translate("BarraPropuestaAgenda",
                                          "%1 strips en %n días (del %2 al %3)", nullptr, p.dias)
                  .arg(QString::number(fechados), ReportesDatos::fechaCorta(p.primerDia),
                       ReportesDatos::fechaCorta(p.ultimoDia));
    // Always a point: the figure reads the same in every language.
    partes << QCoreApplication::translate("BarraPropuestaAgenda", "%1 páginas por día")
                  .arg(QString::number(p.octavosPorDia / 8, 'f', 1));
    // From here on a part is added only when its count is above zero, so a proposal without
    // drawbacks shows just the strips and the pages per day.
    if (p.mudanzas > 0)
        partes << QCoreApplication::translate("BarraPropuestaAgenda",
                                              "%1 cambios de locación en un día")
                      .arg(QString::number(p.mudanzas));
    if (p.jornadasLargas > 0)
        partes << QCoreApplication::translate("BarraPropuestaAgenda", "%1 jornadas largas")
                      .arg(QString::number(p.jornadasLargas));
    if (p.descansos > 0)
        partes << QCoreApplication::translate("BarraPropuestaAgenda", "%1 noches seguidas de día")
                      .arg(QString::number(p.descansos));
    if (!p.sinLugar.isEmpty())
        partes << QCoreApplication::translate("BarraPropuestaAgenda", "%1 strips sin lugar")
                      .arg(QString::number(p.sinLugar.size()));
    return partes.join(QStringLiteral(" · "));
}

// Builds the list top down: estimates, new banners and summaries, scenes without a place, notices,
// waiting days, and a closing line. Empty groups leave no heading or gap. The caller gets the
// area, owned by padre when there is one.
QScrollArea *detallePropuesta(const PropuestaAgenda &p, QWidget *padre)
{
    auto *area = new QScrollArea(padre);
    area->setObjectName(QStringLiteral("detallePropuesta"));
    // The content follows the width of the viewport, which is what makes the wrapped labels break
    // there instead of asking for sideways scrolling.
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *contenido = new QWidget(area);
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(14, 14, 14, 14);
    columna->setSpacing(8);
    const QString secundario = QStringLiteral("color: palette(placeholder-text);");
    if (!p.duraciones.isEmpty()) {
        // Counts the times marked "ia", the mark GeneradorAgenda::estimar writes when it replaces
        // a local estimate. With 12 estimated scenes and 5 so marked, the line gives 12 and 5.
        int ia = 0;
        for (const PropuestaAgenda::Duracion &d : p.duraciones)
            ia += d.fuente == u"ia" ? 1 : 0;
        columna->addWidget(
            linea(QCoreApplication::translate("BarraPropuestaAgenda",
                                              "%1 escenas con tiempo estimado (%2 por Nexvia).")
                      .arg(QString::number(p.duraciones.size()), QString::number(ia)),
                  {}, contenido));
    }
    if (!p.banners.isEmpty())
        columna->addWidget(
            linea(QCoreApplication::translate("BarraPropuestaAgenda",
                                              "%1 banners nuevos (comidas y «Día N»).")
                      .arg(QString::number(p.banners.size())),
                  {}, contenido));
    if (!p.resumenes.isEmpty())
        columna->addWidget(
            linea(QCoreApplication::translate("BarraPropuestaAgenda", "%1 resúmenes nuevos.")
                      .arg(QString::number(p.resumenes.size())),
                  {}, contenido));
    for (const PropuestaAgenda::SinLugar &s : p.sinLugar) {
        const QString motivo = motivoSinLugar(s.motivo);
        // A scene without a place is not removed: one that had a date keeps it, and one that had
        // none stays unassigned. The second sentence tells the user which of the two applies.
        const QString destino = s.teniaFecha
            ? QCoreApplication::translate("BarraPropuestaAgenda",
                                          "Se queda en el día donde estaba.")
            : QCoreApplication::translate("BarraPropuestaAgenda", "Se queda en Por asignar.");
        // Number and reason go through a single arg call, so a percent sign followed by a digit
        // inside the scene number is not taken for a placeholder.
        columna->addWidget(
            linea(QCoreApplication::translate("BarraPropuestaAgenda", "Escena %1: %2.")
                          .arg(s.numero, motivo)
                      + u' ' + destino,
                  secundario, contenido));
    }
    for (const QString &aviso : p.avisos) {
        QLabel *etiqueta = linea(aviso, naranja, contenido);
        // The notices share this object name, so a lookup for them has to expect several labels.
        etiqueta->setObjectName(QStringLiteral("aviso"));
        columna->addWidget(etiqueta);
    }
    if (!p.espera.isEmpty()) {
        QLabel *titulo
            = linea(QCoreApplication::translate("BarraPropuestaAgenda", "Más días en espera"),
                    QStringLiteral("font-weight: 600;"), contenido);
        columna->addWidget(titulo);
        for (const PropuestaAgenda::Espera &e : p.espera) {
            const QString nombre = e.nombre.isEmpty()
                ? QCoreApplication::translate("BarraPropuestaAgenda", "Sin nombre")
                : e.nombre;
            // %n takes the days worked and so decides the plural; the days waited go in as plain
            // text through %2.
            columna->addWidget(
                linea(QCoreApplication::translate("BarraPropuestaAgenda",
                                                  "%1: filma %n días y espera %2 entre medio.",
                                                  nullptr, e.trabaja)
                          .arg(nombre, QString::number(e.espera)),
                      secundario, contenido));
        }
    }
    // This line depends on no condition, so the list has content even for a proposal with nothing
    // else to report.
    columna->addWidget(linea(
        QCoreApplication::translate("BarraPropuestaAgenda",
                                    "Se respetó la disponibilidad del reparto y de las locaciones, "
                                    "los días libres y lo fijado."),
        secundario, contenido));
    // Takes up the spare height, so a short list stays at the top instead of spreading over the
    // area.
    columna->addStretch();
    // The layout must already be on contenido when the area takes it, or the content would not
    // show. From here the area owns it.
    area->setWidget(contenido);
    return area;
}

// Works with a null generador, propuesta or aplicar: the connections and handlers check each one
// first. Neither object is owned here; they are held through QPointer, so the bar notices when one
// is deleted.
BarraPropuestaAgenda::BarraPropuestaAgenda(GeneradorAgenda *generador, PropuestaMostrada *propuesta,
                                           Aplicar aplicar, QWidget *padre)
    : QWidget(padre)
    , m_generador(generador)
    , m_propuesta(propuesta)
    , m_aplicar(std::move(aplicar))
{
    setObjectName(QStringLiteral("barraPropuestaAgenda"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 8, 16, 8);
    fila->setSpacing(10);
    auto *icono = new QLabel(this);
    icono->setPixmap(Iconos::icono(QStringLiteral("sparkles"), morado).pixmap(16, 16));
    fila->addWidget(icono);
    auto *titulo = new QLabel(tr("Propuesta de Nexvia:"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: 600;"));
    fila->addWidget(titulo);
    m_resumen = new QLabel(this);
    m_resumen->setObjectName(QStringLiteral("resumen"));
    // With the Ignored policy a long summary does not force the bar to be wide; the stretch of 1
    // then gives the label the room the other widgets leave.
    m_resumen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addWidget(m_resumen, 1);
    m_progreso = new QProgressBar(this);
    m_progreso->setMaximumWidth(80);
    m_progreso->setTextVisible(false);
    fila->addWidget(m_progreso);
    m_trabajando = new QLabel(this);
    m_trabajando->setObjectName(QStringLiteral("trabajando"));
    fila->addWidget(m_trabajando);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setStyleSheet(rojo);
    m_error->setWordWrap(true);
    m_error->setMaximumWidth(260);
    // Caps a wrapped error at two lines of text, so a long message cannot make the bar tall.
    m_error->setMaximumHeight(2 * m_error->fontMetrics().lineSpacing());
    fila->addWidget(m_error);
    m_botonDetalles = new QPushButton(tr("Detalles"), this);
    m_otra = new QPushButton(tr("Otra propuesta"), this);
    m_descartar = new QPushButton(tr("Descartar"), this);
    m_aplicarBoton = new QPushButton(tr("Aplicar"), this);
    m_aplicarBoton->setDefault(true);
    for (QPushButton *boton : {m_botonDetalles, m_otra, m_descartar, m_aplicarBoton})
        fila->addWidget(boton);

    connect(m_botonDetalles, &QPushButton::clicked, this, &BarraPropuestaAgenda::abrirDetalles);
    // The returned task is dropped on purpose: the coroutine starts at once and goes on by itself
    // after its first suspension.
    connect(m_otra, &QPushButton::clicked, this, [this] { otra(); });
    connect(m_descartar, &QPushButton::clicked, this, [this] {
        // The run is stopped before the proposal is cleared. In the other order, a run that ends
        // late could bring back a proposal the user has just discarded.
        soltar();
        if (m_propuesta)
            m_propuesta->setValor(std::nullopt);
    });
    connect(m_aplicarBoton, &QPushButton::clicked, this, [this] {
        if (!m_propuesta || !m_propuesta->valor())
            return;
        soltar();
        // The callback gets a local copy, so it may clear or replace the shown proposal while it
        // still reads its argument. The bar does not clear the proposal itself; that is left to
        // the callback.
        const PropuestaAgenda elegida = *m_propuesta->valor();
        if (m_aplicar)
            m_aplicar(elegida);
    });
    if (m_propuesta)
        connect(m_propuesta, &PropuestaMostrada::cambiada, this, &BarraPropuestaAgenda::refrescar);
    if (m_generador) {
        // The four signals have the same signature, which lets one list hold them. Each leads to a
        // full refresh, so their order of arrival does not matter.
        for (auto senal : {&GeneradorAgenda::trabajandoCambiado, &GeneradorAgenda::errorCambiado,
                           &GeneradorAgenda::ocupadoCambiado, &GeneradorAgenda::progresoCambiado})
            connect(m_generador, senal, this, &BarraPropuestaAgenda::refrescar);
    }
    // Sets the first state, since the signals only report later changes. Without it an empty bar
    // would show.
    refrescar();
}

// Recomputes the whole bar from the current proposal and generator, keeping nothing from the
// previous call, so it may run at any time and any number of times.
void BarraPropuestaAgenda::refrescar()
{
    const bool hay = m_propuesta && m_propuesta->valor();
    setVisible(hay);
    if (!hay) {
        // Details of a proposal that is gone must not stay open. The popup deletes itself on
        // closing, and m_detalles then becomes null.
        if (m_detalles)
            m_detalles->close();
        return;
    }
    const QString resumen = resumenPropuesta(*m_propuesta->valor());
    m_resumen->setToolTip(resumen);
    // The summary is cut to the label's present width, but to no less than 200 pixels, because
    // before the first layout the width says little. The uncut text stays in the tooltip and in
    // the "completo" property.
    m_resumen->setText(m_resumen->fontMetrics().elidedText(resumen, Qt::ElideRight,
                                                           qMax(m_resumen->width(), 200)));
    m_resumen->setProperty("completo", resumen);
    const std::optional<QString> trabajando
        = m_generador ? m_generador->trabajando() : std::nullopt;
    const bool ocupado = m_generador && m_generador->ocupado();
    m_trabajando->setVisible(trabajando.has_value());
    m_trabajando->setText(trabajando.value_or(QString()));
    m_progreso->setVisible(trabajando.has_value());
    const double progreso = m_generador ? m_generador->progreso() : -1;
    if (progreso < 0) {
        // A negative progress means there is no measure yet; equal limits of 0 make Qt show a busy
        // bar. Otherwise the fraction is scaled to thousandths: 0.25 becomes 250.
        m_progreso->setRange(0, 0);
    } else {
        m_progreso->setRange(0, 1000);
        m_progreso->setValue(qRound(progreso * 1000));
    }
    const std::optional<QString> error = m_generador ? m_generador->error() : std::nullopt;
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    // Only this button waits for the run to end. Apply and Discard stay usable meanwhile, because
    // both stop the run first.
    m_otra->setEnabled(!ocupado);
}

// Opens a fresh popup filled from the proposal of this moment, and closes an earlier one so that
// there is at most one.
void BarraPropuestaAgenda::abrirDetalles()
{
    if (!m_propuesta || !m_propuesta->valor())
        return;
    if (m_detalles)
        m_detalles->close();
    auto *ventana = new QWidget(this, Qt::Popup);
    // Closing deletes the popup, also when a click outside closes it. m_detalles is a QPointer, so
    // it never points to a deleted window.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->setObjectName(QStringLiteral("detalles"));
    ventana->resize(420, 380);
    auto *columna = new QVBoxLayout(ventana);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(detallePropuesta(*m_propuesta->valor(), ventana));
    // A popup is a window of its own and is placed in screen coordinates; the point is the lower
    // left corner of the button.
    ventana->move(m_botonDetalles->mapToGlobal(QPoint(0, m_botonDetalles->height())));
    m_detalles = ventana;
    ventana->show();
}

// Asks for another proposal with the next seed. While it runs the old one stays on show, and it
// stays for good if the run is cancelled or fails; a failure then appears through the generator's
// error.
QCoro::Task<> BarraPropuestaAgenda::otra()
{
    if (!m_generador || !m_propuesta || !m_propuesta->valor() || m_generador->ocupado())
        co_return;
    QPointer<BarraPropuestaAgenda> yo(this);
    // The bar may be deleted during the wait, so the code after it uses this local pointer and no
    // member.
    QPointer<PropuestaMostrada> propuesta(m_propuesta);
    // Seed 7 asks for seed 8. The false passed below says that no consent was given here, so the
    // assistant is asked only if consent was recorded before.
    const qint64 semilla = m_propuesta->valor()->semilla + 1;
    std::optional<PropuestaAgenda> nueva = co_await m_generador->generar(semilla, false);
    if (nueva && propuesta)
        propuesta->setValor(nueva);
    Q_UNUSED(yo);
}

// cancelar changes the run number, so the suspended generar returns nothing and otra leaves the
// proposal alone.
void BarraPropuestaAgenda::soltar()
{
    if (m_generador && m_generador->ocupado())
        m_generador->cancelar();
}

void BarraPropuestaAgenda::paintEvent(QPaintEvent *evento)
{
    QPainter pintor(this);
    // A copy, because the shared colour must keep its full opacity for the icon.
    QColor fondo = morado;
    fondo.setAlphaF(0.08);
    pintor.fillRect(rect(), fondo);
    QWidget::paintEvent(evento);
}

void BarraPropuestaAgenda::keyPressEvent(QKeyEvent *evento)
{
    // The bar is no dialog: Return reaches its default button here.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        && m_aplicarBoton->isEnabled()) {
        // A click in code goes through the same handler as the mouse. Other keys go on to QWidget,
        // which passes them to the parent.
        m_aplicarBoton->click();
        return;
    }
    QWidget::keyPressEvent(evento);
}
