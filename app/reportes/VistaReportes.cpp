/*
 * Lists a script's reports in three tabs and turns a click on "Ver" or "Guardar" into a file. The
 * export methods take a snapshot of the data with datos(); CSV goes straight to entregar, while a
 * PDF first passes through pdf(), which lays it out and draws it on other threads with the logo
 * added in between. entregar then saves the bytes or writes a preview and opens it. m_trabajando
 * keeps a second export from starting while a PDF is in progress, and two shared flags, m_abierta
 * and m_mostrando, carry state between the window and coroutines that may outlast it.
 */
#include "VistaReportes.h"
#include "produccion/ProduccionGuion.h"
#include "reportes/LogoDocumento.h"

#include "comun/GuardadoSeguro.h"
#include "comun/NombreArchivo.h"
#include "plataforma/Escritorio.h"
#include "plataforma/GuardarPdf.h"
#include "plataforma/Iconos.h"
#include "plataforma/VentanaPdf.h"
#include "plataforma/VistaPrevia.h"
#include "produccion/ReportesDatos.h"
#include "reportes/CsvReporte.h"
#include "reportes/DisenoReporte.h"
#include "reportes/ExportacionDood.h"
#include "reportes/ReporteDocumento.h"
#include "reportes/ReporteTablas.h"
#include "reportes/VistaDisenadorReporte.h"
#include "reportes/VistaLogoReportes.h"
#include "sesion/SesionGuion.h"
#include "ventana/VentanaEditor.h"

#include <QButtonGroup>
#include <QCoroFuture>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Only asks whether some text is there; the date itself is not parsed here.
bool conInicio(const QJsonObject &configuracion)
{
    const QJsonValue inicio = configuracion.value(u"calendario_fecha_inicio_prod");
    return inicio.isString() && !inicio.toString().isEmpty();
}

} // namespace

