/*
 * Runs the statistics dialog from opening to PDF export. It opens on a waiting page, asks the
 * editor window for the figures once after the first show, and then adds the tabs as a second page
 * of the stack. `m_datos` holds those figures: it feeds both the tabs and the export, and while it
 * is empty the export button stays disabled. The export is a coroutine that collects its input
 * first, waits for the PDF and only then saves it, with `m_exportando` keeping a second one from
 * starting. The dialog can be closed during that wait, so nothing of it may be touched afterwards
 * without a check.
 */
#include "estadisticas/VistaEstadisticas.h"

#include "comun/Error.h"
#include "estadisticas/ExportarEstadisticas.h"
#include "estadisticas/GrafoInteracciones.h"
#include "estadisticas/SeccionesEstadisticas.h"
#include "plataforma/GuardarPdf.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/VentanaEditor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// Builds the frame and the waiting page only. No figures are requested here, so the dialog can
// appear at once.
VistaEstadisticas::VistaEstadisticas(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(&control)
    , m_textoError(new QLabel(this))
    , m_exportar(new QPushButton(this))
    , m_ocupado(new QProgressBar(this))
    , m_cuerpo(new QStackedWidget(this))
    , m_calculando(new QLabel(tr("Calculando…"), this))
    , m_espera(new QProgressBar(this))
{
    setObjectName(QStringLiteral("estadisticas"));
    setWindowTitle(tr("Estadísticas de guion"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(1000, 700);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto *cabeza = new QHBoxLayout;
    cabeza->setContentsMargins(16, 16, 16, 16);
    auto *titulo = new QLabel(tr("Estadísticas de guion"), this);
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont titular = titulo->font();
    titular.setPixelSize(15);
    titular.setWeight(QFont::DemiBold);
    titulo->setFont(titular);
    cabeza->addWidget(titulo);
    cabeza->addStretch(1);
    m_textoError->setObjectName(QStringLiteral("error"));
    m_textoError->setTextFormat(Qt::PlainText);
    QFont leyenda = m_textoError->font();
    leyenda.setPixelSize(11);
    m_textoError->setFont(leyenda);
    QPalette rojo = m_textoError->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    m_textoError->setPalette(rojo);
    // Stays hidden until `ponerError` receives a text.
    m_textoError->hide();
    cabeza->addWidget(m_textoError);
    // The small busy indicator takes the export button's place while a PDF is being made.
    m_ocupado->setObjectName(QStringLiteral("exportandoIndicador"));
    // An empty range makes QProgressBar show a busy animation in place of a percentage.
    m_ocupado->setRange(0, 0);
    m_ocupado->setTextVisible(false);
    m_ocupado->setFixedSize(60, 10);
    m_ocupado->hide();
    cabeza->addWidget(m_ocupado);
    m_exportar->setObjectName(QStringLiteral("exportar"));
    m_exportar->setText(tr("Exportar PDF"));
    m_exportar->setIcon(Iconos::icono(QStringLiteral("arrow.down.doc"), m_exportar));
    // Enabled by `calcular` once there are figures to export.
    m_exportar->setEnabled(false);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise start an export.
    m_exportar->setAutoDefault(false);
    // The lambda drops the returned task. The coroutine starts at once and carries on without
    // anyone holding it.
    connect(m_exportar, &QPushButton::clicked, this, [this] { exportarPdf(); });
    cabeza->addWidget(m_exportar);
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabeza->addWidget(cerrar);
    columna->addLayout(cabeza);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Plain);
    divisor->setFixedHeight(1);
    columna->addWidget(divisor);

    // The first page added to a QStackedWidget becomes the current one, so this shows until
    // `calcular` switches.
    auto *espera = new QWidget(m_cuerpo);
    auto *centro = new QVBoxLayout(espera);
    centro->addStretch(1);
    m_espera->setRange(0, 0);
    m_espera->setTextVisible(false);
    m_espera->setFixedWidth(160);
    centro->addWidget(m_espera, 0, Qt::AlignHCenter);
    m_calculando->setObjectName(QStringLiteral("calculando"));
    m_calculando->setAlignment(Qt::AlignCenter);
    centro->addWidget(m_calculando, 0, Qt::AlignHCenter);
    centro->addStretch(1);
    m_cuerpo->addWidget(espera);
    columna->addWidget(m_cuerpo, 1);
}

VistaEstadisticas::~VistaEstadisticas() = default;

void VistaEstadisticas::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A dialog can receive several show events, for example after being hidden and shown again.
    // The flag keeps the calculation to one run.
    if (m_calculoPedido)
        return;
    m_calculoPedido = true;
    // On the next turn, so "Calculando…" is painted before the core works.
    QTimer::singleShot(0, this, &VistaEstadisticas::calcular);
}

// An empty result covers both a window that no longer exists and a calculation that gave nothing.
// `m_datos` then stays empty, and with it the export stays disabled.
void VistaEstadisticas::calcular()
{
    m_datos = m_control ? m_control->calcularEstadisticas() : std::nullopt;
    if (!m_datos) {
        // Nothing will come: saying so beats a spinner that never stops.
        m_espera->hide();
        m_calculando->setText(tr("No se pudieron calcular las estadísticas."));
        return;
    }
    // The tabs get two callbacks: one closes the dialog and goes to a scene, the other builds the
    // graph of interactions. Passing the graph in this way leaves the tabs unaware of its class.
    m_secciones = new SeccionesEstadisticas(
        *m_datos, [this](const QString &id) { irA(id); }, SeccionesEstadisticas::Seccion::resumen,
        [](const Estadisticas &e, QWidget *padre) -> QWidget * {
            return new GrafoInteracciones(e, padre);
        },
        m_cuerpo);
    m_cuerpo->addWidget(m_secciones);
    // Adding a page does not show it; the stack stays on the waiting page until told to switch.
    m_cuerpo->setCurrentWidget(m_secciones);
    m_exportar->setEnabled(!m_exportando);
}

// The script view is fetched before closing, and the delayed lambda captures it and the id but not
// `this`. It therefore still works if closing destroys the dialog.
void VistaEstadisticas::irA(const QString &escenaId)
{
    QPointer<VistaGuion> vista = m_control ? m_control->vista : QPointer<VistaGuion>();
    reject();
    // Once the sheet is gone, so the caret lands in a window that has the focus again.
    QTimer::singleShot(0, qApp, [vista, escenaId] {
        if (vista)
            vista->ir(escenaId);
    });
}

// The flag and the widgets change together here, so the button and the busy indicator are not
// visible at the same time.
void VistaEstadisticas::ponerExportando(bool exportando)
{
    m_exportando = exportando;
    m_exportar->setVisible(!exportando);
    m_ocupado->setVisible(exportando);
    m_exportar->setEnabled(m_datos.has_value() && !exportando);
}

// Passing std::nullopt clears the previous message and hides the label.
void VistaEstadisticas::ponerError(const std::optional<QString> &error)
{
    m_error = error;
    m_textoError->setText(error.value_or(QString()));
    m_textoError->setVisible(error.has_value());
}

// Everything the request needs is gathered before the wait, so the PDF and its file name reflect
// the moment of the click.
QCoro::Task<> VistaEstadisticas::exportarPdf()
{
    // Becomes null if the dialog is destroyed during the wait. The session is copied to a local
    // for the same reason: members cannot be read by then.
    QPointer<VistaEstadisticas> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    // The preconditions fail without a word: the button is not offered without them.
    if (!m_datos || m_exportando || !sesion || !sesion->documento() || !SesionGuion::nucleo()
        || !m_control)
        co_return;
    const std::optional<QList<QJsonObject>> filas = m_control->filasIndice();
    // The session and its document are tested again after the rows are fetched, since both are
    // dereferenced below.
    if (!filas || !sesion || !sesion->documento())
        co_return;
    // Set before the first suspension, so a second call arriving during the wait finds
    // `m_exportando` and returns. The error of an earlier attempt is cleared along with it.
    ponerExportando(true);
    ponerError(std::nullopt);

    QJsonArray arreglo;
    for (const QJsonObject &fila : *filas)
        arreglo.append(fila);
    const QJsonObject imagenes = ExportarEstadisticas::graficos(*m_datos);
    const QString nombre = sesion->nombreArchivo() + u"-estadisticas.pdf";
    std::optional<QByteArray> bytes;
    std::optional<QString> fallo;
    // A failure is kept as text and shown after the check of `yo`, because the handler may run
    // when the dialog is already gone.
    try {
        QCoro::Task<QByteArray> peticion
            = ExportarEstadisticas::pdf(*sesion, *sesion->documento(), arreglo, imagenes);
        bytes = co_await std::move(peticion);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    // Must come before any use of a member. If the dialog was closed during the wait, the finished
    // PDF is dropped without being saved.
    if (!yo)
        co_return;
    if (bytes)
        GuardarPdf::guardar(*bytes, nombre);
    if (fallo)
        ponerError(fallo);
    // Reached after success and after a caught error alike, and brings the export button back for
    // another try.
    ponerExportando(false);
}
