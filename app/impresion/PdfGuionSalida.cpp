// Saving and printing the script PDF (PdfGuion.h): the PDF made here or, for a cloud script with
// the forensic watermark, by the service.

#include "PdfGuion.h"

#include "comun/Error.h"
#include "impresion/Exportar.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/VentanaEditor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <QCoroTask>

#include <chrono>

using namespace std::chrono_literals;

namespace PdfGuion {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("PdfGuion", texto);
}

bool marcaForense(const SesionGuion &sesion)
{
    const QJsonValue valor = sesion.datosConfiguracion().value(u"marca_forense");
    return valor.isBool() && valor.toBool();
}

// A local script has no service to make the marked PDF: it is drawn here like any other.
bool delServicio(const SesionGuion &sesion)
{
    return marcaForense(sesion) && !sesion.esLocal();
}

// Nothing once the editor window is gone: the alert would stand over whatever window is left.
void alertar(const VentanaEditor *control, const QString &mensaje)
{
    if (control)
        Escritorio::actual().alertar(mensaje);
}

// The service's marked PDF, asked with the machine's position when it is found within 6 s.
// None after the alert when the request fails or what comes back is not a PDF (an error page
// with a success status).
QCoro::Task<std::optional<QByteArray>> pdfDelServicio(QPointer<SesionGuion> sesion,
                                                      QPointer<VentanaEditor> control)
{
    const QString codigo = sesion->codigo();
    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI cliente = cuenta.cliente();
    const std::optional<Ubicacion> ubicacion = co_await Escritorio::actual().ubicacion(6s);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await cliente.pdfConMarcaForense(codigo, ubicacion);
    } catch (const std::exception &) {
        // Whatever the reason, the user is told the one thing that matters: the service makes
        // this PDF and could not.
        bytes.reset();
    }
    if (!bytes || !bytes->startsWith("%PDF-")) {
        alertar(control,
                tr("Este guion lleva una marca de agua forense: el PDF lo hace Tavorline "
                   "y hace falta conexión a internet."));
        co_return std::nullopt;
    }
    co_return bytes;
}

QCoro::Task<> exportarPdf(QPointer<SesionGuion> sesion, QPointer<VentanaEditor> control,
                          bool subrayado)
{
    if (subrayado) {
        // The underlined variant is the whole marked script drawn here: a user who may only
        // have the service's marked PDF may not have it either.
        if (sesion->soloPdfPorMarca()) {
            alertar(control,
                    tr("Este guion lleva una marca de agua forense: sólo se exporta en "
                       "PDF, con conexión a internet."));
            co_return;
        }
        // Always drawn here: the service's PDF knows nothing of the marks.
        const std::optional<QByteArray> bytes = crearSubrayado(*sesion, *control);
        if (!bytes)
            co_return;
        Exportar::guardarBytes(*control, sesion->nombreArchivo() + QStringLiteral("-subrayado.pdf"),
                               *bytes);
        co_return;
    }
    std::optional<QByteArray> bytes;
    if (delServicio(*sesion)) {
        bytes = co_await pdfDelServicio(sesion, control);
        if (!sesion || !control)
            co_return;
    } else {
        bytes = crear(*sesion, *control);
    }
    if (!bytes)
        co_return;
    Exportar::guardarBytes(*control, sesion->nombreArchivo() + QStringLiteral(".pdf"), *bytes);
}

// The service's PDF has no vector path into a printer: each page is rendered at the printer's
// resolution, at most 600 dpi, and drawn over the whole page.
void imprimirPaginas(const QByteArray &bytes, QPrinter &impresora, QWidget *ventana)
{
    QBuffer fuente;
    fuente.setData(bytes);
    fuente.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&fuente);
    if (documento.status() != QPdfDocument::Status::Ready || documento.pageCount() == 0)
        return;
    QPainter pintor;
    if (!pintor.begin(&impresora))
        return;
    QProgressDialog progreso(tr("Imprimiendo…"), tr("Cancelar"), 0, documento.pageCount(), ventana);
    progreso.setWindowModality(Qt::WindowModal);
    const qreal puntos = std::min(impresora.resolution(), 600) / 72.0;
    const qreal escala = impresora.resolution() / 72.0;
    for (int pagina = 0; pagina < documento.pageCount(); ++pagina) {
        if (progreso.wasCanceled())
            break;
        progreso.setValue(pagina);
        if (pagina > 0 && !impresora.newPage())
            break;
        const QSizeF tamano = documento.pagePointSize(pagina);
        const QImage imagen = documento.render(pagina, (tamano * puntos).toSize());
        pintor.drawImage(QRectF(QPointF(), tamano * escala), imagen);
    }
    progreso.setValue(documento.pageCount());
    pintor.end();
}

QCoro::Task<> imprimirTarea(QPointer<SesionGuion> sesion, QPointer<VentanaEditor> control)
{
    std::optional<QByteArray> bytes;
    if (delServicio(*sesion)) {
        bytes = co_await pdfDelServicio(sesion, control);
        if (!bytes || !sesion || !control)
            co_return;
    } else if (!control->vista || !control->vista->lienzo()) {
        co_return;
    }
    VistaGuion *vista = control->vista;
    QWidget *ventana = vista && vista->window() != vista ? vista->window() : nullptr;
    auto *impresora = new QPrinter(QPrinter::HighResolution);
    prepararImpresora(*impresora, *sesion);
    auto *dialogo = new QPrintDialog(impresora, ventana);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialogo, &QObject::destroyed, [impresora] { delete impresora; });
    if (!ventana)
        dialogo->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialogo, &QDialog::accepted, dialogo,
                     [sesion, control, impresora, ventana, bytes] {
                         if (bytes) {
                             imprimirPaginas(*bytes, *impresora, ventana);
                             return;
                         }
                         if (sesion && control)
                             dibujar(*sesion, *control, *impresora);
                     });
    dialogo->open();
}

} // namespace

void exportar(SesionGuion &sesion, VentanaEditor &control, bool subrayado)
{
    exportarPdf(&sesion, &control, subrayado);
}

void imprimir(SesionGuion &sesion, VentanaEditor &control)
{
    imprimirTarea(&sesion, &control);
}

} // namespace PdfGuion