VistaReportes::VistaReportes(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setObjectName(QStringLiteral("reportes"));
    setWindowTitle(tr("Reportes y Strips"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(480, 560);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(16, 16, 16, 16);
    auto *titulo = new QLabel(tr("Reportes y Strips"), this);
    QFont fuente = titulo->font();
    fuente.setBold(true);
    fuente.setPointSizeF(fuente.pointSizeF() + 2);
    titulo->setFont(fuente);
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    m_formato = new QLabel(this);
    m_formato->setObjectName(QStringLiteral("formato"));
    m_formato->setEnabled(false);
    m_formato->setToolTip(tr("Los reportes se exportan en el formato elegido en Configuración › "
                             "Escritura: PDF o CSV."));
    cabecera->addWidget(m_formato);
    // A script that lives only on this computer gets no logo button.
    if (!sesion.esLocal()) {
        auto *logo = new QPushButton(tr("Logo"), this);
        logo->setObjectName(QStringLiteral("logo"));
        logo->setAutoDefault(false);
        connect(logo, &QPushButton::clicked, this, [this] {
            if (!m_sesion)
                return;
            auto *hoja = new VistaLogoReportes(*m_sesion, this);
            // open() returns at once, so no caller is left to delete the sheet; it deletes itself
            // when closed.
            hoja->setAttribute(Qt::WA_DeleteOnClose);
            hoja->open();
        });
        cabecera->addWidget(logo);
    }
    auto *cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    // Auto-default is turned off on the push buttons of this window, so Enter does not set off an
    // export or close it by accident.
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    auto *segmentos = new QHBoxLayout;
    segmentos->setContentsMargins(16, 0, 16, 0);
    segmentos->setSpacing(0);
    m_pestanas = new QButtonGroup(this);
    m_pestanas->setExclusive(true);
    // The first text is the fixed key, used in object names and compared in rehacerFilas; the
    // second is what the user reads.
    const QList<std::pair<QString, QString>> pestanas {
        {QStringLiteral("strips"), tr("Strips")},
        {QStringLiteral("reportes"), tr("Reportes")},
        {QStringLiteral("dood"), QStringLiteral("Day Out of Days")},
    };
    for (const auto &[clave, texto] : pestanas) {
        auto *boton = new QPushButton(texto, this);
        boton->setObjectName(QStringLiteral("pestana-") + clave);
        boton->setCheckable(true);
        boton->setAutoDefault(false);
        boton->setChecked(clave == m_pestana);
        m_pestanas->addButton(boton);
        segmentos->addWidget(boton, 1);
        connect(boton, &QPushButton::clicked, this, [this, clave] { setPestana(clave); });
    }
    columna->addLayout(segmentos);
    columna->addSpacing(10);
    auto *linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    columna->addWidget(linea);

    auto *desplazable = new QScrollArea(this);
    desplazable->setObjectName(QStringLiteral("lista"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    // The bar is there even when the rows fit, so they keep the same width from one tab to the
    // next.
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lista = new QWidget;
    m_columna = new QVBoxLayout(m_lista);
    m_columna->setContentsMargins(0, 6, 0, 6);
    m_columna->setSpacing(0);
    desplazable->setWidget(m_lista);
    columna->addWidget(desplazable, 1);

    // Belongs to no layout: it lies over the whole window, and resizeEvent and setTrabajando give
    // it its size by hand.
    m_ocupado = new QWidget(this);
    m_ocupado->setObjectName(QStringLiteral("ocupado"));
    auto *centro = new QVBoxLayout(m_ocupado);
    auto *giro = new QProgressBar(m_ocupado);
    giro->setRange(0, 0);
    giro->setFixedWidth(160);
    centro->addWidget(giro, 0, Qt::AlignCenter);
    m_ocupado->hide();

    // While a report is being opened, a change of focus is taken as the sign that the viewer is
    // up, and the window is freed. Setting the flag to false also tells the waiting pdf() that
    // this has been done. Before the first view m_mostrando is null, hence the double test.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (m_mostrando && *m_mostrando) {
            *m_mostrando = false;
            setTrabajando(false);
        }
    });
    // The format label and the calendar row both depend on the settings, so a change in them
    // rebuilds the list.
    connect(&sesion, &SesionGuion::configuracionCambiada, this, &VistaReportes::rehacerFilas);
    connect(&sesion, &SesionGuion::versionConfiguracionCambiada, this,
            &VistaReportes::rehacerFilas);
    rehacerFilas();
}

// traerDisenos holds its own reference to this flag and reads it after each wait, when the window
// may no longer exist.
VistaReportes::~VistaReportes()
{
    *m_abierta = false;
}

// The checks are set here as well as by the click, so a call from code leaves the buttons right
// too. setChecked does not emit clicked, so this does not call itself again.
void VistaReportes::setPestana(const QString &pestana)
{
    if (pestana == m_pestana)
        return;
    m_pestana = pestana;
    for (QAbstractButton *boton : m_pestanas->buttons())
        boton->setChecked(boton->objectName() == QStringLiteral("pestana-") + pestana);
    rehacerFilas();
}

// PDF is the fallback: a missing session, a missing value or anything other than the text "csv"
// gives false.
bool VistaReportes::csv() const
{
    if (!m_sesion)
        return false;
    const QJsonValue valor = m_sesion->datosConfiguracion().value(u"formato_exportacion_reportes");
    return valor.isString() && valor.toString() == u"csv";
}

// Needs a live session, which the export methods check before calling. The result is built anew
// for each export, so the worker threads get data of their own and do not read the window's
// members.
ReportesDatos VistaReportes::datos() const
{
    const QString titulo = m_sesion->titulo().isEmpty() ? tr("Sin título") : m_sesion->titulo();
    QHash<QString, QString> colores;
    const auto &tipos = m_sesion->configuracion().coloresTipoEscena;
    for (auto it = tipos.cbegin(); it != tipos.cend(); ++it)
        colores.insert(it.key(), it.value());
    // The rows the window read came through the editor, which hands them to the model too; the
    // model's calendar is built once for every report.
    return ReportesDatos(m_sesion->produccion().calendario(), m_filas, m_sesion->catalogoDesglose(),
                         colores, titulo);
}

// Only the first show reads the editor's rows and asks for the layouts; later show events stop at
// the flag. The flag has to be true before traerDisenos is called, because that returns at once
// when it reads false.
void VistaReportes::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (*m_abierta)
        return;
    *m_abierta = true;
    if (m_control)
        m_filas = m_control->filasActuales();
    rehacerFilas();
    traerDisenos();
}

