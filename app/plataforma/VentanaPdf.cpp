/*
 * Shows a PDF in a dialog of the application's own when the desktop does not open it. `abrir` asks
 * the desktop first and builds the dialog only if that fails; the constructor then loads the file
 * into one document, which the view displays and `imprimir` renders from. `guardar` goes back to
 * the file on disk instead, so the file has to stay there for as long as a copy may be wanted.
 */
#include "VentanaPdf.h"

#include "plataforma/Colocacion.h"
#include "plataforma/Escritorio.h"
#include "plataforma/GuardarPdf.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

VentanaPdf::VentanaPdf(const QString &ruta, const QString &nombre, QWidget *padre)
    : QDialog(padre)
    , m_ruta(ruta)
    , m_nombre(nombre)
    , m_documento(new QPdfDocument(this))
    , m_vista(new QPdfView)
{
    setWindowTitle(nombre);
    resize(720, 820);
    auto *columna = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    auto *aviso = new QLabel(tr("No hay una aplicación para abrir PDF en este equipo: se "
                                "muestra aquí."));
    aviso->setObjectName(QStringLiteral("aviso"));
    aviso->setWordWrap(true);
    aviso->setForegroundRole(QPalette::PlaceholderText);
    barra->addWidget(aviso, 1);
    auto *guardar = new QPushButton(tr("Guardar…"));
    guardar->setObjectName(QStringLiteral("guardar"));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter could press this
    // one.
    guardar->setAutoDefault(false);
    connect(guardar, &QPushButton::clicked, this, &VentanaPdf::guardar);
    barra->addWidget(guardar);
    auto *imprimir = new QPushButton(tr("Imprimir…"));
    imprimir->setObjectName(QStringLiteral("imprimir"));
    imprimir->setAutoDefault(false);
    connect(imprimir, &QPushButton::clicked, this, &VentanaPdf::imprimir);
    barra->addWidget(imprimir);
    columna->addLayout(barra);

    m_vista->setObjectName(QStringLiteral("paginas"));
    m_vista->setPageMode(QPdfView::PageMode::MultiPage);
    m_vista->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_vista->setDocument(m_documento);
    columna->addWidget(m_vista, 1);

    // Loading from a path is finished when this returns, so the status can be read at once. For a
    // missing or damaged file the window still appears, with both buttons off and the reason in
    // place of the notice.
    m_documento->load(m_ruta);
    const bool legible = m_documento->status() == QPdfDocument::Status::Ready;
    guardar->setEnabled(legible);
    imprimir->setEnabled(legible);
    if (!legible)
        aviso->setText(tr("No se pudo leer %1.").arg(m_ruta));
}

void VentanaPdf::guardar()
{
    QFile archivo(m_ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        Escritorio::actual().alertar(tr("No se pudo leer %1.").arg(m_ruta));
        return;
    }
    GuardarPdf::guardar(archivo.readAll(), m_nombre);
}

void VentanaPdf::imprimir()
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(m_nombre);
    QPrintDialog dialogo(&impresora, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    QPainter pintor;
    if (!pintor.begin(&impresora)) {
        Escritorio::actual().alertar(tr("No se pudo imprimir %1.").arg(m_nombre));
        return;
    }
    // Each page is drawn at the printer's resolution, scaled to fit the printable area.
    const QRect area = impresora.pageLayout().paintRectPixels(impresora.resolution());
    for (int pagina = 0; pagina < m_documento->pageCount(); ++pagina) {
        // The painter starts on the first sheet; asking for a new one before page 0 as well would
        // put out a blank sheet.
        if (pagina > 0)
            impresora.newPage();
        const QSizeF puntos = m_documento->pagePointSize(pagina);
        // Points are 1/72 inch: a page of 612 x 792 at 600 dpi is 5100 x 6600 pixels, and a
        // printable area of 4800 x 6400 brings it down to 4800 x 6211.
        const QSize tamano = (puntos * impresora.resolution() / 72.0)
                                 .toSize()
                                 .scaled(area.size(), Qt::KeepAspectRatio);
        const QImage imagen = m_documento->render(pagina, tamano);
        pintor.drawImage(QPoint(0, 0), imagen);
    }
    pintor.end();
}

QCoro::Task<> VentanaPdf::abrir(QString ruta, QString nombre, QPointer<QWidget> padre)
{
    const bool abierto = co_await Escritorio::actual().abrirArchivo(ruta);
    // `padre` may have been destroyed during the wait; the QPointer is then null and there is no
    // window to show the dialog over.
    if (abierto || !padre)
        co_return;
    auto *ventana = new VentanaPdf(ruta, nombre, padre->window());
    ventana->setObjectName(QStringLiteral("vistaPdf"));
    // Shown without blocking and with no one keeping the pointer, so the dialog deletes itself on
    // closing.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    Colocacion::sobre(*ventana, padre);
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}