// Keeps the busy cover as large as the window, since no layout does it.
void VistaReportes::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    m_ocupado->setGeometry(rect());
}

QCoro::Task<> VistaReportes::traerDisenos()
{
    // The user's layouts from the service, adopted here; the window uses whatever is stored
    // when a report is asked for, so nothing waits on this.
    const std::shared_ptr<bool> abierta = m_abierta;
    // The layouts are fetched one after another, and the flag is read again before each, so
    // closing the window stops the rest. The loop uses the local copy of the pointer, not the
    // member, because `this` may be gone by then.
    for (Reporte reporte : Reportes::todos()) {
        if (!*abierta)
            co_return;
        co_await DisenoReporte::traer(reporte);
    }
}

// Rebuilds the list for the current tab from nothing. It may run during an export, when the
// settings change; agregarFila then creates the rows disabled.
void VistaReportes::rehacerFilas()
{
    if (m_formato)
        m_formato->setText(csv() ? tr("Formato: CSV") : tr("Formato: PDF"));
    // Each item taken out belongs to this loop, which deletes it; the closing stretch has no
    // widget to remove.
    while (QLayoutItem *item = m_columna->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the window at once; deleted later, as its own button may be running.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    if (m_pestana == u"strips") {
        agregarReporte(Reporte::stripboard);
        agregarReporte(Reporte::stripboardVertical);
    } else if (m_pestana == u"dood") {
        // The handler keeps the original label, which picks the data, while the row shows its
        // visible form. The slug makes a name without characters that could trouble a lookup.
        for (const QString &etiqueta : ExportacionDood::etiquetas()) {
            agregarFila(
                ExportacionDood::etiquetaVisible(etiqueta), true, false, {},
                [this, etiqueta](bool ver) { exportarDood(etiqueta, ver); },
                QStringLiteral("dood-") + NombreArchivo::slug(etiqueta));
        }
    } else {
        // The empty braces mean no settings action, so this row's gear stays hidden.
        agregarFila(
            tr("Exportar todos los reportes"), true, true, {},
            [this](bool ver) { exportarTodos(ver); }, QStringLiteral("todos"));
        for (Reporte reporte : Reportes::reportesDeLista())
            agregarReporte(reporte);
    }
    // Takes up the spare height, so a short list stays at the top.
    m_columna->addStretch(1);
}

void VistaReportes::agregarReporte(Reporte reporte)
{
    // The calendar is the one report with a condition: it needs a start date in the settings. The
    // others are always enabled.
    const bool habilitado
        = reporte != Reporte::calendario || (m_sesion && conInicio(m_sesion->datosConfiguracion()));
    // Stays empty for a report without a default layout; agregarFila reads that as nothing to
    // customize.
    std::function<void()> personalizar;
    if (DisenoReporte::predeterminado(reporte)) {
        personalizar = [this, reporte] {
            auto *disenador = new VistaDisenadorReporte(reporte, this);
            disenador->setAttribute(Qt::WA_DeleteOnClose);
            disenador->open();
        };
    }
    QWidget *fila = agregarFila(
        Reportes::titulo(reporte), habilitado, false, personalizar,
        [this, reporte](bool ver) { exportar(reporte, ver); }, Reportes::rawValue(reporte));
    // Tells the user what is missing for the disabled row to work.
    if (!habilitado)
        fila->setToolTip(tr("Define el inicio de rodaje en Configuración › Calendario."));
}

// Builds one row and connects its buttons. `accion` gets true for viewing and false for saving, so
// each caller passes a single function for both.
QWidget *VistaReportes::agregarFila(const QString &titulo, bool habilitado, bool negrita,
                                    std::function<void()> personalizar,
                                    std::function<void(bool)> accion, const QString &nombre)
{
    auto *fila = new QWidget(m_lista);
    fila->setObjectName(QStringLiteral("fila-") + nombre);
    auto *dentro = new QVBoxLayout(fila);
    dentro->setContentsMargins(0, 0, 0, 0);
    dentro->setSpacing(0);
    auto *linea = new QHBoxLayout;
    linea->setContentsMargins(16, 8, 16, 8);
    auto *etiqueta = new QLabel(titulo, fila);
    etiqueta->setObjectName(QStringLiteral("titulo"));
    if (negrita) {
        QFont fuente = etiqueta->font();
        fuente.setWeight(QFont::DemiBold);
        etiqueta->setFont(fuente);
    }
    linea->addWidget(etiqueta);
    linea->addStretch(1);
    auto *engranaje = new QToolButton(fila);
    engranaje->setObjectName(QStringLiteral("personalizar"));
    engranaje->setAutoRaise(true);
    engranaje->setIcon(Iconos::icono(QStringLiteral("gearshape"), engranaje));
    engranaje->setToolTip(tr("Personalizar reporte"));
    if (personalizar) {
        connect(engranaje, &QToolButton::clicked, this, personalizar);
    } else {
        // Kept in place, invisible, so every row's buttons line up.
        engranaje->setEnabled(false);
        QSizePolicy politica = engranaje->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        engranaje->setSizePolicy(politica);
        engranaje->hide();
    }
    linea->addWidget(engranaje);
    for (const bool ver : {true, false}) {
        auto *boton = new QPushButton(ver ? tr("Ver") : tr("Guardar"), fila);
        boton->setObjectName(ver ? QStringLiteral("ver") : QStringLiteral("guardar"));
        boton->setFlat(true);
        boton->setAutoDefault(false);
        boton->setCursor(Qt::PointingHandCursor);
        // `accion` and `ver` are copied into the handler, as both are local to this call and the
        // button lives longer.
        connect(boton, &QPushButton::clicked, this, [accion, ver] { accion(ver); });
        linea->addWidget(boton);
    }
    dentro->addLayout(linea);
    auto *divisor = new QFrame(fila);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Plain);
    divisor->setStyleSheet(QStringLiteral("color: palette(mid); margin-left: 16px;"));
    dentro->addWidget(divisor);
    // Remembers whether the row may be used at all, apart from the busy state. setTrabajando reads
    // it back, so the end of an export does not enable a calendar row that has no start date.
    fila->setProperty("habilitado", habilitado);
    fila->setEnabled(habilitado && !m_trabajando);
    m_columna->addWidget(fila);
    fila->show();
    return fila;
}

// Switches the whole window between busy and free. Rows already replaced are not touched, as
// rehacerFilas took away their parent and the search covers only direct children of the list.
void VistaReportes::setTrabajando(bool trabajando)
{
    m_trabajando = trabajando;
    for (QWidget *fila : m_lista->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (fila->objectName().startsWith(u"fila-"))
            fila->setEnabled(fila->property("habilitado").toBool() && !trabajando);
    }
    // The size is set before the cover is shown, and raise() puts it above the other widgets. As
    // it spans the whole window, clicks on the header and the tabs land on it as well.
    m_ocupado->setGeometry(rect());
    m_ocupado->setVisible(trabajando);
    m_ocupado->raise();
}

void VistaReportes::avisar(const QString &mensaje)
{
    Escritorio::actual().alertar(mensaje);
}

QCoro::Task<> VistaReportes::exportar(Reporte reporte, bool ver)
{
    // m_trabajando is set only by pdf(), so this test turns down a new export while a PDF is being
    // made; a CSV does not hold the others back.
    if (!m_sesion || m_trabajando)
        co_return;
    ReportesDatos d = datos();
    // Worked out now because `d` is moved into the lambda further down and must not be read after
    // that.
    const QString nombre = NombreArchivo::slug(d.titulo()) + u'-' + Reportes::sufijo(reporte);
    // The vertical stripboard is a PDF whatever the format says. A report that offers no table
    // falls through to the PDF as well, even with CSV chosen.
    if (csv() && reporte != Reporte::stripboardVertical) {
        if (const std::optional<PdfReporte::Tabla> tabla = Reportes::tabla(reporte, d)) {
            co_await entregar(CsvReporte::bytes(*tabla), nombre + QStringLiteral(".csv"), Tipo::csv,
                              ver);
            co_return;
        }
    }
    // Bound to a local: g++ 12 destroys a capturing lambda made inside a co_await expression
    // twice. The data moves into it, and goes with it once the document is laid out: this
    // frame lives on while a viewer keeps the delivery waiting.
    std::function<PdfReporte::Documento()> hacer = [reporte, d = std::move(d)] {
        return Reportes::documento(reporte, d, std::nullopt, true);
    };
    co_await pdf(std::move(hacer), nombre + QStringLiteral(".pdf"), ver);
}

// Does not ask csv(): the full set is one PDF in either format.
QCoro::Task<> VistaReportes::exportarTodos(bool ver)
{
    if (!m_sesion || m_trabajando)
        co_return;
    ReportesDatos d = datos();
    const QString nombre
        = NombreArchivo::slug(d.titulo()) + QStringLiteral("-todos-los-reportes.pdf");
    std::function<PdfReporte::Documento()> hacer = [d = std::move(d)] {
        return Reportes::documentoTodos(d);
    };
    co_await pdf(std::move(hacer), nombre, ver);
}

// The label comes by value, because the coroutine may still need it after the button's handler has
// returned.
QCoro::Task<> VistaReportes::exportarDood(QString etiqueta, bool ver)
{
    if (!m_sesion || m_trabajando)
        co_return;
    ReportesDatos d = datos();
    const QString nombre = NombreArchivo::slug(d.titulo()) + QStringLiteral("-day-out-of-days-")
        + NombreArchivo::slug(etiqueta);
    if (csv()) {
        co_await entregar(ExportacionDood::csv(etiqueta, d), nombre + QStringLiteral(".csv"),
                          Tipo::csv, ver);
        co_return;
    }
    // The visible label is worked out here, on the window's thread, when the lambda is made; the
    // worker only receives the finished text.
    std::function<PdfReporte::Documento()> hacer
        = [etiqueta, visible = ExportacionDood::etiquetaVisible(etiqueta), d = std::move(d)] {
              return ExportacionDood::documento(etiqueta, visible, d);
          };
    co_await pdf(std::move(hacer), nombre + QStringLiteral(".pdf"), ver);
}

// Takes the document through three waits: layout, logo and drawing. After each one the window may
// be gone, so `yo` is tested before any member is used.
QCoro::Task<> VistaReportes::pdf(std::function<PdfReporte::Documento()> hacer, QString nombre,
                                 bool ver)
{
    if (!m_sesion)
        co_return;
    QPointer<VistaReportes> yo(this);
    setTrabajando(true);
    // Declared outside the block so that the drawn report survives it while the document does not.
    QByteArray bytes;
    {
        // The document is laid out and drawn off the window's thread, so the window shows that it
        // is working from the click on and keeps painting. The laid-out document and the futures
        // that hold it go at the end of this block: a viewer may keep the delivery waiting after
        // the window is free again, and needs only the bytes.
        QFuture<PdfReporte::Documento> hecho
            = QtConcurrent::run(&PdfReporte::hilos(), std::move(hacer));
        PdfReporte::Documento documento = co_await hecho;
        if (!yo)
            co_return;
        // Here the window is still alive but the script is not. The busy state has to be lifted by
        // hand on this exit, or the rows would stay disabled.
        if (!m_sesion) {
            setTrabajando(false);
            co_return;
        }
        // The logo needs the session, which is why it was checked just above. The document is
        // moved along each step instead of being copied.
        PdfReporte::Documento conLogo
            = co_await LogoDocumento::conLogo(*m_sesion, std::move(documento));
        if (!yo)
            co_return;
        QFuture<QByteArray> futuro = PdfReporte::crearAparte(std::move(conLogo));
        bytes = co_await futuro;
        if (!yo)
            co_return;
    }
    // Viewed, the report is only there for the user once the viewer has it; the window keeps
    // showing that it is working until then, or until another window takes the focus: the
    // viewer's own, shown before its opener has answered.
    const auto mostrando = std::make_shared<bool>(true);
    // Only a view hands its flag to the focus handler; a save keeps it to itself, so a change of
    // focus does not end its busy state early.
    if (ver)
        m_mostrando = mostrando;
    co_await entregar(std::move(bytes), nombre, Tipo::pdf, ver);
    // Each export has its own flag. Say a first viewer takes the focus: the handler sets that flag
    // to false and frees the window, and the user starts a second export. When the first delivery
    // finally returns, it finds its flag false and leaves the second one's busy state alone.
    if (yo && *mostrando) {
        *mostrando = false;
        setTrabajando(false);
    }
}

// Ends in one of three ways: a save, a CSV opened by the desktop, or a PDF shown in a viewer.
// entregado carries the path of the preview file, or an empty text when there is none.
QCoro::Task<> VistaReportes::entregar(QByteArray bytes, QString nombre, Tipo tipo, bool ver)
{
    if (!ver) {
        GuardarPdf::guardar(bytes, nombre,
                            tipo == Tipo::csv ? GuardarPdf::Tipo::csv : GuardarPdf::Tipo::pdf);
        Q_EMIT entregado(QString());
        co_return;
    }
    // The user's own preview folder: the file may hold the cast's phones and mails.
    const QString carpeta = VistaPrevia::carpeta();
    const QString ruta = QDir(carpeta).filePath(nombre);
    // The order of the tests matters: the folder comes first, then the contents, and the file is
    // written only when both are there. `fallo` holds the message of the first test that fails and
    // stays empty when the write succeeds.
    const std::optional<QString> fallo = carpeta.isEmpty()
        ? tr("No hay una carpeta donde escribir la vista previa.")
        : bytes.isEmpty() ? tr("No se pudo crear %1.").arg(nombre)
                          : GuardadoSeguro::guardar(ruta, bytes);
    if (fallo) {
        avisar(*fallo);
        Q_EMIT entregado(QString());
        co_return;
    }
    if (tipo == Tipo::csv) {
        // When nothing can open the file the user is told where it is, and the path is still
        // reported, since the file has been written.
        if (!Escritorio::actual().abrir(QUrl::fromLocalFile(ruta)))
            avisar(tr("No hay una aplicación para abrir %1.").arg(ruta));
        Q_EMIT entregado(ruta);
        co_return;
    }
    // Written: the wait for the viewer below keeps this frame, not the report.
    bytes.clear();
    // Shown in a window of the application when the desktop has no program for it.
    QCoro::Task<> abierto = VentanaPdf::abrir(ruta, nombre, this);
    // Sent before the wait, which may last as long as the viewer takes; the file is already
    // complete at this point.
    Q_EMIT entregado(ruta);
    // Only this wait is left, and it holds back pdf(), which clears the busy state when it ends.
    co_await std::move(abierto);
}
